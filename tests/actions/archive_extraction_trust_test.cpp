// What an extraction makes of an archive's check list, and of a disk that
// fails while an archive is read or a pattern's directory is searched:
// a member that differs from its list is a damaged member (dialog 223, the
// file removed), a list that is damaged or another archive's is refused
// before anything is written, and a failed read or search brings the
// dialog for its code and, on retry, goes on from where it stood.
#include <functional>

#include "actions/activity_log.h"
#include "actions/archive_extraction.h"
#include "actions/file_batch.h"
#include "base/status_codes.h"
#include "codec/check_list.h"
#include "format/opcodes.h"
#include "platform/dos/fault_injection.h"
#include "tests/support/actions_fixture.h"

namespace {

using namespace actions_testing;
using platform::DosCall;

// An archive as PackArchive makes it, and the check list that describes it.
struct ListedArchive {
  std::string archive;
  codec::CheckList list;
  std::string ListText() const { return codec::FormatCheckList(list); }
};

ListedArchive PackListed(const std::vector<Member>& members) {
  ListedArchive packed;
  for (const Member& member : members) {
    const auto offset = static_cast<uint32_t>(packed.archive.size());
    packed.archive += PackArchive({member});
    const auto* bytes = reinterpret_cast<const uint8_t*>(member.content.data());
    packed.list.members.push_back(
        {member.name, offset, static_cast<uint32_t>(member.content.size()), codec::Crc32(0, bytes, member.content.size())});
  }
  packed.list.archiveBytes = static_cast<uint32_t>(packed.archive.size());
  return packed;
}

class ArchiveTrustTest : public ActionsTest {
 protected:
  void TearDown() override {
    platform::ClearFaults();
    ActionsTest::TearDown();
  }
  void Fresh() {
    fs::remove_all(HostPath("a"));
    fs::remove_all(HostPath("c"));
    fs::create_directories(HostPath("a"));
    fs::create_directories(HostPath("c/APP"));
  }
  // The keys end in this marker: when it is the next key, the dialogs have
  // taken every key before it.
  static constexpr char kMarker = '~';
  static void ExpectKeysTaken() { EXPECT_EQ(platform::ReadKey(), kMarker) << "no dialog took the keys"; }
  std::string CloseLog() const {
    actions::CloseActivityLog();
    return Read("c/INSTALL.LOG");
  }
  const std::vector<Member> members_ = {
      {"FIRST.TXT", "the first member"}, {"BIG.DAT", Incompressible(100000, 5)}, {"LAST.TXT", "the last member"}};
};

TEST_F(ArchiveTrustTest, ASoundListLetsEveryMemberThrough) {
  // Found as DOS finds names, whatever the case on the host.
  for (const char* listName : {"a/DISK.SUM", "a/disk.sum", "a/Disk.Sum"}) {
    SCOPED_TRACE(listName);
    Fresh();
    const ListedArchive packed = PackListed(members_);
    Write("a/DISK.ARC", packed.archive);
    Write(listName, packed.ListText());
    StartDrives();
    const actions::ExtractResult result = actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {});
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.quit);
    for (const Member& member : members_) EXPECT_EQ(Read("c/APP/" + member.name), member.content) << member.name;
  }
}

struct MemberDamage {
  std::string label;
  std::function<void(codec::CheckEntry&)> edit;  // what the list says instead
};

TEST_F(ArchiveTrustTest, AMemberThatDiffersFromItsListIsADamagedMember) {
  const MemberDamage cases[] = {
      {"another CRC", [](codec::CheckEntry& e) { e.crc ^= 1; }},
      {"one byte more", [](codec::CheckEntry& e) { e.size += 1; }},
      {"one byte less", [](codec::CheckEntry& e) { e.size -= 1; }},
  };
  for (const MemberDamage& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    ListedArchive packed = PackListed(members_);
    c.edit(packed.list.members[1]);
    Write("a/DISK.ARC", packed.archive);
    Write("a/DISK.SUM", packed.ListText());
    // Dialog 223 offers only quitting: ENTER is not taken.
    StartDrives("<Enter><Esc>~");
    actions::CreateActivityLog("C:\\INSTALL.LOG");
    const actions::ExtractResult result = actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {});
    EXPECT_TRUE(result.quit);
    ExpectKeysTaken();
    EXPECT_EQ(List("c/APP"), std::vector<std::string>{"FIRST.TXT"});
    EXPECT_EQ(platform::HeapUsedBytes(), 0u);
    EXPECT_EQ(CloseLog(),
              "Extracted file: C:\\APP\\FIRST.TXT\r\n"
              "Extracted file: C:\\APP\\BIG.DAT\r\n");
  }
}

TEST_F(ArchiveTrustTest, TheDialogNamesTheDamagedMember) {
  Fresh();
  ListedArchive packed = PackListed(members_);
  packed.list.members[1].crc ^= 0x80000000u;
  Write("a/DISK.ARC", packed.archive);
  Write("a/DISK.SUM", packed.ListText());
  ImageBuilder b;
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\APP"});
  b.Add(format::op::BatchExtract, {}, {"A:\\DISK.ARC"});
  b.Add(format::op::BatchEnd);
  b.Add(format::op::End);
  const RunResult run = RunChild(b, "");
  EXPECT_EQ(DialogTitle(run.dump), "Compressed file error BIG.DAT");
  EXPECT_EQ(DialogCode(run.dump), "223");
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{"FIRST.TXT"});
}

struct ListMismatch {
  std::string label;
  std::function<void(ListedArchive&, std::string& listText)> edit;
};

TEST_F(ArchiveTrustTest, AListThatIsNotTheArchivesIsRefusedBeforeAnythingIsWritten) {
  const ListMismatch cases[] = {
      {"a member renamed", [](ListedArchive& p, std::string& t) {
         p.list.members[2].name = "LAST.DOC";
         t = p.ListText();
       }},
      {"the first member missing from the list", [](ListedArchive& p, std::string& t) {
         p.list.members.erase(p.list.members.begin());
         t = p.ListText();
       }},
      {"the list of a shorter archive", [](ListedArchive& p, std::string& t) {
         p.list.archiveBytes -= 1;
         t = p.ListText();
       }},
      {"the list of a longer archive", [](ListedArchive& p, std::string& t) {
         p.list.archiveBytes += 1;
         t = p.ListText();
       }},
      {"an offset one byte off", [](ListedArchive& p, std::string& t) {
         p.list.members[1].offset += 1;
         t = p.ListText();
       }},
      {"a flipped byte in the list", [](ListedArchive&, std::string& t) { t[t.find("FIRST")] = 'G'; }},
      {"a list cut short", [](ListedArchive&, std::string& t) { t.resize(t.size() / 2); }},
      {"an empty list", [](ListedArchive&, std::string& t) { t.clear(); }},
      {"the archive grown by a member", [](ListedArchive& p, std::string& t) {
         t = p.ListText();
         p.archive += PackArchive({{"MORE.TXT", "one more"}});
       }},
  };
  for (const ListMismatch& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    ListedArchive packed = PackListed(members_);
    std::string text;
    c.edit(packed, text);
    Write("a/DISK.ARC", packed.archive);
    Write("a/DISK.SUM", text);
    StartDrives();
    const actions::ExtractResult result = actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {});
    EXPECT_EQ(result.status, base::CompressedFileError);
    EXPECT_FALSE(result.quit);
    EXPECT_EQ(List("c/APP"), std::vector<std::string>{});
    EXPECT_EQ(platform::HeapUsedBytes(), 0u);
  }
}

// Without the packed streams' lengths a list cannot show, before the
// streams are decoded, that no member stands between two of its own or
// after its last one: such a member is refused when it is reached, before
// anything of it is written.
TEST_F(ArchiveTrustTest, AMemberTheListLacksIsRefusedWhenReached) {
  const struct {
    const char* label;
    size_t dropped;
    std::vector<std::string> written;
  } cases[] = {{"in the middle", 1, {"FIRST.TXT"}}, {"at the end", 2, {"BIG.DAT", "FIRST.TXT"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    ListedArchive packed = PackListed(members_);
    packed.list.members.erase(packed.list.members.begin() + static_cast<long>(c.dropped));
    Write("a/DISK.ARC", packed.archive);
    Write("a/DISK.SUM", packed.ListText());
    StartDrives("<Enter><Esc>~");
    EXPECT_TRUE(actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).quit);
    ExpectKeysTaken();
    EXPECT_EQ(List("c/APP"), c.written);
    for (const std::string& name : c.written) EXPECT_FALSE(Read("c/APP/" + name).empty());
  }
}

struct ReadFault {
  std::string label;
  DosCall call;
  uint32_t nthUse;
  platform::Status status;
};

void PrintTo(const ReadFault& c, std::ostream* out) { *out << c.label; }
std::string CaseName(const testing::TestParamInfo<ReadFault>& info) { return info.param.label; }

class ArchiveReadRetry : public ArchiveTrustTest, public testing::WithParamInterface<ReadFault> {};

// Each retry offered by its dialog, with and without a check list: the
// archive is read on from the member it stood in, every member ends whole
// and is logged once.
TEST_P(ArchiveReadRetry, GoesOnFromWhereTheArchiveStood) {
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "with a check list" : "without a check list");
    Fresh();
    const ListedArchive packed = PackListed(members_);
    Write("a/DISK.ARC", packed.archive);
    if (listed) Write("a/DISK.SUM", packed.ListText());
    StartDrives("<Enter>~");
    actions::CreateActivityLog("C:\\INSTALL.LOG");
    platform::InjectFault(GetParam().call, GetParam().nthUse, GetParam().status);
    const actions::Outcome outcome = actions::ExtractInto("A:\\DISK.ARC", "C:\\APP", {});
    EXPECT_EQ(outcome, actions::Outcome::Done);
    ExpectKeysTaken();
    for (const Member& member : members_) EXPECT_EQ(Read("c/APP/" + member.name), member.content) << member.name;
    EXPECT_EQ(CloseLog(),
              "Extracted file: C:\\APP\\FIRST.TXT\r\n"
              "Extracted file: C:\\APP\\BIG.DAT\r\n"
              "Extracted file: C:\\APP\\LAST.TXT\r\n");
    platform::ClearFaults();
  }
}

// The list, when there is one, is read first (one read of a short file and
// one that finds its end) and then held against the archive.
INSTANTIATE_TEST_SUITE_P(Faults, ArchiveReadRetry,
                         testing::Values(ReadFault{"DataErrorOnTheFirstRead", DosCall::Read, 1, 154},
                                         ReadFault{"NotReadyInsideTheLargeMember", DosCall::Read, 12, 152},
                                         ReadFault{"DataErrorLateInTheLargeMember", DosCall::Read, 40, 154},
                                         ReadFault{"SectorNotFoundInsideTheLargeMember", DosCall::Read, 25, 158}),
                         CaseName);

TEST_F(ArchiveTrustTest, AnArchiveThatCannotBeOpenedAgainIsAskedAboutToo) {
  Fresh();
  Write("a/DISK.ARC", PackArchive(members_));
  StartDrives("<Enter><Enter>~");
  platform::InjectFault(DosCall::Read, 12, platform::kDriveNotReady);
  // Opens: the archive, its list (not there), the probes of FIRST.TXT and
  // BIG.DAT; the fifth is the archive's, after the read failed.
  platform::InjectFault(DosCall::Open, 5, platform::kDriveNotReady);
  EXPECT_FALSE(actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).quit);
  ExpectKeysTaken();
  for (const Member& member : members_) EXPECT_EQ(Read("c/APP/" + member.name), member.content) << member.name;
}

TEST_F(ArchiveTrustTest, AReadErrorWhoseDialogOnlyQuitsEndsTheExtraction) {
  Fresh();
  Write("a/DISK.ARC", PackArchive(members_));
  // Access denied offers only quitting: ENTER is not taken.
  StartDrives("<Enter><Esc>~");
  platform::InjectFault(DosCall::Read, 12, platform::kAccessDenied);
  EXPECT_TRUE(actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).quit);
  ExpectKeysTaken();
  // The member being written when the read failed is removed.
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{"FIRST.TXT"});
  EXPECT_EQ(platform::HeapUsedBytes(), 0u);
}

TEST_F(ArchiveTrustTest, AReadErrorIsShownWithTheArchivesName) {
  Fresh();
  Write("a/DISK.ARC", PackArchive(members_));
  ImageBuilder b;
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\APP"});
  b.Add(format::op::BatchExtract, {}, {"A:\\DISK.ARC"});
  b.Add(format::op::BatchEnd);
  b.Add(format::op::End);
  const RunResult run = RunChild(b, "", {"--fault", "read:12:154"});
  EXPECT_EQ(DialogTitle(run.dump), "Disk Error");
  EXPECT_EQ(DialogCode(run.dump), "154");
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{"FIRST.TXT"});
}

class SearchRetry : public ArchiveTrustTest, public testing::WithParamInterface<ReadFault> {};

TEST_P(SearchRetry, GoesOnFromTheEntryTheSearchStoodAt) {
  Fresh();
  const std::vector<std::string> names = {"A.DAT", "B.DAT", "C.DAT", "D.DAT"};
  for (const std::string& name : names) Write("a/" + name, "content of " + name);
  StartDrives("<Enter>~");
  platform::InjectFault(GetParam().call, GetParam().nthUse, GetParam().status);
  EXPECT_EQ(actions::CopyFiles("A:\\*.DAT", "C:\\APP", {}), actions::Outcome::Done);
  ExpectKeysTaken();
  EXPECT_EQ(List("c/APP"), names);
  for (const std::string& name : names) EXPECT_EQ(Read("c/APP/" + name), "content of " + name);
}

INSTANTIATE_TEST_SUITE_P(Faults, SearchRetry,
                         testing::Values(ReadFault{"NotReadyOnTheFirstSearch", DosCall::FindFirst, 1, 152},
                                         ReadFault{"NotReadyOnTheSecondEntry", DosCall::FindNext, 1, 152},
                                         ReadFault{"DataErrorOnTheLastEntry", DosCall::FindNext, 3, 154},
                                         ReadFault{"NotReadyAtTheEnd", DosCall::FindNext, 4, 152}),
                         CaseName);

TEST_F(ArchiveTrustTest, ASearchErrorWhoseDialogOnlyQuitsEndsTheCopy) {
  Fresh();
  for (const char* name : {"a/A.DAT", "a/B.DAT", "a/C.DAT"}) Write(name, "x");
  StartDrives("<Enter><Esc>~");
  platform::InjectFault(DosCall::FindNext, 1, platform::kAccessDenied);
  EXPECT_EQ(actions::CopyFiles("A:\\*.DAT", "C:\\APP", {}), actions::Outcome::Quit);
  ExpectKeysTaken();
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{"A.DAT"});
}

TEST_F(ArchiveTrustTest, NoMatchAndNoDirectoryStillCopyNothingInSilence) {
  Fresh();
  StartDrives("~");
  EXPECT_EQ(actions::CopyFiles("A:\\*.DAT", "C:\\APP", {}), actions::Outcome::Done);
  EXPECT_EQ(actions::CopyFiles("A:\\NOWHERE\\*.DAT", "C:\\APP", {}), actions::Outcome::Done);
  EXPECT_EQ(platform::ReadKey(), kMarker) << "a dialog was shown";
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{});
}

}  // namespace
