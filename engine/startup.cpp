#include "engine/startup.h"

#include <algorithm>

#include "actions/activity_log.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "engine/interpreter.h"
#include "engine/script.h"
#include "engine/variables.h"
#include "platform/platform.h"

namespace {

// On every way out: the log keeps its last lines.
void FlushLogOnExit() { CloseActivityLog(); }

}  // namespace

void InitialiseModules() {
  ResetInterpreterState();
  ResetVariables();
  ResetScreen();
  ResetLineEditor();
}

void ProgramMain(int argc, char** argv) {
  platform::StartHost(argc, argv);
  if (const std::vector<uint8_t>* bytes = platform::HostImageBytes()) {
    image::Bytes loaded{};
    std::copy_n(bytes->begin(), std::min(bytes->size(), loaded.size()), loaded.begin());
    LoadImage(loaded);
  }
  platform::SetExitHook(&FlushLogOnExit);
  InitialiseModules();
  HideCursor();
  SetUpDisplay();
  RunScript();
  ShowCursor();
  platform::EndProcess(0);
}

void FatalExit() {
  SetColours(colour::LightGrey, colour::Black);
  platform::ClearScreen();
  ShowCursor();
  platform::EndProcess(0);
}
