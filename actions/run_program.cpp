// External programs (see the header's contract).
#include "actions/run_program.h"

#include "base/counted_string.h"
#include "base/status_codes.h"
#include "console/messages.h"
#include "platform/platform.h"

namespace actions {

// Turns a command text into a program and its arguments, starts it, and asks the user what to do
// when the start fails. RunProgram rebuilds the call on each round, so a retry uses a fresh boot
// drive root, and passes a failed status through StartErrorCode to choose the dialog.
ProgramCall ProgramCallFor(std::string_view commandText, bool shell, std::string_view bootDriveRoot) {
  base::Text80 text(commandText);
  std::string_view command = text.view();
  while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
  ProgramCall call;
  if (shell) {
    base::Text80 program(bootDriveRoot);
    program.Append(kShellFileName);
    base::Text80 arguments(kShellSwitch);
    // The switch takes 3 of the 80 characters, so at most 77 of the command survive.
    arguments.Append(command);
    return {program.str(), arguments.str()};
  }
  size_t blank = command.find(' ');
  if (blank == std::string_view::npos) return {std::string(command), {}};
  // Only the first blank is dropped: "EDIT  A.TXT" with two blanks gives the arguments " A.TXT".
  return {std::string(command.substr(0, blank)), std::string(command.substr(blank + 1))};
}

int16_t StartErrorCode(int16_t dosError) {
  if (dosError == platform::kNotEnoughMemory) return base::OutOfMemory;
  if (dosError == platform::kFileNotFound || dosError == platform::kPathNotFound) return base::ProgramNotFound;
  return dosError;
}

Outcome RunProgram(std::string_view commandText, bool shell, std::string (*lookUpBootDriveRoot)()) {
  for (;;) {
    ProgramCall call = ProgramCallFor(commandText, shell, shell ? lookUpBootDriveRoot() : std::string());
    platform::Status status = platform::DosExec(call.program, call.arguments, shell ? platform::ExecAs::kShell : platform::ExecAs::kProgram);
    if (status == platform::kOk) return Outcome::Done;
    if (console::MessageDialog(StartErrorCode(status), call.program) != console::AnswerRetry) return Outcome::Quit;
  }
}

}  // namespace actions
