/*
 * Turns script text into an image and reports what was found on the way. Compile passes one
 * Program through the parser, the block check, the archive count and the assembler, all of them
 * adding to the same Diagnostics, whose error count helps decide the result. CompileScriptFile
 * wraps this for the commands: it reads the file, prints the diagnostics, and applies -Werror and
 * --quiet.
 */
#include "tools/mkinst/compiler.h"

#include <algorithm>
#include <iostream>

#include "tools/mkinst/assembler.h"
#include "tools/mkinst/blocks.h"
#include "tools/mkinst/file_io.h"
#include "tools/mkinst/parser.h"
#include "tools/mkinst/warnings.h"

namespace mkinst {
namespace {

// Only a count of 1 stays singular: "1 error", but "0 errors" and "2 errors".
std::string Plural(size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

}  // namespace

bool Compile(std::string_view source, format::image::Bytes& image, Diagnostics& diagnostics, Room* room,
             std::string_view scriptDirectory) {
  Program program = Parse(source, diagnostics);
  CheckBlocks(program, diagnostics);
  std::vector<SpaceCount> spaces = CountSpaceFromArchives(program, scriptDirectory, diagnostics);
  // Layout errors are worth reporting beside the others, so the assembler
  // runs even when parsing found faults; its image is then thrown away.
  bool assembled = Assemble(program, image, diagnostics, room);
  if (room != nullptr) room->spaces = std::move(spaces);
  // Warnings are looked for once there are no errors: an error's line is
  // not also a warning's, and what is left to fix comes first.
  if (!assembled || !diagnostics.Empty()) return false;
  // Reached only without errors, and the result is true whatever is added here; failing on
  // warnings is left to CompileScriptFile.
  CheckWarnings(program, diagnostics);
  return true;
}

std::string FormatDiagnostics(std::string_view fileName, const Diagnostics& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics.Sorted())
    out += std::string(fileName) + ":" + std::to_string(d.line) + ": " + (d.warning ? "warning: " : "") + d.message +
           "\n";
  return out;
}

std::string FormatRoom(const Room& room) {
  return std::to_string(room.instructions) + " of " + std::to_string(format::image::kInstructionCount) + " instructions, " +
         std::to_string(room.textLines) + " of " + std::to_string(format::image::kTextLines) + " text lines, " +
         std::to_string(room.paramBytes) + " of " + std::to_string(format::image::kParamBytes) + " parameter bytes";
}

bool CompileScriptFile(const std::string& path, format::image::Bytes& image, std::string_view consequence,
                       const CompileOptions& options) {
  std::string source;
  if (std::string error = ReadWholeFile(path, source); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return false;
  }
  Diagnostics diagnostics;
  Room room;
  const size_t slash = path.rfind('/');
  // "dir/a" gives "dir", and a bare "a" gives an empty string, meaning the current directory. For
  // "/a" the slash is at 0, and the minimum of 1 keeps "/" instead of an empty string.
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, std::max<size_t>(slash, 1));
  bool compiled = Compile(source, image, diagnostics, &room, directory);
  // Printed before the result is looked at, so warnings show on success and under --quiet as well.
  std::cerr << FormatDiagnostics(path, diagnostics);
  if (!compiled) {
    std::cerr << "mkinst: " << Plural(diagnostics.Count(), "error") << "; " << consequence << "\n";
    return false;
  }
  // `image` is already filled at this point, so a caller must go by the return value and not by
  // its contents.
  if (options.warningsAreErrors && diagnostics.WarningCount() > 0) {
    std::cerr << "mkinst: " << Plural(diagnostics.WarningCount(), "warning") << " treated as errors (-Werror); "
              << consequence << "\n";
    return false;
  }
  if (options.quiet) return true;
  std::cout << path << ": " << FormatRoom(room) << "\n";
  for (const SpaceCount& space : room.spaces) std::cout << FormatSpaceCount(path, space) << "\n";
  return true;
}

}  // namespace mkinst
