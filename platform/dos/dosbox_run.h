// DOS programs run in DOSBox (--dosbox COMMAND). DOSBox is started as
// COMMAND, with its own arguments built here and handed over directly (no
// host shell): every mapped drive mounted under its letter and with its
// --label, a private scratch directory mounted under the highest letter no
// drive uses, and that drive's launcher (dosbox_launcher.h) run, which
// starts the program in the current drive and directory of the DOS layer
// with the command tail exactly as given. Nothing of the script's text is
// ever put on DOSBox's command line or in a batch file, so no quoting of
// DOSBox's or its shell's can be met by it. Without a display (no DISPLAY
// or WAYLAND_DISPLAY, or headless) DOSBox gets SDL's dummy video and audio.
//
// A start that fails is a DOS start error: DOSBox missing, failing, or
// ending before its launcher reported is 2 (the caller's "Cannot locate
// program:" dialog), with the reason on standard error (at once when
// headless, after the terminal is given back otherwise); a program that
// DOS in DOSBox could not start gives DOS's own error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/path.h"
#include "platform/platform.h"

namespace platform {

enum class DosProgramKind : uint8_t {
  kHost,     // a script or an ELF file, or no DOS name: runs on the host
  kProgram,  // a .COM, or an .EXE (or any file) with the MZ signature
  kBatch,    // a .BAT: DOSBox's shell runs it
};

bool DosboxChosen();

// What kind of program the entry `name` of `directory` is, by its first
// bytes and its extension.
DosProgramKind KindOfProgram(const HostDir& directory, const std::string& name);

// Runs the program (a full DOS path) with its command tail and waits for
// DOSBox to end.
Status RunInDosbox(const std::string& programPath, DosProgramKind kind, std::string_view commandTail);

// Hands the tail ("/C text") to DOSBox's own shell.
Status RunShellInDosbox(std::string_view commandTail);

}  // namespace platform
