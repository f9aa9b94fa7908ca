// The directory search: find first / find next with DOS wildcards and
// attribute masks, and the volume label as the root's label entry.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "base/ascii.h"
#include "platform/dos/names.h"
#include "platform/dos/path.h"
#include "platform/dos/stamp.h"
#include "platform/dos/state.h"
#include "platform/dos/fault_points.h"
#include "platform/host.h"

namespace platform {
namespace {

// Entries with these attributes are found only when the mask asks for them;
// read-only and archive entries are always found.
constexpr uint8_t kAttrOnlyWhenAsked = kAttrHidden | kAttrSystem | kAttrDirectory;

// The directory chain the search stands in, held open while it lasts.
const DirChain& SearchedChain(const SearchRec& rec) {
  return *static_cast<const DirChain*>(rec.directory.get());
}

bool FillFromHost(SearchRec& rec, const std::string& hostName) {
  HostEntry entry = EntryForHostName(SearchedChain(rec), hostName);
  struct stat info{};
  if (entry.kind != EntryKind::kFile && entry.kind != EntryKind::kDirectory) return false;
  if (::fstatat(entry.targetDir.fd(), entry.targetName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  uint8_t attribute = kAttrArchive;
  if (entry.kind == EntryKind::kDirectory) attribute = kAttrDirectory;
  if ((info.st_mode & S_IWUSR) == 0) attribute |= kAttrReadOnly;
  if ((attribute & kAttrOnlyWhenAsked & ~rec.searchAttribute) != 0) return false;
  rec.attribute = attribute;
  rec.stamp = DosStampFromTime(info.st_mtime);
  uint64_t size = entry.kind == EntryKind::kFile ? static_cast<uint64_t>(info.st_size) : 0;
  rec.size = static_cast<uint32_t>(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
  rec.name = base::UpperCase(hostName);
  return true;
}

bool TakeLabel(SearchRec& rec, const DosPath& path, std::string_view pattern) {
  if ((rec.searchAttribute & kAttrVolumeLabel) == 0 || !path.dirs.empty()) return false;
  std::string label = VolumeLabelForm(Host().labels[path.drive]);
  if (label.empty() || !MatchesPattern(pattern, label)) return false;
  rec.attribute = kAttrVolumeLabel;
  rec.stamp = 0;
  rec.size = 0;
  rec.name = label;
  return true;
}

// The next pending name that the search's attributes let through.
Status NextMatch(SearchRec& rec) {
  while (!rec.pending.empty()) {
    std::string hostName = std::move(rec.pending.back());
    rec.pending.pop_back();
    if (FillFromHost(rec, hostName)) return kOk;
  }
  return kNoMoreFiles;
}

}  // namespace

Status DosFindFirst(std::string_view pattern, uint8_t attributeMask, SearchRec& rec) {
  PollBreak();
  rec = SearchRec{};
  if (Status fault = FaultAt(DosCall::FindFirst); fault != kOk) return fault;
  rec.searchAttribute = attributeMask;
  DosPath path;
  auto chain = std::make_shared<DirChain>();
  Status status = ParseDosPath(pattern, path);
  if (status == kOk) status = ResolveDirectory(path, *chain);
  if (status != kOk) return status;
  rec.directory = chain;
  rec.searchDrive = path.drive;
  bool labelFound = TakeLabel(rec, path, path.leaf);
  // A mask of exactly 08h asks for the label and nothing else.
  if (attributeMask != kAttrVolumeLabel && !path.leaf.empty()) {
    for (const auto& [form, hostName] : ListDosNames(chain->back()))
      if (MatchesPattern(path.leaf, form)) rec.pending.push_back(hostName);
    std::reverse(rec.pending.begin(), rec.pending.end());
  }
  if (labelFound) return kOk;
  return NextMatch(rec);
}

Status DosFindNext(SearchRec& rec) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::FindNext); fault != kOk) return fault;
  return NextMatch(rec);
}

}  // namespace platform
