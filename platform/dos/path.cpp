/*
 * Turns DOS path text into host directories held open by descriptor. ParseDosPath works on the
 * text and the drive table; ResolveDirectory then walks from the drive's root, adding an open
 * HostDir to the chain per level, and ResolveEntry looks up the last name in the last of them.
 * Below the root, links are not left to openat: Settle reads each one and applies its target to
 * the chain, which cannot climb above the root. Settle, ApplyLinkTarget and Descend call one
 * another and share a budget of links that bounds the recursion.
 */
#include "platform/dos/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "base/ascii.h"
#include "platform/dos/names.h"
#include "platform/dos/state.h"

namespace platform {
namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// Empty parts are kept: "A\B\" gives A, B and an empty part, so ParseDosPath takes B as a
// directory and finds no leaf.
std::vector<std::string_view> SplitComponents(std::string_view rest) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || IsSeparator(rest[i])) {
      parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// A link's target as the host reads it: only "/" separates names there.
std::vector<std::string_view> SplitHostPath(std::string_view target) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= target.size(); ++i) {
    if (i == target.size() || target[i] == '/') {
      parts.push_back(target.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

HostDir Wrap(int fd, std::string path) {
  HostDir dir;
  // Copies of a HostDir share this descriptor, which is closed when the last of them goes.
  dir.handle = std::shared_ptr<const int>(new int(fd), [](const int* held) {
    ::close(*held);
    delete held;
  });
  dir.path = std::move(path);
  return dir;
}

// A directory named in `parent`, opened without following a link: a link
// put in its place meanwhile makes the open fail, never lead elsewhere.
HostDir OpenChild(const HostDir& parent, const std::string& name) {
  int fd = OpenAtRetrying(parent.fd(), name, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return {};
  return Wrap(fd, JoinHostPath(parent.path, name));
}

// A reading of the directory itself, apart from the descriptor the walk
// holds (readdir moves the position it reads from).
DIR* OpenListing(const HostDir& directory) {
  int fd = OpenAtRetrying(directory.fd(), ".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return nullptr;
  DIR* dir = ::fdopendir(fd);
  // fdopendir takes over the descriptor only when it succeeds; from then on closedir closes it.
  if (dir == nullptr) ::close(fd);
  return dir;
}

// Prefers an exact match; otherwise the smallest host name of that form.
bool BetterHostName(const std::string& candidate, const std::string& current,
                    const std::string& form) {
  // readdir promises no order, so this rule keeps the choice the same each time: of "Readme.txt"
  // and "readme.txt" the first wins, as capitals sort lower.
  if (current.empty()) return true;
  if (current == form) return false;
  return candidate == form || candidate < current;
}

// Tries the upper-case name itself first, which saves a listing; only when that is missing is each
// entry compared without regard to case. The result is empty when nothing matches or the directory
// cannot be listed.
std::string FindHostName(const HostDir& directory, const std::string& form) {
  struct stat info{};
  if (::fstatat(directory.fd(), form.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return form;
  std::string best;
  DIR* dir = OpenListing(directory);
  if (dir == nullptr) return best;
  while (const dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (FitsDosName(name) && base::UpperCase(name) == form && BetterHostName(name, best, form))
      best = name;
  }
  ::closedir(dir);
  return best;
}

EntryKind KindOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

bool ReadLink(const HostDir& directory, const std::string& name, std::string& target) {
  char buffer[PATH_MAX];
  ssize_t got = ::readlinkat(directory.fd(), name.c_str(), buffer, sizeof buffer);
  // readlinkat adds no terminating null and does not say when it cut the text, so a result that
  // fills the buffer is refused as possibly cut.
  if (got <= 0 || static_cast<size_t>(got) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<size_t>(got));
  return true;
}

// An absolute link target counts only when it names the drive's own host
// directory or something beneath it; the walk then starts again at the root.
bool StripRoot(std::string_view& target, DirChain& chain) {
  if (target.empty() || target.front() != '/') return true;
  const std::string& root = chain.front().path;
  if (root != "/") {
    if (target.compare(0, root.size(), root) != 0) return false;
    // With the root "/srv/c", the target "/srv/cd/x" starts with the same characters but lies
    // outside; the next character must be a separator.
    if (target.size() > root.size() && target[root.size()] != '/') return false;
    target.remove_prefix(root.size());
  }
  chain.resize(1);
  return true;
}

EntryKind Settle(DirChain& chain, std::string& name, int& budget);

// One directory deeper, by a host name of chain.back().
bool Descend(DirChain& chain, const std::string& hostName, int& budget) {
  // Settle may move the chain to wherever a link leads, so the child is opened in chain.back() as
  // it stands afterwards, by the name left in `last`. A failure can leave the chain moved.
  std::string last = hostName;
  if (Settle(chain, last, budget) != EntryKind::kDirectory) return false;
  HostDir child = OpenChild(chain.back(), last);
  if (!child.IsOpen()) return false;
  chain.push_back(std::move(child));
  return true;
}

// The directories of a link's target applied to the chain; its last name
// becomes `name`.
bool ApplyLinkTarget(DirChain& chain, std::string_view target, std::string& name, int& budget) {
  if (!StripRoot(target, chain)) return false;
  while (!target.empty() && target.back() == '/') target.remove_suffix(1);
  std::vector<std::string_view> parts = SplitHostPath(target);
  std::string_view last = parts.back();
  // A target that ends at the root or in a dot name leaves no entry name for Settle to look up, so
  // it is refused.
  if (last.empty() || last == "." || last == "..") return false;
  parts.pop_back();
  // From a link in A\B, the target "../C/X.TXT" drops B, descends into C beneath A and leaves
  // "X.TXT" as the name, which may itself be a link.
  for (std::string_view part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (chain.size() == 1) return false;  // above the drive's root
      chain.pop_back();
      continue;
    }
    if (!Descend(chain, std::string(part), budget)) return false;
  }
  name = last;
  return true;
}

// Follows the links that `name` in chain.back() leads through, leaving the
// chain at the directory that holds the final entry and `name` its name.
EntryKind Settle(DirChain& chain, std::string& name, int& budget) {
  bool followed = false;
  for (;;) {
    struct stat info{};
    // A name missing behind a link is refused, not missing, so a dangling link can be told from a
    // free name.
    if (::fstatat(chain.back().fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return followed ? EntryKind::kRefused : EntryKind::kMissing;
    if (!S_ISLNK(info.st_mode)) return KindOf(info);
    std::string target;
    // Links met while descending into a target's directories draw on the same budget, so a link
    // that leads back to itself ends as refused.
    if (--budget < 0 || !ReadLink(chain.back(), name, target)) return EntryKind::kRefused;
    if (!ApplyLinkTarget(chain, target, name, budget)) return EntryKind::kRefused;
    followed = true;
  }
}

}  // namespace

int OpenAtRetrying(int directoryFd, const std::string& name, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::openat(directoryFd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

HostDir OpenHostRoot(const std::string& realPath) {
  int fd;
  do {
    // Unlike OpenAtRetrying, this follows a link at the end of the path. StripRoot compares
    // absolute link targets with the path kept here, so it must have no trailing "/" unless it is
    // "/" itself.
    fd = ::open(realPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  return Wrap(fd, realPath);
}

std::string JoinHostPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

Status ParseDosPath(std::string_view text, DosPath& path) {
  path = DosPath{};
  path.drive = Dos().currentDrive;
  if (text.size() >= 2 && text[1] == ':') {
    path.drive = DriveFromLetter(text[0]);
    if (path.drive < 0) return kInvalidDrive;
    text.remove_prefix(2);
  }
  const DriveState& drive = Dos().drives[path.drive];
  if (!drive.Mapped()) return kInvalidDrive;
  // A drive letter alone does not make a path absolute: with GAMES current on C, "C:SAVE\X.DAT"
  // gives the directories GAMES and SAVE and the leaf "X.DAT".
  if (text.empty() || !IsSeparator(text.front())) path.dirs = drive.current;
  std::vector<std::string_view> parts = SplitComponents(text);
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." stays there, whereas in a link's target it is refused.
      if (!path.dirs.empty()) path.dirs.pop_back();
      continue;
    }
    if (i + 1 == parts.size()) {
      // The leaf stays as typed, neither cut nor checked, because DosFindFirst needs its
      // wildcards.
      path.leaf = part;
      break;
    }
    std::string form = DosNameForm(part);
    if (form.empty()) return kPathNotFound;
    path.dirs.push_back(form);
  }
  return kOk;
}

HostEntry EntryForHostName(const DirChain& chain, const std::string& hostName) {
  HostEntry entry;
  entry.dir = chain.back();
  entry.name = hostName;
  entry.hostPath = JoinHostPath(entry.dir.path, hostName);
  struct stat info{};
  if (::fstatat(entry.dir.fd(), hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return entry;
  if (!S_ISLNK(info.st_mode)) {
    entry.kind = KindOf(info);
    entry.targetDir = entry.dir;
    entry.targetName = hostName;
    return entry;
  }
  entry.isLink = true;
  // Settle moves the chain it is given, so it gets a copy and the caller's stays in place.
  DirChain walk = chain;
  std::string name = hostName;
  int budget = kLinkLimit;
  entry.kind = Settle(walk, name, budget);
  // A refused entry still has the link's own path in hostPath, and no target is set; FillFromHost
  // checks the kind before using one.
  if (entry.kind == EntryKind::kRefused) return entry;
  entry.linkPath = entry.hostPath;
  entry.targetDir = walk.back();
  entry.targetName = name;
  entry.hostPath = JoinHostPath(walk.back().path, name);
  return entry;
}

HostEntry LookupEntry(const DirChain& chain, const std::string& form) {
  std::string name = FindHostName(chain.back(), form);
  if (!name.empty()) return EntryForHostName(chain, name);
  // Nothing bears this name yet, but the entry still says where a file of that name would go, in
  // upper case.
  HostEntry entry;
  entry.dir = chain.back();
  entry.name = form;
  entry.hostPath = JoinHostPath(entry.dir.path, form);
  return entry;
}

Status ResolveDirectory(const DosPath& path, DirChain& chain) {
  chain.assign(1, Dos().drives[path.drive].root);
  if (!chain.front().IsOpen()) return kPathNotFound;
  for (const std::string& form : path.dirs) {
    std::string hostName = FindHostName(chain.back(), form);
    // Each directory of the DOS path starts with a full budget.
    int budget = kLinkLimit;
    if (hostName.empty() || !Descend(chain, hostName, budget)) return kPathNotFound;
  }
  return kOk;
}

Status ResolveDirectory(const DosPath& path, HostDir& directory) {
  DirChain chain;
  Status status = ResolveDirectory(path, chain);
  directory = status == kOk ? chain.back() : HostDir{};
  return status;
}

Status ResolveEntry(std::string_view text, DosPath& path, HostEntry& entry) {
  entry = HostEntry{};
  Status status = ParseDosPath(text, path);
  DirChain chain;
  if (status == kOk) status = ResolveDirectory(path, chain);
  if (status != kOk) return status;
  // The path names a directory, such as "C:\" or one ending in a separator, so `name` and
  // `targetName` stay as reset above.
  if (path.leaf.empty()) {
    entry.kind = EntryKind::kDirectory;
    entry.hostPath = chain.back().path;
    entry.dir = entry.targetDir = chain.back();
    return kOk;
  }
  std::string form = DosNameForm(path.leaf);
  // A missing file or an impossible name also returns kOk, so callers must look at the entry's
  // kind as well as the status.
  if (!form.empty()) entry = LookupEntry(chain, form);
  return kOk;
}

std::map<std::string, std::string> ListDosNames(const HostDir& directory) {
  std::map<std::string, std::string> names;
  DIR* dir = OpenListing(directory);
  if (dir == nullptr) return names;
  while (const dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (!FitsDosName(name)) continue;
    std::string form = base::UpperCase(name);
    // A new form gets an empty string here, which BetterHostName reads as nothing chosen yet. The
    // map is sorted by form, and that is the order in which DosFindFirst hands names out.
    std::string& chosen = names[form];
    if (BetterHostName(name, chosen, form)) chosen = name;
  }
  ::closedir(dir);
  return names;
}

}  // namespace platform
