/*
 * Works out the drive root for a source path, reads that disk's label through a directory search
 * and turns the comparison, or the user's answer to a mismatch, into a LabelCheck. It asks once
 * per call; trying again is left to the caller.
 */
#include "actions/volume_label.h"

#include "actions/path_cleanup.h"
#include "console/messages.h"
#include "platform/platform.h"

namespace actions {

namespace {
constexpr size_t kRootChars = 3;
constexpr size_t kLabelChars = 12;
constexpr size_t kLabelDotAt = 8;
}  // namespace

std::string ReadVolumeLabel(std::string_view driveRoot) {
  platform::SearchRec rec;
  std::string pattern(driveRoot);
  pattern += "*.*";
  // Any failure of the search, not just a missing label, comes back as an empty label.
  if (platform::DosFindFirst(pattern, platform::kAttrVolumeLabel, rec) != platform::kOk) return {};
  std::string label = rec.name;
  // A dot at any other place, as in DISK.1, stays in the label.
  if (label.size() > kLabelDotAt && label[kLabelDotAt] == '.') label.erase(kLabelDotAt, 1);
  return label.substr(0, kLabelChars);
}

LabelCheck CheckVolumeLabel(std::string_view source, std::string_view expected) {
  std::string root;
  if (source.find(":\\") != std::string_view::npos) {
    root = std::string(source.substr(0, kRootChars));
  } else {
    platform::DosGetCurrentDirectory(0, root);
    root = root.substr(0, kRootChars);
  }
  if (StripBlanks(ReadVolumeLabel(root)) == expected) return LabelCheck::Matches;
  return console::MessageDialog(base::WrongDiskLabel, expected) == console::AnswerRetry ? LabelCheck::TryAgain : LabelCheck::Quit;
}

}  // namespace actions
