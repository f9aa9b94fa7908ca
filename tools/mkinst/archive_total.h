// The total of an archive: how many members it holds and how many bytes
// they unpack to. `mkinst list` shows it under the members, the archive
// form of need_space adds it up for the space check, and `mkinst new`
// writes it into the script it makes.
#pragma once

#include <cstdint>
#include <string>

namespace mkinst {

struct ArchiveTotal {
  uint64_t members = 0;
  uint64_t bytes = 0;  // the members' sizes once unpacked, added up
};

// Decodes the archive at `path` whole and counts it. Empty on success,
// otherwise why it could not be counted ("cannot open ...", "is not an
// archive ..."), starting with the path.
std::string CountArchive(const std::string& path, ArchiveTotal& total);

// "3 files, 152,110 bytes" as list and the compile summary show a total.
std::string FormatArchiveTotal(const ArchiveTotal& total);

// 2662482 as "2,662,482".
std::string GroupedDigits(uint64_t value);

}  // namespace mkinst
