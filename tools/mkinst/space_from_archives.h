// The archive form of the space check: `need_space "DISK/*.ARC"` takes as
// its byte count the bytes that the archives named unpack to, so that an
// author never counts them by hand. The texts are host paths relative to
// the script's directory, with the patterns of the shell (*, ?, [...]);
// an archive named by more than one is counted once. The image is the same
// as for `need_space` with that number written out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkinst/diagnostics.h"
#include "tools/mkinst/program.h"

namespace mkinst {

// What one archive-form need_space came to, for the compile summary.
struct SpaceCount {
  int line = 0;
  uint64_t bytes = 0;
  size_t archives = 0;
};

// Fills in the byte count of every archive-form need_space of `program`,
// reading the archives from `scriptDirectory` (the current directory when
// empty). An archive that is missing or is none, a pattern that matches no
// file, and a total above need_space's 99,999,999 are errors of the line.
std::vector<SpaceCount> CountSpaceFromArchives(Program& program, std::string_view scriptDirectory,
                                               Diagnostics& diagnostics);

// "SCRIPT:LINE: need_space 2,662,482 bytes, what 7 archives unpack to"
std::string FormatSpaceCount(std::string_view fileName, const SpaceCount& count);

}  // namespace mkinst
