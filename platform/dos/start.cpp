// Start-up of the DOS layer from the host options.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/dos/names.h"
#include "platform/dos/path.h"
#include "platform/dos/state.h"
#include "platform/host.h"

namespace platform {
namespace {

std::string DriveLabel(size_t index) { return std::string(1, static_cast<char>('A' + index)); }

// Stops at the first directory that fails and returns the message for it; an empty string means
// success. Letters without a directory stay unmapped.
std::string MapDrives() {
  for (size_t i = 0; i < 26; ++i) {
    const std::string& dir = Host().driveDirs[i];
    if (dir.empty()) continue;
    struct stat info{};
    char real[PATH_MAX];
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || ::realpath(dir.c_str(), real) == nullptr)
      return "--drive " + DriveLabel(i) + "=" + dir + ": no such directory";
    Dos().drives[i].root = OpenHostRoot(real);
    if (!Dos().drives[i].root.IsOpen()) return "--drive " + DriveLabel(i) + "=" + dir + ": cannot open the directory";
    // Set last, because Mapped() tests hostRoot: a drive counts as mapped only once its root is
    // open.
    Dos().drives[i].hostRoot = real;
  }
  return {};
}

// C when it is mapped, else the lowest mapped letter; with no drive at all the answer is still C.
uint8_t DefaultDrive() {
  if (Dos().drives[2].Mapped()) return 2;
  for (uint8_t i = 0; i < 26; ++i)
    if (Dos().drives[i].Mapped()) return i;
  return 2;
}

std::string ApplyStartDirectory(const std::string& cwd) {
  int drive = cwd.size() >= 2 && cwd[1] == ':' ? DriveFromLetter(cwd[0]) : -1;
  if (drive < 0) return "--cwd " + cwd + ": wants X:\\PATH with a drive letter X";
  DosPath path;
  Status status = ParseDosPath(cwd, path);
  if (status == kInvalidDrive) return "--cwd " + cwd + ": drive " + cwd.substr(0, 2) + " is not mapped";
  std::string leafForm = DosNameForm(path.leaf);
  // The whole path names a directory here, so the last name joins the others: C:\WORK\SRC parses
  // to WORK with leaf SRC and becomes WORK, SRC. A leaf with no 8.3 form is refused below before
  // anything is looked up.
  if (!path.leaf.empty()) path.dirs.push_back(leafForm);
  HostDir hostDirectory;
  if (status != kOk || (!path.leaf.empty() && leafForm.empty()) ||
      ResolveDirectory(path, hostDirectory) != kOk)
    return "--cwd " + cwd + ": no such directory";
  // Stored only after the directory was found, so a refused path leaves the drive at its root.
  Dos().drives[drive].current = path.dirs;
  Dos().currentDrive = static_cast<uint8_t>(drive);
  return {};
}

}  // namespace

std::string StartDos() {
  Dos() = DosState{};
  std::string error = MapDrives();
  if (!error.empty()) return error;
  // Needs the drives mapped; a start directory given by the host then overrides this choice.
  Dos().currentDrive = DefaultDrive();
  if (Host().cwd.empty()) return {};
  return ApplyStartDirectory(Host().cwd);
}

}  // namespace platform
