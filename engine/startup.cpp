#include "engine/startup.h"

#include <algorithm>

#include "actions/activity_log.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "engine/interpreter.h"
#include "engine/script.h"
#include "engine/variables.h"
#include "platform/platform.h"

namespace engine {

namespace {

// On every way out: the log keeps its last lines.
void FlushLogOnExit() { actions::CloseActivityLog(); }

// The hidden first parameter: the image's header on the screen, and the end.
[[noreturn]] void ShowImageHeader() {
  using namespace console;
  platform::WriteLine();
  SetColours(colour::White, colour::Blue);
  platform::WriteText(format::image::DecodeHeader(Image()));
  SetColours(colour::LightGrey, colour::Black);
  platform::WriteLine();
  ShowCursor();
  platform::EndProcess(0);
}

}  // namespace

void InitialiseModules() {
  ResetInterpreterState();
  ResetVariables();
  console::ResetScreen();
  console::ResetLineEditor();
}

void ProgramMain(int argc, char** argv) {
  platform::StartHost(argc, argv);
  if (const std::vector<uint8_t>* bytes = platform::HostImageBytes()) {
    format::image::Bytes loaded{};
    std::copy_n(bytes->begin(), std::min(bytes->size(), loaded.size()), loaded.begin());
    LoadImage(loaded);
  }
  platform::SetExitHook(&FlushLogOnExit);
  InitialiseModules();
  console::HideCursor();
  if (console::SetUpDisplay() == console::DisplayRequest::HeaderDisplay) ShowImageHeader();
  RunScript();
  console::ShowCursor();
  platform::EndProcess(0);
}

void FatalExit() {
  platform::TraceAppend("quit");
  console::SetColours(console::colour::LightGrey, console::colour::Black);
  platform::ClearScreen();
  console::ShowCursor();
  // 0 unless the caller asked to tell an abandoned installation from a
  // completed one (--quit-status).
  platform::EndProcess(platform::QuitStatus());
}

}  // namespace engine
