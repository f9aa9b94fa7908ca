/*
 * Turns DOS path text into host paths and entry kinds in stages. ParseDosPath works on the names
 * alone, reading only the drive table; ResolveDirectory then walks the directory names down from
 * the drive's host root, and ResolveEntry adds the leaf. Each name goes through LookupEntry, which
 * picks a host name and classifies it, checking symbolic links against the root. ListDosNames
 * applies the same preference between host names, so a listing and a lookup agree.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/dos_names.h"
#include "platform/dos_state.h"

namespace platform {
namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// Empty parts are kept: "\DIR\" gives "", "DIR", "". The last one tells ParseDosPath that DIR is a
// directory and not the leaf. The views point into the caller's text.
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

// The separator test after the prefix keeps "/srv/cd" out of root "/srv/c". The root must itself
// be a resolved path without a trailing slash, since it is compared with realpath output.
bool InsideRoot(const std::string& realPath, const std::string& root) {
  if (root == "/") return true;
  return realPath == root ||
         (realPath.size() > root.size() && realPath.compare(0, root.size(), root) == 0 &&
          realPath[root.size()] == '/');
}

// Prefers an exact match; otherwise the smallest host name of that form.
bool BetterHostName(const std::string& candidate, const std::string& current,
                    const std::string& form) {
  if (current.empty()) return true;
  if (current == form) return false;
  // Byte order makes the choice independent of readdir order: for "README", "Readme" beats
  // "readme" because 'R' sorts before 'r'.
  return candidate == form || candidate < current;
}

std::string FindHostName(const std::string& directory, const std::string& form) {
  struct stat info{};
  // An exact name needs no directory scan. lstat also finds a link whose target is gone, so it is
  // later refused instead of passing for a free name.
  if (::lstat(JoinHostPath(directory, form).c_str(), &info) == 0) return form;
  std::string best;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return best;
  while (const dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (FitsDosName(name) && UpperAscii(name) == form && BetterHostName(name, best, form))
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

}  // namespace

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
  if (text.empty() || !IsSeparator(text.front())) path.dirs = drive.current;
  std::vector<std::string_view> parts = SplitComponents(text);
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to pop, so ".." stays there.
      if (!path.dirs.empty()) path.dirs.pop_back();
      continue;
    }
    if (i + 1 == parts.size()) {
      // The leaf is not checked here; ResolveEntry converts it. "C:\A\..\F.TXT" pushes A, pops it
      // and ends with no dirs and leaf "F.TXT".
      path.leaf = part;
      break;
    }
    std::string form = DosNameForm(part);
    if (form.empty()) return kPathNotFound;
    path.dirs.push_back(form);
  }
  return kOk;
}

HostEntry EntryForHostName(int drive, const std::string& hostDirectory, const std::string& hostName) {
  HostEntry entry;
  entry.hostPath = JoinHostPath(hostDirectory, hostName);
  struct stat info{};
  if (::lstat(entry.hostPath.c_str(), &info) != 0) return entry;
  if (!S_ISLNK(info.st_mode)) {
    entry.kind = KindOf(info);
    return entry;
  }
  char real[PATH_MAX];
  // The link must resolve, end inside this drive's root and be readable by stat. Otherwise
  // hostPath remains the link's own path and the kind is kRefused.
  if (::realpath(entry.hostPath.c_str(), real) == nullptr ||
      !InsideRoot(real, Dos().drives[drive].hostRoot) || ::stat(real, &info) != 0) {
    entry.kind = EntryKind::kRefused;
    return entry;
  }
  // Saved before hostPath is overwritten with the target.
  entry.linkPath = entry.hostPath;
  entry.hostPath = real;
  entry.kind = KindOf(info);
  return entry;
}

HostEntry LookupEntry(int drive, const std::string& hostDirectory, const std::string& form) {
  std::string name = FindHostName(hostDirectory, form);
  if (name.empty()) return HostEntry{EntryKind::kMissing, JoinHostPath(hostDirectory, form), {}};
  return EntryForHostName(drive, hostDirectory, name);
}

Status ResolveDirectory(const DosPath& path, std::string& hostDirectory) {
  hostDirectory = Dos().drives[path.drive].hostRoot;
  for (const std::string& form : path.dirs) {
    HostEntry entry = LookupEntry(path.drive, hostDirectory, form);
    if (entry.kind != EntryKind::kDirectory) return kPathNotFound;
    // For a followed link this is the target's real path, so the next name is looked up there.
    hostDirectory = entry.hostPath;
  }
  return kOk;
}

Status ResolveEntry(std::string_view text, DosPath& path, HostEntry& entry) {
  entry = HostEntry{};
  Status status = ParseDosPath(text, path);
  std::string directory;
  if (status == kOk) status = ResolveDirectory(path, directory);
  if (status != kOk) return status;
  if (path.leaf.empty()) {
    entry.kind = EntryKind::kDirectory;
    entry.hostPath = directory;
    return kOk;
  }
  std::string form = DosNameForm(path.leaf);
  // A leaf DOS does not allow still returns kOk, with kMissing and an empty hostPath; a caller
  // about to create the file must test for that.
  if (!form.empty()) entry = LookupEntry(path.drive, directory, form);
  return kOk;
}

std::map<std::string, std::string> ListDosNames(const std::string& hostDirectory) {
  std::map<std::string, std::string> names;
  DIR* dir = ::opendir(hostDirectory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (!FitsDosName(name)) continue;
    std::string form = UpperAscii(name);
    // A new form starts as an empty string, which BetterHostName takes as no choice yet.
    std::string& chosen = names[form];
    if (BetterHostName(name, chosen, form)) chosen = name;
  }
  ::closedir(dir);
  return names;
}

}  // namespace platform
