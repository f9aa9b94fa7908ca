// The backup copy of the start-up file edit (see the header's contract).
#include "actions/startup_edit_backup.h"

#include <array>

#include "actions/dos_names.h"
#include "base/status_codes.h"
#include "console/messages.h"
#include "platform/platform.h"

namespace actions {
namespace {

using platform::Status;

constexpr uint16_t kCopyBufferBytes = 2048;

struct Failure {
  Status status = platform::kOk;
  std::string subject;
  explicit operator bool() const { return status != platform::kOk; }
};

Failure CopyBlocks(platform::DosFile& in, const std::string& source, platform::DosFile& out,
                   const std::string& copy) {
  std::array<uint8_t, kCopyBufferBytes> buffer;
  for (;;) {
    uint16_t got = 0, put = 0;
    if (Status status = platform::DosRead(in, buffer.data(), kCopyBufferBytes, got); status != platform::kOk)
      return {status, source};
    if (got == 0) return {};
    if (Status status = platform::DosWrite(out, buffer.data(), got, put); status != platform::kOk)
      return {status, copy};
    if (put < got) return {platform::kDiskWriteError, copy};
  }
}

// The whole copy into `copy`, with the source's stamp, closed.
Failure CopyInto(platform::DosFile& in, const std::string& source, const std::string& copy) {
  platform::DosFile out;
  if (Status status = platform::DosCreate(copy, out); status != platform::kOk) return {status, copy};
  Failure failure = CopyBlocks(in, source, out, copy);
  uint32_t stamp = 0;
  if (!failure && platform::DosGetFileTime(in, stamp) == platform::kOk) platform::DosSetFileTime(out, stamp);
  Status closed = platform::DosClose(out);
  if (!failure && closed != platform::kOk) failure = {closed, copy};
  return failure;
}

}  // namespace

Outcome MakeBackup(const EditPaths& paths) {
  const std::string source = CollapseBackslashes(paths.file);
  const std::string backup = CollapseBackslashes(paths.backup);
  const std::string copy = CollapseBackslashes(paths.temporary);
  bool asked = false;
  for (;;) {
    platform::DosFile in;
    while (platform::DosOpenRead(source, in) != platform::kOk)
      if (console::MessageDialog(platform::kFileNotFound, source) != console::AnswerRetry) return Outcome::Quit;
    if (!asked && platform::DosFileExists(backup)) {
      int16_t answer = console::MessageDialog(base::FileExists, backup);
      if (answer != console::AnswerYes) {
        platform::DosClose(in);
        return answer == console::AnswerNo ? Outcome::Done : Outcome::Quit;
      }
    }
    asked = true;
    Failure failure = CopyInto(in, source, copy);
    platform::DosClose(in);
    if (!failure) failure = {platform::DosReplaceFile(copy, backup), backup};
    if (!failure) return Outcome::Done;
    platform::DosDelete(copy);
    if (console::MessageDialog(failure.status, failure.subject) != console::AnswerRetry) return Outcome::Quit;
  }
}

}  // namespace actions
