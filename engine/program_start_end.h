// The program's entry and its one orderly early end.
#pragma once

namespace engine {

// Start-up in its fixed order, the script, and the end with status 0.
[[noreturn]] void ProgramMain(int argc, char** argv);

// Colours 7 on 0, clear screen, cursor shown, exit status 0 (or the host's
// --quit-status). Called for
// every quit answer and every failed check; never returns.
[[noreturn]] void FatalExit();

// Module start-up of the engine, screen and console state (used by
// ProgramMain and by tests that run the interpreter in-process).
void InitialiseModules();

}  // namespace engine
