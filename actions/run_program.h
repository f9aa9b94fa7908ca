// Running another program and waiting for it: directly (the text up to the
// first blank is the program, the rest its argument text), or through the
// command interpreter at the boot drive's root with "/C " and the text.
// Only a failure to start is reported; what the program does and its exit
// code are not looked at. The screen is shown again whole afterwards by
// the platform layer, as the child may have written anywhere.
#pragma once

#include <string>
#include <string_view>

#include "actions/outcome.h"

namespace actions {

inline constexpr std::string_view kShellFileName = "COMMAND.COM";
inline constexpr std::string_view kShellSwitch = "/C ";

// The program path and argument text for a command text (at most 80
// characters each; the argument text is cut there).
struct ProgramCall {
  std::string program;
  std::string arguments;
};
// `bootDriveRoot` ("C:\") is used for the shell only.
ProgramCall ProgramCallFor(std::string_view commandText, bool shell, std::string_view bootDriveRoot);

// The dialog code for a start error: 220 for a missing program or path
// (2, 3), 224 for too little memory (8), any other error itself.
int16_t StartErrorCode(int16_t dosError);

// Runs the command and waits. On a start error the dialog for it names the
// program; a retry starts again from the text, looking the boot drive up
// anew through `lookUpBootDriveRoot` (for the shell), so that a corrected
// environment or a newly inserted disk is seen. Done once the program has
// run; Quit for any other answer (the caller ends the run).
Outcome RunProgram(std::string_view commandText, bool shell, std::string (*lookUpBootDriveRoot)());

}  // namespace actions
