// Whole-file reads and writes for the subcommands.
#pragma once

#include <string>
#include <string_view>

namespace mkinst {

// Empty on success, otherwise a message naming the file.
std::string ReadWholeFile(const std::string& path, std::string& contents);
// Writes through a temporary file beside `path` and renames it, so that a
// failed write never leaves a half-written output behind.
std::string WriteWholeFile(const std::string& path, std::string_view contents, bool executable = false);

// The directory that holds the running mkinst ("" when unknown).
std::string OwnDirectory();
// The engine mkinst uses when none is named: the INSTALL beside mkinst.
std::string DefaultEngine();

}  // namespace mkinst
