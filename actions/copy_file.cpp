#include "actions/copy_file.h"

#include <array>
#include <string>

#include "actions/path_cleanup.h"
#include "actions/run_ledger.h"
#include "console/messages.h"
#include "platform/platform.h"

namespace actions {

namespace {

constexpr uint8_t kDriveA = 1;
constexpr uint8_t kDriveB = 2;

// Before every block: the floppy letter a path names is made the active one.
void SelectLetterFor(const std::string& path) {
  if (path.find("A:\\") != std::string::npos) SelectFloppyLetter(kDriveA);
  if (path.find("B:\\") != std::string::npos) SelectFloppyLetter(kDriveB);
}

// The copy loop: 0 when the source's end was reached and every byte
// written, else the code of the first failure (a short write is 101).
platform::Status CopyBlocks(platform::DosFile& in, platform::DosFile& out, const std::string& source,
                            const std::string& destination) {
  std::array<uint8_t, kCopyBlockBytes> buffer;
  for (;;) {
    SelectLetterFor(source);
    uint16_t got = 0;
    if (platform::Status status = platform::DosRead(in, buffer.data(), kCopyBlockBytes, got);
        status != platform::kOk)
      return status;
    if (got == 0) return platform::kOk;
    SelectLetterFor(destination);
    uint16_t put = 0;
    if (platform::Status status = platform::DosWrite(out, buffer.data(), got, put); status != platform::kOk)
      return status;
    if (put != got) return platform::kDiskWriteError;
  }
}

}  // namespace

platform::Status CopyOpenFiles(platform::DosFile& in, platform::DosFile& out, const std::string& source,
                               const std::string& destination) {
  platform::Status status = CopyBlocks(in, out, source, destination);
  if (status == platform::kOk) {
    uint32_t stamp = 0;
    status = platform::DosGetFileTime(in, stamp);
    if (status == platform::kOk) status = platform::DosSetFileTime(out, stamp);
    // A program copied onto the drive must still start there.
    if (status == platform::kOk) platform::DosCopyHostPermissions(in, out);
  }
  platform::DosClose(in);
  // The host may hold the last blocks until the close: a full disk can
  // show only here.
  const platform::Status closed = platform::DosClose(out);
  return status != platform::kOk ? status : closed;
}

Outcome CopyFile(std::string_view sourcePath, std::string_view destinationPath, bool ask) {
  const std::string source = CollapseBackslashes(sourcePath);
  const std::string destination = CollapseBackslashes(destinationPath);
  for (;;) {
    platform::DosFile in;
    while (platform::DosOpenRead(source, in) != platform::kOk) {
      // Whatever DOS says, the file is not to be had: "Cannot locate file:".
      if (console::MessageDialog(platform::kFileNotFound, source) != console::AnswerRetry) return Outcome::Quit;
    }
    // A file copied onto itself would be emptied by the create: it is
    // already where it is to go, and nothing is written or claimed.
    if (platform::DosSameFile(source, destination)) {
      platform::DosClose(in);
      return Outcome::Declined;
    }
    if (ask && platform::DosFileExists(destination)) {
      const int16_t answer = console::MessageDialog(base::FileExists, destination);
      if (answer != console::AnswerYes) {
        platform::DosClose(in);
        return answer == console::AnswerNo ? Outcome::Declined : Outcome::Quit;
      }
    }
    // Asked once: a retry after a failure does not ask again.
    ask = false;
    platform::DosFile out;
    platform::Status status = platform::DosCreate(destination, out);
    if (status == platform::kOk) {
      NoteWriting(destination);
      status = CopyOpenFiles(in, out, source, destination);
      if (status == platform::kOk) {
        NoteWritten(destination, MadeKind::Copied);
        return Outcome::Done;
      }
      platform::DosDelete(destination);
      NoteRemoved(destination);
    } else {
      platform::DosClose(in);
    }
    if (console::MessageDialog(status, destination) != console::AnswerRetry) return Outcome::Quit;
  }
}

void SelectFloppyLetter(uint8_t drive) {
  if (platform::DosGetLogicalDriveMap(kDriveA) == 0) return;
  platform::DosSetLogicalDriveMap(drive);
}

}  // namespace actions
