#include "actions/archive_extraction.h"

#include "actions/activity_log.h"
#include "actions/log_captions.h"
#include "actions/dos_names.h"
#include "actions/run_ledger.h"
#include "codec/archive_member.h"
#include "codec/codec_stream_io.h"
#include "codec/lzw_codec.h"
#include "console/messages.h"

namespace actions {

namespace {

constexpr uint16_t kCodeBits = 14;

enum class MemberEnd { Written, Quit };

// Step 6: opens the member's output, asking about an existing file while
// `ask` is set. Afterwards either the file is open or DiscardOutput is set.
Outcome OpenMemberOutput(const base::Text80& target, const base::Text12& fileName, bool& ask) {
  for (;;) {
    codec::StreamIO().DiscardOutput = false;
    const platform::Status status = codec::OpenOutputFile(ask, target.view());
    if (status == platform::kOk) return Outcome::Done;
    const int16_t answer = console::MessageDialog(status, fileName.view());
    if (answer == console::AnswerNo) {
      codec::StreamIO().DiscardOutput = true;
      return Outcome::Declined;
    }
    if (answer == console::AnswerYes) ask = false;
    else if (answer != console::AnswerRetry) return Outcome::Quit;
  }
}

// One member, from behind its name to behind its stream. `memberStart` is
// the archive offset of its name, where a retry starts again.
MemberEnd ExtractMember(const base::Text80& target, const base::Text12& fileName, uint32_t memberStart) {
  bool ask = true;
  bool logged = false;
  for (;;) {
    // A stored name that names no file (a bare directory, "..") is read
    // past without touching the disk.
    Outcome opened = Outcome::Declined;
    if (fileName.empty()) codec::StreamIO().DiscardOutput = true;
    else opened = OpenMemberOutput(target, fileName, ask);
    if (opened == Outcome::Quit) return MemberEnd::Quit;
    const bool writing = opened == Outcome::Done;
    if (writing) NoteWriting(target.view());
    if (writing && !logged) LogLine(kCaptionExtractedFile, {target.view()});
    logged = logged || writing;

    const int16_t decoded = codec::LzwDecode(codec::ReadArchiveByte, codec::WriteOutputByte);
    codec::CloseOutputFile();
    const platform::Status written = writing ? codec::StreamIO().OutputStatus : platform::kOk;
    if (decoded == codec::kLzwStreamComplete && written == platform::kOk) {
      if (writing) NoteWritten(target.view(), MadeKind::Extracted);
      return MemberEnd::Written;
    }

    if (writing) {
      platform::DosDelete(target.view());
      NoteRemoved(target.view());
    }
    // A damaged stream leaves the archive's position unknown: there is
    // nothing to go on with, and the dialog offers only quitting.
    if (decoded != codec::kLzwStreamComplete) {
      console::MessageDialog(base::CompressedFileError, fileName.view());
      return MemberEnd::Quit;
    }
    if (console::MessageDialog(written, fileName.view()) != console::AnswerRetry) return MemberEnd::Quit;
    // The user has already allowed this file to be written (or it was not
    // there); its removed remains are not asked about again.
    ask = false;
    base::Text80 storedName;
    if (codec::ReopenArchiveAt(memberStart) != platform::kOk || !codec::ReadMemberName(codec::ReadArchiveByte, storedName)) {
      console::MessageDialog(base::CompressedFileError, fileName.view());
      return MemberEnd::Quit;
    }
  }
}

}  // namespace

ExtractResult ExtractArchive(std::string_view archivePath, std::string_view destinationDirectory,
                             const StatusField& field) {
  const base::Text80 archive(CollapseBackslashes(archivePath));
  base::Text80 destination(CollapseBackslashes(destinationDirectory));
  if (destination.empty() || destination.back() != '\\') destination.Append('\\');

  if (platform::Status status = codec::OpenArchive(archive.view()); status != platform::kOk) return {status, false};
  // The decoder's statuses are its own (negative); the dialog shows a
  // refused table as the program's out-of-memory code.
  if (codec::LzwInit(kCodeBits, codec::HeapGetBlock) != codec::kLzwReady) {
    codec::CloseArchive();
    return {base::OutOfMemory, false};
  }
  ExtractResult result;
  for (;;) {
    const uint32_t memberStart = codec::ArchiveOffset();
    base::Text80 storedName;
    if (!codec::ReadMemberName(codec::ReadArchiveByte, storedName)) break;
    const base::Text12 fileName = codec::MemberFileName(storedName.view());
    base::Text80 target = destination;
    target.Append(fileName.view());
    ShowStatusName(field, fileName.view());
    if (ExtractMember(target, fileName, memberStart) == MemberEnd::Quit) {
      result.quit = true;
      break;
    }
  }
  codec::CloseArchive();
  codec::LzwRelease(codec::HeapFreeBlock);
  return result;
}

}  // namespace actions
