// An extraction from an archive whose check list gives where each member's
// pieces begin: the members come out whole, a failed read inside a piece is
// asked about and read again from the member's start, and a list whose
// pieces, size or CRC do not fit the member makes it a damaged member
// (dialog 223, its file removed, the members before it kept).
#include <sched.h>

#include "actions/activity_log.h"
#include "actions/archive_extraction.h"
#include "actions/file_batch.h"
#include "codec/check_list.h"
#include "codec/crc32.h"
#include "codec/lzw_pieces.h"
#include "format/opcodes.h"
#include "platform/dos/fault_injection.h"
#include "tests/support/actions_fixture.h"
#include "tests/support/codec_fixture.h"

namespace {

using namespace actions_testing;

struct PiecedArchive {
  std::string archive;
  codec::CheckList list;
};

// Members packed in pieces of the size the workers take, as the authoring
// tool packs them, each stream followed by a zero byte.
PiecedArchive PackPieced(const std::vector<Member>& members) {
  PiecedArchive packed;
  for (const Member& member : members) {
    const auto offset = static_cast<uint32_t>(packed.archive.size());
    const codec_testing::Bytes input(member.content.begin(), member.content.end());
    const codec_testing::PiecedStream pieced = codec_testing::EncodeInPieces(input, codec::kLzwPieceBytes);
    packed.archive += member.name;
    packed.archive += '\0';
    packed.archive.append(pieced.stream.begin(), pieced.stream.end());
    packed.archive += '\0';
    codec::CheckEntry entry{member.name, offset, static_cast<uint32_t>(input.size()),
                            codec::Crc32(0, input.data(), input.size())};
    entry.pieces = pieced.starts;
    packed.list.members.push_back(entry);
  }
  packed.list.archiveBytes = static_cast<uint32_t>(packed.archive.size());
  return packed;
}

class ArchivePiecesTest : public ActionsTest {
 protected:
  void TearDown() override {
    platform::ClearFaults();
    ActionsTest::TearDown();
  }
  void Fresh(const PiecedArchive& packed) {
    fs::remove_all(HostPath("a"));
    fs::remove_all(HostPath("c"));
    fs::create_directories(HostPath("a"));
    fs::create_directories(HostPath("c/APP"));
    Write("a/DISK.ARC", packed.archive);
    Write("a/DISK.SUM", codec::FormatCheckList(packed.list));
  }
  std::string CloseLog() const {
    actions::CloseActivityLog();
    return Read("c/INSTALL.LOG");
  }
  static std::string TextOf(size_t bytes) {
    const codec_testing::Bytes text = codec_testing::Text(bytes, 51);
    return std::string(text.begin(), text.end());
  }
  const std::vector<Member> members_ = {
      {"FIRST.TXT", TextOf(3 * codec::kLzwPieceBytes + 5000)},
      {"NOISE.DAT", Incompressible(2 * codec::kLzwPieceBytes + 77, 52)},
      {"LAST.TXT", "the last member"}};
};

TEST_F(ArchivePiecesTest, TheListsPiecesAreWhatTheArchiveHolds) {
  const PiecedArchive packed = PackPieced(members_);
  EXPECT_EQ(packed.list.members[0].pieces.size(), 3u);
  EXPECT_EQ(packed.list.members[1].pieces.size(), 2u);
  EXPECT_TRUE(packed.list.members[2].pieces.empty());
  codec::CheckList read;
  ASSERT_TRUE(codec::ParseCheckList(codec::FormatCheckList(packed.list), read));
  EXPECT_EQ(read.members[1].pieces, packed.list.members[1].pieces);
}

struct ReadCase {
  const char* label;
  uint32_t failingRead;  // 0: none
};

// Reads of the archive are 2,048 bytes each; the list is read first.
TEST_F(ArchivePiecesTest, MembersComeOutWholeAndAFailedReadIsReadAgain) {
  const PiecedArchive packed = PackPieced(members_);
  for (const ReadCase& c : {ReadCase{"no failed read", 0}, ReadCase{"inside the first piece", 20},
                            ReadCase{"inside a later piece", 300}, ReadCase{"inside the noise", 600}}) {
    SCOPED_TRACE(c.label);
    Fresh(packed);
    StartDrives(c.failingRead != 0 ? "<Enter>" : "");
    actions::CreateActivityLog("C:\\INSTALL.LOG");
    if (c.failingRead != 0) platform::InjectFault(platform::DosCall::Read, c.failingRead, 154);
    EXPECT_EQ(actions::ExtractInto("A:\\DISK.ARC", "C:\\APP", {}), actions::Outcome::Done);
    for (const Member& member : members_)
      EXPECT_TRUE(Read("c/APP/" + member.name) == member.content) << member.name;
    EXPECT_EQ(CloseLog(),
              "Extracted file: C:\\APP\\FIRST.TXT\r\n"
              "Extracted file: C:\\APP\\NOISE.DAT\r\n"
              "Extracted file: C:\\APP\\LAST.TXT\r\n");
    platform::ClearFaults();
  }
}

struct Damage {
  const char* label;
  void (*edit)(codec::CheckEntry&);
};

TEST_F(ArchivePiecesTest, AListThatDoesNotFitTheMembersPiecesMakesItADamagedMember) {
  for (const Damage& c : {Damage{"a piece start a bit late", [](codec::CheckEntry& e) { e.pieces[1] += 1; }},
                          Damage{"a piece start inside a piece",
                                 [](codec::CheckEntry& e) { e.pieces.insert(e.pieces.begin(), e.pieces[0] / 2); }},
                          Damage{"another CRC", [](codec::CheckEntry& e) { e.crc ^= 4; }},
                          Damage{"one byte less", [](codec::CheckEntry& e) { e.size -= 1; }}}) {
    SCOPED_TRACE(c.label);
    PiecedArchive packed = PackPieced(members_);
    c.edit(packed.list.members[1]);
    Fresh(packed);
    // Dialog 223 offers only quitting: ENTER is not taken.
    StartDrives("<Enter><Esc>~");
    actions::CreateActivityLog("C:\\INSTALL.LOG");
    EXPECT_TRUE(actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).quit);
    EXPECT_EQ(platform::ReadKey(), '~') << "no dialog took the keys";
    EXPECT_EQ(List("c/APP"), std::vector<std::string>{"FIRST.TXT"});
    EXPECT_TRUE(Read("c/APP/FIRST.TXT") == members_[0].content);
    EXPECT_EQ(platform::HeapUsedBytes(), 0u);
  }
}

// A program that may run on one processor only starts no thread: it
// decodes every piece and writes every piece itself, with the same result.
TEST_F(ArchivePiecesTest, OnOneProcessorTheMembersComeOutWholeToo) {
  const PiecedArchive packed = PackPieced(members_);
  Fresh(packed);
  ImageBuilder b;
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\APP"});
  b.Add(format::op::BatchExtract, {}, {"A:\\DISK.ARC"});
  b.Add(format::op::BatchEnd);
  b.Add(format::op::End);
  // The child takes the processors of the thread that starts it.
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const RunResult run = RunChild(b, "");
  sched_setaffinity(0, sizeof saved, &saved);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  for (const Member& member : members_) EXPECT_TRUE(Read("c/APP/" + member.name) == member.content) << member.name;
}

}  // namespace
