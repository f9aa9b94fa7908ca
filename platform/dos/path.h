// DOS paths on the host: a drive letter picks the drive's host directory,
// and every path stays inside it. ".." is applied to the names as written
// (at a root it stays at the root), names are looked up without regard to
// case.
//
// Every path is walked from a descriptor of its drive's root, opened once
// when the drive is mapped, one name at a time: each directory is opened
// from the one before it without following a link, so that no directory
// renamed or swapped for a link while a call runs can lead the call out of
// the drive. A symbolic link met on the way is followed by this walk, not
// by the host: its target is applied name by name from the directory that
// holds it (or from the root, when the target is the drive's own absolute
// host path), and a target that would leave the drive, an absolute target
// elsewhere, a target ending in "." or "..", a link to nothing, or more
// than kLinkLimit links on one path, is refused.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

constexpr int kLinkLimit = 40;

struct DosPath {
  int drive = 0;                  // 0 = A
  std::vector<std::string> dirs;  // 8.3 names from the root, "." and ".." applied
  std::string leaf;               // the last name as written; empty when the path names a directory
                                  // by its separator, ".", ".." or a bare drive
};

// An open host directory of a drive (close-on-exec; closed with its last
// copy) and its host path, which is only ever shown, never opened.
struct HostDir {
  std::shared_ptr<const int> handle;
  std::string path;
  int fd() const { return handle ? *handle : -1; }
  bool IsOpen() const { return fd() >= 0; }
};

// Opens a host directory by its host path: for a drive's root only.
HostDir OpenHostRoot(const std::string& realPath);

// The directories from the drive's root down to the one a walk stands in.
using DirChain = std::vector<HostDir>;

// Splits a path ("C:\DIR\FILE.TXT", "..\X", "/A/B", "D:NAME"): status 15
// for a drive that is not mapped, 3 for a directory name DOS does not
// allow. A path without a leading separator starts at the drive's own
// current directory.
Status ParseDosPath(std::string_view text, DosPath& path);

enum class EntryKind {
  kMissing,    // no such name: name is what DOS would create
  kFile,       // a regular file
  kDirectory,
  kOther,      // a device node, pipe or socket of the host: never opened
  kRefused,    // a link that leads outside the drive or nowhere
};

struct HostEntry {
  EntryKind kind = EntryKind::kMissing;  // of what the entry leads to
  std::string hostPath;  // shown and tested only; empty for a leaf name DOS does not allow
  // The entry's own name in its host directory: for a followed link the
  // link itself, which is what a delete removes. Empty when it is hostPath.
  std::string linkPath;
  // The entry itself, as the path names it (a link is not followed).
  HostDir dir;
  std::string name;
  bool isLink = false;
  // Where a link inside the drive leads; the entry itself when it is no
  // link. Meaningful for kFile, kDirectory and kOther.
  HostDir targetDir;
  std::string targetName;
};

// The directories that path.dirs name: 3 when one is missing or is not a
// directory.
Status ResolveDirectory(const DosPath& path, DirChain& chain);
Status ResolveDirectory(const DosPath& path, HostDir& directory);
// One 8.3 name in a resolved directory chain. An entry whose name is that
// form exactly wins; otherwise the first matching host name in byte order.
HostEntry LookupEntry(const DirChain& chain, const std::string& form);
// The entry of one host name that is known to be there, as LookupEntry
// would give it.
HostEntry EntryForHostName(const DirChain& chain, const std::string& hostName);
// Parse, directories, then the leaf. A path that ends in a directory gives
// that directory as the entry (with no name of its own).
Status ResolveEntry(std::string_view text, DosPath& path, HostEntry& entry);

// The entries of a host directory that DOS can see, by their 8.3 form,
// with the host name that LookupEntry would pick for each.
std::map<std::string, std::string> ListDosNames(const HostDir& directory);

std::string JoinHostPath(const std::string& directory, const std::string& name);

// openat() with O_NOFOLLOW and O_CLOEXEC, retried when interrupted.
int OpenAtRetrying(int directoryFd, const std::string& name, int flags, mode_t mode = 0666);

}  // namespace platform
