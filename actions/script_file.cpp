#include "actions/script_file.h"

#include "actions/run_ledger.h"
#include "console/messages.h"

namespace actions {

namespace {

// Creates the file until it opens or the user quits (no subject: the
// dialogs for a create's codes name no file).
Outcome Create(std::string_view name, platform::TextFile& file) {
  for (;;) {
    const platform::Status status = platform::TextCreate(name, file);
    if (status == platform::kOk) {
      NoteWriting(name);
      return Outcome::Done;
    }
    if (console::MessageDialog(status, "") != console::AnswerRetry) return Outcome::Quit;
  }
}

platform::Status WriteLines(platform::TextFile& file, std::span<const base::Text80> lines) {
  platform::Status status = platform::kOk;
  for (const base::Text80& line : lines)
    if (status == platform::kOk) status = platform::TextWriteLine(file, line.view());
  // The close writes out what is held: a full disk may show only here.
  const platform::Status closed = platform::TextClose(file);
  return status != platform::kOk ? status : closed;
}

}  // namespace

Outcome OpenScriptFile(std::string_view name, platform::TextFile& file) {
  if (platform::DosFileExists(name)) {
    const int16_t answer = console::MessageDialog(base::FileExists, name);
    if (answer == console::AnswerNo) return Outcome::Declined;
    if (answer != console::AnswerYes) return Outcome::Quit;
  }
  return Create(name, file);
}

Outcome WriteScriptFile(std::string_view name, platform::TextFile& file, std::span<const base::Text80> lines) {
  for (;;) {
    const platform::Status status = WriteLines(file, lines);
    if (status == platform::kOk) {
      NoteWritten(name, MadeKind::ScriptWritten);
      return Outcome::Done;
    }
    // Given up, the partial file would look written: it goes, as a failed
    // copy does.
    if (console::MessageDialog(status, "") != console::AnswerRetry || Create(name, file) == Outcome::Quit) {
      // One that will not go stays listed as being written: the end tries again.
      if (platform::DosDelete(name) == platform::kOk) NoteRemoved(name);
      return Outcome::Quit;
    }
  }
}

platform::Status ChangeDirectory(std::string_view path) {
  if (path.size() >= 2 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':') {
    const auto drive = static_cast<uint8_t>(path[0] - 'A');
    platform::DosSelectDrive(drive);
    if (platform::DosCurrentDrive() != drive) return platform::kInvalidDrive;
    if (path.size() == 2) return platform::kOk;
  }
  return platform::DosChangeDirectory(path);
}

}  // namespace actions
