#include "actions/archive_extraction.h"

#include "actions/activity_log.h"
#include "actions/log_captions.h"
#include "actions/path_cleanup.h"
#include "actions/run_ledger.h"
#include "base/dos_path_split.h"
#include "codec/archive_check.h"
#include "codec/archive_member.h"
#include "codec/codec_stream_io.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_pieces.h"
#include "console/messages.h"

namespace actions {

namespace {

constexpr uint16_t kCodeBits = 14;

// Written, but followed by what is not the next member its check list
// gives: Unlisted.
enum class MemberEnd { Written, Unlisted, Quit };

// What a member is read against: the archive's file name, for the dialogs
// about the archive itself, and the member's line of the check list (none
// without a list).
struct MemberContext {
  base::Text12 archiveFile;
  const codec::CheckEntry* expected = nullptr;
  // The stream's room: from behind the name to the next member's name or
  // the archive's end, as the list gives them (0 without a list).
  uint64_t streamRoom = 0;
};

// A member of a listed archive is decoded several pieces at once where its
// line gives the pieces, and as one piece on a worker where it is small
// enough: either way the program's own history is left alone, so that the
// memory the extraction takes stays that of the workers.
int16_t DecodeMember(const MemberContext& context) {
  if (context.expected != nullptr && codec::LzwPiecesFit(context.expected->pieces, context.streamRoom))
    return codec::LzwDecodePieces(context.expected->pieces, context.streamRoom, codec::ReadArchiveByte,
                                  codec::WriteOutputByte);
  return codec::LzwDecode(codec::ReadArchiveByte, codec::WriteOutputByte);
}

// A failed read of the archive is not its end: the dialog for its code, and
// on retry the archive is opened again where the member's name begins (a
// failing open asked about in the same way). Done, or Quit.
Outcome ResumeAt(platform::Status failed, uint32_t memberStart, const base::Text12& archiveFile) {
  for (platform::Status status = failed; status != platform::kOk; status = codec::ReopenArchiveAt(memberStart))
    if (console::MessageDialog(status, archiveFile.view()) != console::AnswerRetry) return Outcome::Quit;
  return Outcome::Done;
}

// Back in front of a member's stream after a retry: its name read again,
// read errors on the way asked about. Done, or Quit.
Outcome ReturnToMember(uint32_t memberStart, const MemberContext& context) {
  platform::Status failed = codec::ReopenArchiveAt(memberStart);
  for (;;) {
    if (ResumeAt(failed, memberStart, context.archiveFile) == Outcome::Quit) return Outcome::Quit;
    base::Text80 storedName;
    if (codec::ReadMemberName(codec::ReadArchiveByte, storedName)) return Outcome::Done;
    failed = codec::StreamIO().InputStatus;
    // The name was there before: an archive that now ends in front of it
    // has changed under the extraction.
    if (failed == platform::kOk) {
      console::MessageDialog(base::CompressedFileError, context.archiveFile.view());
      return Outcome::Quit;
    }
  }
}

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
MemberEnd ExtractMember(const base::Text80& target, const base::Text12& fileName, uint32_t memberStart,
                        const MemberContext& context) {
  bool ask = true;
  bool logged = false;
  bool declined = false;
  for (;;) {
    // A stored name that names no file (a bare directory, "..") is read
    // past without touching the disk, and so is a file the user declined
    // to overwrite, when the member is read again.
    Outcome opened = Outcome::Declined;
    if (fileName.empty() || declined) codec::StreamIO().DiscardOutput = true;
    else opened = OpenMemberOutput(target, fileName, ask);
    if (opened == Outcome::Quit) return MemberEnd::Quit;
    declined = opened == Outcome::Declined;
    const bool writing = opened == Outcome::Done;
    if (writing) NoteWriting(target.view());
    if (writing && !logged) LogLine(kCaptionExtractedFile, {target.view()});
    logged = logged || writing;

    codec::StreamIO().OutputBytes = 0;
    codec::StreamIO().OutputCrc = 0;
    const int16_t decoded = DecodeMember(context);
    codec::CloseOutputFile();
    const platform::Status written = writing ? codec::StreamIO().OutputStatus : platform::kOk;
    // A member that differs from its check list is as damaged as a stream
    // the decoder refuses.
    const bool whole = decoded == codec::kLzwStreamComplete || decoded == codec::kLzwRoomNotPadding;
    const platform::Status readFailed = whole ? platform::kOk : codec::StreamIO().InputStatus;
    const bool sound = whole && (context.expected == nullptr || codec::OutputMatches(*context.expected));
    if (sound && written == platform::kOk) {
      if (writing) NoteWritten(target.view(), MadeKind::Extracted);
      return decoded == codec::kLzwRoomNotPadding ? MemberEnd::Unlisted : MemberEnd::Written;
    }

    if (writing) {
      platform::DosDelete(target.view());
      NoteRemoved(target.view());
    }
    if (readFailed != platform::kOk) {
      // The disk failed, not the stream: on retry the member is read again.
      if (console::MessageDialog(readFailed, context.archiveFile.view()) != console::AnswerRetry) return MemberEnd::Quit;
    } else if (!sound) {
      // A damaged stream leaves the archive's position unknown: there is
      // nothing to go on with, and the dialog offers only quitting.
      console::MessageDialog(base::CompressedFileError, fileName.view());
      return MemberEnd::Quit;
    } else if (console::MessageDialog(written, fileName.view()) != console::AnswerRetry) {
      return MemberEnd::Quit;
    }
    // The user has already allowed this file to be written (or it was not
    // there); its removed remains are not asked about again.
    ask = ask && !writing;
    if (ReturnToMember(memberStart, context) == Outcome::Quit) return MemberEnd::Quit;
  }
}

// Whether a member's name and offset are the ones the check list gives
// next (always, without a list).
bool MatchesList(const codec::ArchiveCheck& check, size_t index, std::string_view storedName) {
  if (!check.found) return true;
  if (index >= check.list.members.size()) return false;
  const codec::CheckEntry& entry = check.list.members[index];
  // The reader stands behind the name and its terminator.
  return entry.offset + storedName.size() + 1 == codec::ArchiveOffset() && storedName == entry.name;
}

// From behind member `index`'s name to the next name or the archive's end.
uint64_t StreamRoom(const codec::CheckList& list, size_t index) {
  const uint64_t next = index + 1 < list.members.size() ? list.members[index + 1].offset : list.archiveBytes;
  const uint64_t start = codec::ArchiveOffset();
  return next > start ? next - start : 0;
}

}  // namespace

ExtractResult ExtractArchive(std::string_view archivePath, std::string_view destinationDirectory,
                             const StatusField& field) {
  const base::Text80 archive(CollapseBackslashes(archivePath));
  base::Text80 destination(CollapseBackslashes(destinationDirectory));
  if (destination.empty() || destination.back() != '\\') destination.Append('\\');

  if (platform::Status status = codec::OpenArchive(archive.view()); status != platform::kOk) return {status, false};
  // A check list that is damaged or not this archive's is refused before
  // anything of the archive is written.
  codec::ArchiveCheck check;
  if (platform::Status status = codec::LoadArchiveCheck(archive.view(), check); status != platform::kOk) {
    codec::CloseArchive();
    return {status, false};
  }
  codec::StreamIO().CheckOutput = check.found;
  // The decoder's statuses are its own (negative); the dialog shows a
  // refused table as the program's out-of-memory code.
  if (codec::LzwInit(kCodeBits, codec::HeapGetBlock) != codec::kLzwReady) {
    codec::CloseArchive();
    return {base::OutOfMemory, false};
  }
  MemberContext context{base::Text12(base::SplitDosPath(archive.view()).FileName()), nullptr};
  ExtractResult result;
  size_t index = 0;
  for (;;) {
    const uint32_t memberStart = codec::ArchiveOffset();
    base::Text80 storedName;
    const bool named = codec::ReadMemberName(codec::ReadArchiveByte, storedName);
    if (!named && codec::StreamIO().InputStatus != platform::kOk) {
      result.quit = ResumeAt(codec::StreamIO().InputStatus, memberStart, context.archiveFile) == Outcome::Quit;
      if (result.quit) break;
      continue;
    }
    // The true end: where the list, if any, says the archive ends.
    if (!named && (!check.found || index == check.list.members.size())) break;
    if (!named || !MatchesList(check, index, storedName.view())) {
      console::MessageDialog(base::CompressedFileError, context.archiveFile.view());
      result.quit = true;
      break;
    }
    context.expected = check.found ? &check.list.members[index] : nullptr;
    context.streamRoom = check.found ? StreamRoom(check.list, index) : 0;
    const base::Text12 fileName = codec::MemberFileName(storedName.view());
    base::Text80 target = destination;
    target.Append(fileName.view());
    ShowStatusName(field, fileName.view());
    const MemberEnd end = ExtractMember(target, fileName, memberStart, context);
    if (end == MemberEnd::Unlisted) console::MessageDialog(base::CompressedFileError, context.archiveFile.view());
    if (end != MemberEnd::Written) {
      result.quit = true;
      break;
    }
    ++index;
  }
  codec::StreamIO().CheckOutput = false;
  codec::CloseArchive();
  codec::LzwRelease(codec::HeapFreeBlock);
  return result;
}

}  // namespace actions
