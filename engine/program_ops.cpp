// Opcodes 57 and 115: run a program directly or through the command
// interpreter. The shell is looked up at the boot drive's root, which also
// gives $BOOTDRIVE its value, and is looked up again on every retry.
#include "actions/run_program.h"
#include "engine/handlers.h"
#include "engine/script.h"
#include "engine/program_start_end.h"
#include "engine/variables.h"

namespace engine {
namespace {

std::string BootDriveRoot() {
  LookUpBootDrive();
  return Vars().BootDrive.str();
}

void Run(bool shell) {
  base::Text80 command = NextText();
  if (actions::RunProgram(command.view(), shell, &BootDriveRoot) == actions::Outcome::Quit) FatalExit();
}

}  // namespace

void OpRunDirect() { Run(false); }
void OpRunShell() { Run(true); }

}  // namespace engine
