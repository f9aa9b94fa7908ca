#include "engine/program_start_end.h"

#include <algorithm>
#include <string>
#include <vector>

#include "actions/activity_log.h"
#include "actions/run_ledger.h"
#include "console/messages.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "engine/interpreter.h"
#include "engine/script.h"
#include "engine/variables.h"
#include "platform/platform.h"

namespace engine {

namespace {

// DOS names and paths are code page 437 bytes; standard error is UTF-8.
std::string Utf8(std::string_view dosText) {
  std::string text;
  for (char ch : dosText) platform::AppendUtf8(text, platform::Cp437ToUnicode(static_cast<uint8_t>(ch)));
  return text;
}

// An early end takes away the file it cut off and says, below the last
// picture, what the run had made: the line before it said what ended the
// run and where.
void TellEarlyEnd() {
  const std::vector<std::string> removed = actions::RemoveFilesBeingWritten();
  const std::string made = actions::DescribeMade();
  std::string line = "INSTALL: ";
  line += made.empty() ? "nothing had been installed by then" : "by then this run had " + made;
  for (size_t i = 0; i < removed.size(); ++i) line += (i == 0 ? "; removed the half-written " : ", ") + removed[i];
  for (const actions::BeingWritten& left : actions::Ledger().writing)
    line += "; could not remove the half-written " + left.path;
  if (actions::MadeAnything()) line += "; the installation is incomplete";
  platform::SayAtEnd(Utf8(line + "."));
}

// What the run made, as the actions reported it, for the --result file.
platform::RunMade RunMadeFromLedger() {
  const actions::RunLedger& ledger = actions::Ledger();
  platform::RunMade made;
  made.directories = ledger.directories;
  for (const actions::MadeFile& file : ledger.files) made.files.push_back(file.path);
  made.removed = ledger.removed;
  made.log = ledger.log;
  return made;
}

// On every way out: the log keeps its last lines, and the result file
// learns what was made once the half-written files are gone.
void OnExit() {
  if (platform::EndsEarly(platform::RunEndKind())) TellEarlyEnd();
  actions::CloseActivityLog();
  platform::SetRunMade(RunMadeFromLedger());
}

// What ended a quit, for the first of its lines: the dialog answered, or
// (a failed check shows none) the screen.
std::string QuitPlace() {
  const console::AnsweredDialog* dialog = console::LastDialog();
  if (dialog == nullptr) return platform::ScreenPlace();
  std::string place = "at dialog " + std::to_string(dialog->code);
  if (!dialog->subject.empty()) place += " (" + Utf8(dialog->subject) + ")";
  return place;
}

// The hidden first parameter: the image's header on the screen, and the end.
[[noreturn]] void ShowImageHeader() {
  using namespace console;
  platform::WriteLine();
  SetColours(colour::White, colour::Blue);
  platform::WriteText(format::image::DecodeHeader(Image()));
  SetColours(colour::LightGrey, colour::Black);
  platform::WriteLine();
  ShowCursor();
  platform::EndRun(platform::EndKind::Header, 0);
}

}  // namespace

void InitialiseModules() {
  ResetInterpreterState();
  ResetVariables();
  console::ResetScreen();
  console::ResetLineEditor();
  actions::ResetLedger();
}

void ProgramMain(int argc, char** argv) {
  platform::StartHost(argc, argv);
  if (const std::vector<uint8_t>* bytes = platform::HostImageBytes()) {
    format::image::Bytes loaded{};
    std::copy_n(bytes->begin(), std::min(bytes->size(), loaded.size()), loaded.begin());
    LoadImage(loaded);
  }
  platform::SetExitHook(&OnExit);
  InitialiseModules();
  console::HideCursor();
  if (console::SetUpDisplay() == console::DisplayRequest::HeaderDisplay) ShowImageHeader();
  RunScript();
  console::ShowCursor();
  platform::EndProcess(0);
}

void FatalExit() {
  platform::TraceAppend("quit");
  platform::SayAtEnd("INSTALL: the installation was quit " + QuitPlace() + "; ending with status " +
                     std::to_string(platform::QuitStatus()));
  console::SetColours(console::colour::LightGrey, console::colour::Black);
  platform::ClearScreen();
  console::ShowCursor();
  // 0 unless the caller asked to tell an abandoned installation from a
  // completed one (--quit-status).
  platform::EndRun(platform::EndKind::Quit, platform::QuitStatus());
}

}  // namespace engine
