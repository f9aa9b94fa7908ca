// From script source to image: parse, check the block rules, assemble.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/image.h"
#include "tools/mkinst/diagnostics.h"

namespace mkinst {

// True when the source compiled; `image` then holds the image. Otherwise
// `diagnostics` holds every error found.
bool Compile(std::string_view source, image::Bytes& image, Diagnostics& diagnostics);

// "FILE:LINE: message" lines, in line order.
std::string FormatDiagnostics(std::string_view fileName, const Diagnostics& diagnostics);

// Reads and compiles the script file at `path`. On failure reports on
// standard error (every diagnostic, then a count ending in `consequence`,
// such as "no image written") and returns false.
bool CompileScriptFile(const std::string& path, image::Bytes& image, std::string_view consequence);

}  // namespace mkinst
