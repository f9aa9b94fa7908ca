// DOS paths on the host: a drive letter picks the drive's host directory,
// and every path stays inside it. ".." is applied to the names as written
// (at a root it stays at the root), names are looked up without regard to
// case, and a symbolic link is followed only when its target lies inside
// the same drive's directory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct DosPath {
  int drive = 0;                  // 0 = A
  std::vector<std::string> dirs;  // 8.3 names from the root, "." and ".." applied
  std::string leaf;               // the last name as written; empty when the path names a directory
                                  // by its separator, ".", ".." or a bare drive
};

// Splits a path ("C:\DIR\FILE.TXT", "..\X", "/A/B", "D:NAME"): status 15
// for a drive that is not mapped, 3 for a directory name DOS does not
// allow. A path without a leading separator starts at the drive's own
// current directory.
Status ParseDosPath(std::string_view text, DosPath& path);

enum class EntryKind {
  kMissing,    // no such name: hostPath is where DOS would create it
  kFile,       // a regular file
  kDirectory,
  kOther,      // a device node, pipe or socket of the host: never opened
  kRefused,    // a link that leads outside the drive or nowhere
};

struct HostEntry {
  EntryKind kind = EntryKind::kMissing;
  std::string hostPath;  // empty for a leaf name DOS does not allow
  // The entry's own name in its host directory: for a followed link the
  // link itself, which is what a delete removes. Empty when it is hostPath.
  std::string linkPath;
};

// The host directory that path.dirs name: 3 when one is missing or is not a
// directory.
Status ResolveDirectory(const DosPath& path, std::string& hostDirectory);
// One 8.3 name in a resolved host directory of `drive`. An entry whose name
// is that form exactly wins; otherwise the first matching host name in byte
// order.
HostEntry LookupEntry(int drive, const std::string& hostDirectory, const std::string& form);
// The entry of one host name that is known to be there, as LookupEntry
// would give it.
HostEntry EntryForHostName(int drive, const std::string& hostDirectory, const std::string& hostName);
// Parse, directories, then the leaf. A path that ends in a directory gives
// that directory as the entry.
Status ResolveEntry(std::string_view text, DosPath& path, HostEntry& entry);

// The entries of a host directory that DOS can see, by their 8.3 form,
// with the host name that LookupEntry would pick for each.
std::map<std::string, std::string> ListDosNames(const std::string& hostDirectory);

std::string JoinHostPath(const std::string& directory, const std::string& name);

}  // namespace platform
