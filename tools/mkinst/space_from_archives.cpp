/*
 * Replaces the archive patterns of a need_space by the number of bytes those archives unpack to.
 * For each valid entry that has patterns, the patterns are expanded to paths, each path is counted
 * once, and the sum goes into the entry's first parameter. Errors go to the diagnostics, and an
 * entry that has one keeps its parameter unchanged and adds nothing to the result.
 */
#include "tools/mkinst/space_from_archives.h"

#include <glob.h>

#include <set>

#include "tools/mkinst/archive_total.h"
#include "tools/mkinst/vocabulary.h"

namespace mkinst {
namespace {

// The files a pattern names, in the shell's (sorted) order; none when it
// matches nothing.
std::vector<std::string> Matches(const std::string& pattern) {
  // Zeroed so that globfree below is also valid when glob found nothing or failed.
  glob_t found{};
  std::vector<std::string> paths;
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
    for (size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
  globfree(&found);
  return paths;
}

std::string Relative(std::string_view directory, const std::string& path) {
  if (directory.empty() || (!path.empty() && path[0] == '/')) return path;
  return std::string(directory) + "/" + path;
}

// The byte count of one need_space, or nothing after its errors.
bool CountEntry(Entry& entry, std::string_view directory, Diagnostics& diagnostics, SpaceCount& count) {
  std::set<std::string> counted;
  // Cleared by an error without leaving the loops, so that one run reports every bad pattern and
  // archive of the line.
  bool whole = true;
  for (const std::string& pattern : entry.spaceArchives) {
    const std::vector<std::string> paths = Matches(Relative(directory, pattern));
    if (paths.empty()) {
      diagnostics.Error(entry.line, "need_space: \"" + pattern + "\" names no file (paths are relative to the script)");
      whole = false;
    }
    for (const std::string& path : paths) {
      // The path is recorded before it is read, so an archive that two patterns match is neither
      // added twice nor, if it is bad, reported twice.
      if (!counted.insert(path).second) continue;
      ArchiveTotal total;
      if (std::string error = CountArchive(path, total); !error.empty()) {
        diagnostics.Error(entry.line, "need_space: " + error);
        whole = false;
        continue;
      }
      count.bytes += total.bytes;
      ++count.archives;
    }
  }
  if (!whole) return false;
  // Checked while the sum is still 64 bits wide; only then can the caller narrow it to int32_t
  // without loss.
  if (count.bytes > static_cast<uint64_t>(kLargestByteCount)) {
    diagnostics.Error(entry.line, "need_space: the archives unpack to " + GroupedDigits(count.bytes) +
                                      " bytes; the count holds at most 99,999,999");
    return false;
  }
  return true;
}

}  // namespace

std::vector<SpaceCount> CountSpaceFromArchives(Program& program, std::string_view scriptDirectory,
                                               Diagnostics& diagnostics) {
  std::vector<SpaceCount> counts;
  for (Entry& entry : program.entries) {
    // An invalid entry carries no parameters, so params[0] below would not exist.
    if (entry.spaceArchives.empty() || !entry.valid) continue;
    SpaceCount count;
    count.line = entry.line;
    if (!CountEntry(entry, scriptDirectory, diagnostics, count)) continue;
    entry.params[0].value = static_cast<int32_t>(count.bytes);
    counts.push_back(count);
  }
  return counts;
}

std::string FormatSpaceCount(std::string_view fileName, const SpaceCount& count) {
  return std::string(fileName) + ":" + std::to_string(count.line) + ": need_space " + GroupedDigits(count.bytes) +
         " bytes, what " + std::to_string(count.archives) + (count.archives == 1 ? " archive unpacks" : " archives unpack") +
         " to";
}

}  // namespace mkinst
