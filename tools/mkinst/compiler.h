// From script source to image: parse, check the block rules, assemble, and
// look for what compiles but cannot be meant (warnings).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/image.h"
#include "tools/mkinst/diagnostics.h"
#include "tools/mkinst/space_from_archives.h"

namespace mkinst {

// How much of the image's fixed room a script takes.
struct Room {
  int instructions = 0;  // of format::image::kInstructionCount
  int textLines = 0;     // of format::image::kTextLines
  int paramBytes = 0;    // of format::image::kParamBytes
  // What each need_space of the archive form came to.
  std::vector<SpaceCount> spaces;
};

// True when the source compiled; `image` then holds the image. Otherwise
// `diagnostics` holds every error found. Warnings are added when there is
// no error, and do not make it fail. `room`, when given, is filled when it compiled.
// The archives of need_space's archive form are read relative to
// `scriptDirectory` (the current directory when empty).
bool Compile(std::string_view source, format::image::Bytes& image, Diagnostics& diagnostics, Room* room = nullptr,
             std::string_view scriptDirectory = {});

// "FILE:LINE: message" and "FILE:LINE: warning: message" lines, in line order.
std::string FormatDiagnostics(std::string_view fileName, const Diagnostics& diagnostics);

// "52 of 235 instructions, 40 of 200 text lines, 180 of 960 parameter bytes"
std::string FormatRoom(const Room& room);

struct CompileOptions {
  bool quiet = false;          // no summary of the room taken
  bool warningsAreErrors = false;  // -Werror
};

// Reads and compiles the script file at `path`. Reports on standard error
// every diagnostic and, on failure, a count ending in `consequence` (such as
// "no image written"), and returns false; with -Werror a warning fails it
// too. On success prints the room the script takes on standard output,
// unless quiet, with a line for each need_space of the archive form.
bool CompileScriptFile(const std::string& path, format::image::Bytes& image, std::string_view consequence,
                       const CompileOptions& options = {});

}  // namespace mkinst
