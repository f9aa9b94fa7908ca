// Directories and drives: make and change directory, the current drive and
// each drive's current directory.
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/device.h"
#include "platform/dos/errors.h"
#include "platform/dos/names.h"
#include "platform/dos/path.h"
#include "platform/dos/state.h"
#include "platform/dos/fault_points.h"

namespace platform {
namespace {

constexpr size_t kCurrentDirectoryLimit = 60;

// path.dirs plus the leaf as one more directory: the directory a path names.
Status DirectoryNames(const DosPath& path, std::vector<std::string>& names) {
  names = path.dirs;
  if (path.leaf.empty()) return kOk;
  std::string form = DosNameForm(path.leaf);
  if (form.empty()) return kPathNotFound;
  names.push_back(form);
  return kOk;
}

}  // namespace

// A trailing separator names the same directory: C:\APP\ makes APP.
Status DosMakeDirectory(std::string_view path) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::MakeDir); fault != kOk) return fault;
  DosPath dosPath;
  Status status = ParseDosPath(path, dosPath);
  if (status != kOk) return status;
  if (dosPath.leaf.empty() && !dosPath.dirs.empty()) {
    dosPath.leaf = dosPath.dirs.back();
    dosPath.dirs.pop_back();
  }
  DirChain parent;
  status = ResolveDirectory(dosPath, parent);
  if (status != kOk) return status;
  if (dosPath.leaf.empty()) return kAccessDenied;  // the root is always there
  std::string form = DosNameForm(dosPath.leaf);
  if (form.empty()) return kPathNotFound;
  // A device answers to its name with any extension: DOS makes no
  // directory of that name (LPT1, COM1.TXT).
  if (!DeviceNameOf(form).empty()) return kAccessDenied;
  HostEntry entry = LookupEntry(parent, form);
  if (entry.kind != EntryKind::kMissing || entry.isLink) return kAccessDenied;
  if (::mkdirat(entry.dir.fd(), entry.name.c_str(), 0777) != 0) return StatusFromErrno(errno, IoDirection::kWrite);
  if (TraceEnabled()) TraceAppend("made directory " + std::string(path));
  return kOk;
}

Status DosChangeDirectory(std::string_view path) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::ChangeDir); fault != kOk) return fault;
  DosPath dosPath;
  Status status = ParseDosPath(path, dosPath);
  if (status != kOk) return status;
  if (path.empty()) return kPathNotFound;
  DosPath target = dosPath;
  status = DirectoryNames(dosPath, target.dirs);
  HostDir hostDirectory;
  if (status == kOk) status = ResolveDirectory(target, hostDirectory);
  if (status != kOk) return status;
  Dos().drives[dosPath.drive].current = target.dirs;
  return kOk;
}

void DosSelectDrive(uint8_t drive) {
  PollBreak();
  if (drive < 26 && Dos().drives[drive].Mapped()) Dos().currentDrive = drive;
}

uint8_t DosCurrentDrive() {
  PollBreak();
  return Dos().currentDrive;
}

Status DosGetCurrentDirectory(uint8_t drive, std::string& path) {
  PollBreak();
  int index = MappedDriveFromDosNumber(drive);
  if (index < 0) return kInvalidDrive;
  path = std::string(1, static_cast<char>('A' + index)) + ":\\";
  const std::vector<std::string>& names = Dos().drives[index].current;
  for (size_t i = 0; i < names.size(); ++i) path += (i == 0 ? "" : "\\") + names[i];
  if (path.size() > kCurrentDirectoryLimit) path.resize(kCurrentDirectoryLimit);
  return kOk;
}

}  // namespace platform
