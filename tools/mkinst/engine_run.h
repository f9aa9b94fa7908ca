// Running the engine from mkinst (`run`, `storyboard`): a script's image
// in a temporary file, the engine checked before it is started, and the
// command line and exit status of the shell that starts it.
#pragma once

#include <filesystem>
#include <string>

namespace mkinst {

// One argument for /bin/sh: in single quotes, each quote written as '\''.
std::string ShellQuoted(const std::string& arg);

// A fresh name for a temporary image, in $TMPDIR when it names a directory
// (temp_directory_path reads it), so that a caller can keep a run's files
// apart from everyone else's.
std::filesystem::path TemporaryImagePath();

// Empty when `engine` is a file that the shell can start; otherwise why
// not. Checked first, so that a wrong --engine gets mkinst's message and
// status 1 rather than the shell's 126 or 127.
std::string CheckEngine(const std::string& engine);

// The exit status of the command std::system ran. On this host its result is
// the shell's wait status: the exit status in bits 8..15 when the low seven
// bits are 0, otherwise the number of the signal that ended it, reported as
// a shell reports it (128 + signal).
int ExitStatusOf(int systemResult);

}  // namespace mkinst
