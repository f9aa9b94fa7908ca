#include "actions/file_batch.h"

#include <string>

#include "actions/activity_log.h"
#include "actions/archive_extraction.h"
#include "actions/copy_file.h"
#include "actions/log_captions.h"
#include "actions/run_ledger.h"
#include "base/dos_path_split.h"
#include "console/messages.h"
#include "platform/platform.h"

namespace actions {

namespace {

// Every kind of entry, as the batch's search asks for them.
constexpr uint8_t kSearchEverything = 0x3F;
// What a pattern copy passes over: CopyFile cannot open them.
constexpr uint8_t kNotAFile = platform::kAttrDirectory | platform::kAttrVolumeLabel;

// What ends a pattern's search without a word: no more files, and for its
// first match no file or no such directory, as a search of a source that
// matches nothing ends. Every other status is a failure of the disk.
bool IsEndOfSearch(platform::Status status) {
  return status == platform::kNoMoreFiles || status == platform::kFileNotFound || status == platform::kPathNotFound;
}

// Step 4 of a copy, for one file name. Done (copied, declined or skipped
// for its length) or Quit.
Outcome CopyOne(const std::string& directoryPart, std::string_view fileName, std::string_view destinationDirectory,
                const StatusField& field) {
  std::string destination(destinationDirectory);
  destination += '\\';
  destination += fileName;
  if (destination.size() > kBatchPathChars) return Outcome::Done;
  ShowStatusName(field, fileName);
  const Outcome copied = CopyFile(directoryPart + std::string(fileName), destination, true);
  // The path as joined: a destination ending in "\" shows two.
  if (copied == Outcome::Done) LogLine(kCaptionCopiedFile, {destination});
  return copied == Outcome::Quit ? Outcome::Quit : Outcome::Done;
}

}  // namespace

void MakeDestinationDirectory(std::string_view directory) {
  const bool made = platform::DosMakeDirectory(directory) == platform::kOk;
  if (made) NoteDirectoryMade(directory);
  LogLine(made ? kCaptionCreatedDirectory : kCaptionDirectoryExists, {directory});
}

bool IsCopyPattern(std::string_view source) {
  return source.find("*.") != std::string_view::npos || source.find(".*") != std::string_view::npos;
}

Outcome CopyFiles(std::string_view source, std::string_view destinationDirectory, const StatusField& field) {
  const base::DosPathParts parts = base::SplitDosPath(source);
  if (!IsCopyPattern(source)) return CopyOne(parts.directory, parts.FileName(), destinationDirectory, field);
  platform::SearchRec rec;
  bool started = false;
  for (platform::Status found = platform::DosFindFirst(source, kSearchEverything, rec);;) {
    if (found == platform::kOk) {
      started = true;
      if ((rec.attribute & kNotAFile) == 0 &&
          CopyOne(parts.directory, rec.name, destinationDirectory, field) == Outcome::Quit)
        return Outcome::Quit;
    } else if (IsEndOfSearch(found)) {
      return Outcome::Done;
    } else if (console::MessageDialog(found, source) != console::AnswerRetry) {
      return Outcome::Quit;
    } else if (!started) {
      // A search that never began starts again; one under way goes on from
      // the entry it stood at.
      found = platform::DosFindFirst(source, kSearchEverything, rec);
      continue;
    }
    found = platform::DosFindNext(rec);
  }
}

Outcome ExtractInto(std::string_view source, std::string_view destinationDirectory, const StatusField& field) {
  const base::DosPathParts parts = base::SplitDosPath(source);
  if (destinationDirectory.size() + parts.baseName.size() > kBatchPathChars) return Outcome::Done;
  const base::Text12 fileName(parts.FileName());
  ShowStatusName(field, fileName.view());
  for (;;) {
    const ExtractResult result = ExtractArchive(source, destinationDirectory, field);
    if (result.quit) return Outcome::Quit;
    const int16_t answer = console::MessageDialog(result.status, fileName.view());
    if (result.status == platform::kOk) return Outcome::Done;
    if (answer != console::AnswerRetry) return Outcome::Quit;
  }
}

}  // namespace actions
