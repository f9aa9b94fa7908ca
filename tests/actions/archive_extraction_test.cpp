// ExtractArchive on archives packed in memory: names and where members
// land, the zero bytes between members, the overwrite question, the log
// line of each file written and the status field.
#include "actions/activity_log.h"
#include "actions/archive_extraction.h"
#include "tests/support/actions_fixture.h"

namespace {

using namespace actions_testing;
using actions::ExtractArchive;
using actions::StatusField;

class ExtractionTest : public ActionsTest {};

struct NamingCase {
  std::string label;
  // As packed, with drive, directories and overlong parts still in it.
  std::string storedName;
  std::string destination;
  std::string hostFile;  // where the member must land, relative to the root
};

// Only the last component of a stored name counts, cut to eight characters and three:
// VERYLONGNAME.TEXT becomes VERYLONG.TEX, and ..\..\EVIL.BAT keeps just EVIL.BAT. Doubled
// backslashes in the destination count as one, so that case ends in C:\APP\X.
TEST_F(ExtractionTest, MembersLandDirectlyInTheDestinationUnderTheirDosNames) {
  const NamingCase cases[] = {
      {"plain", "README.TXT", "C:\\APP", "c/APP/README.TXT"},
      {"directory part dropped", "SUB\\README.TXT", "C:\\APP", "c/APP/README.TXT"},
      {"slash directory dropped", "SUB/DEEP/README.TXT", "C:\\APP", "c/APP/README.TXT"},
      {"drive dropped", "A:SETUP.EXE", "C:\\APP", "c/APP/SETUP.EXE"},
      {"base and extension cut", "VERYLONGNAME.TEXT", "C:\\APP", "c/APP/VERYLONG.TEX"},
      {"no extension", "MAKEFILE", "C:\\APP", "c/APP/MAKEFILE"},
      {"destination ending in a backslash", "README.TXT", "C:\\APP\\", "c/APP/README.TXT"},
      {"doubled backslashes", "README.TXT", "C:\\\\APP\\\\\\\\X", "c/APP/X/README.TXT"},
      {"climbing out confined", "..\\..\\EVIL.BAT", "C:\\APP", "c/APP/EVIL.BAT"},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Several cases land on the same c/APP/README.TXT. Without a new tree the next one would meet
    // the overwrite question, and no keys are given here to answer it.
    fs::remove_all(HostPath("c"));
    // X is there for the doubled backslashes case; the others leave it empty.
    fs::create_directories(HostPath("c/APP/X"));
    Write("a/DISK.ARC", PackArchive({{c.storedName, "content of " + c.label}}));
    StartDrives();
    const actions::ExtractResult result = ExtractArchive("A:\\DISK.ARC", c.destination, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.quit);
    EXPECT_EQ(Read(c.hostFile), "content of " + c.label);
  }
}

// Both layouts must give the same three files. TWO.DAT has no content, yet its file must still be
// created, and the name behind it must still be found.
TEST_F(ExtractionTest, ZeroBytesBetweenMembersAndAtTheEnd) {
  const std::vector<Member> members = {
      {"ONE.TXT", "first member, some text to make a stream"}, {"TWO.DAT", ""}, {"THREE.BIN", Incompressible(5000)}};
  for (bool padded : {false, true}) {
    SCOPED_TRACE(padded ? "one 00 after each stream" : "next name right after the stream");
    fs::remove_all(HostPath("c/APP"));
    fs::create_directories(HostPath("c/APP"));
    // Leading zero bytes in front of the first name are passed over too.
    Write("a/DISK.ARC", std::string(padded ? 2 : 1, '\0') + PackArchive(members, padded));
    StartDrives();
    EXPECT_EQ(ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).status, 0);
    // The listing is in name order, not archive order: THREE.BIN is packed last but stands second.
    EXPECT_EQ(List("c/APP"), (std::vector<std::string>{"ONE.TXT", "THREE.BIN", "TWO.DAT"}));
    for (const Member& member : members) EXPECT_EQ(Read("c/APP/" + member.name), member.content) << member.name;
  }
}

// An archive that ends between members or inside a name is simply finished: status 0, no file for
// the cut name, and the members before it kept. An end inside a stream is different and counts as
// a damaged member.
TEST_F(ExtractionTest, EmptyArchivesAndCutNamesGiveStatusZero) {
  fs::create_directories(HostPath("c/APP"));
  // KEEP.TXT takes eight bytes and its closing zero a ninth, so whole from byte 9 on is the bare
  // stream. The empty name case puts that stream behind three zero bytes, then a complete member,
  // which comes out only if the nameless stream is decoded to its exact end.
  const std::string whole = PackArchive({{"KEEP.TXT", "kept"}});
  const struct {
    std::string label;
    std::string archive;
    // What c/APP must hold afterwards, and nothing else.
    std::vector<std::string> files;
  } cases[] = {
      {"zero bytes", "", {}},
      {"only zero bytes", std::string(2, '\0'), {}},
      {"end inside the first name", "HALFNA", {}},
      {"end inside the second name", whole + "CUT.TX", {"KEEP.TXT"}},
      // Three zero bytes in a row give an empty name: that member names no
      // file and is read past.
      {"empty name", std::string(3, '\0') + std::string(whole.begin() + 9, whole.end()) + whole, {"KEEP.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Emptied for each case, or a KEEP.TXT left by an earlier one would bring up the overwrite
    // question.
    fs::remove_all(HostPath("c/APP"));
    fs::create_directories(HostPath("c/APP"));
    Write("a/DISK.ARC", c.archive);
    StartDrives();
    EXPECT_EQ(ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).status, 0);
    EXPECT_EQ(List("c/APP"), c.files);
  }
}

// The three paths fail at different depths: the file, its directory, the drive. Each must come
// back as its own code.
TEST_F(ExtractionTest, AnArchiveThatCannotBeOpenedGivesTheOpensCode) {
  StartDrives();
  EXPECT_EQ(ExtractArchive("A:\\MISSING.ARC", "C:\\", {}).status, platform::kFileNotFound);
  EXPECT_EQ(ExtractArchive("A:\\NODIR\\MISSING.ARC", "C:\\", {}).status, platform::kPathNotFound);
  EXPECT_EQ(ExtractArchive("Q:\\DISK.ARC", "C:\\", {}).status, platform::kInvalidDrive);
  // The decoder's tables went back each time.
  EXPECT_EQ(platform::HeapUsedBytes(), 0u);
}

// NEW.TXT stands between the others on purpose: it does not exist yet, so it must take no key. The
// keys run x (ignored), Y for ONE, Enter (ignored), N for TWO, y for THREE; a question about
// NEW.TXT would use up the y meant for THREE.
TEST_F(ExtractionTest, EachExistingFileIsAskedAboutOnItsOwn) {
  fs::create_directories(HostPath("c/APP"));
  Write("c/APP/ONE.TXT", "old one");
  Write("c/APP/TWO.TXT", "old two");
  Write("c/APP/THREE.TXT", "old three");
  Write("a/DISK.ARC", PackArchive({{"ONE.TXT", "new one"},
                                   {"TWO.TXT", "new two"},
                                   {"NEW.TXT", "brand new"},
                                   {"THREE.TXT", "new three"}}));
  // Y for ONE does not answer for TWO (N) or THREE (y); keys the dialog
  // does not take are ignored.
  StartDrives("xY<Enter>Ny");
  actions::CreateActivityLog("C:\\INSTALL.LOG");
  EXPECT_EQ(ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).status, 0);
  // Closed before the log is read, since its lines may wait in a buffer until then.
  actions::CloseActivityLog();
  EXPECT_EQ(Read("c/APP/ONE.TXT"), "new one");
  EXPECT_EQ(Read("c/APP/TWO.TXT"), "old two");
  EXPECT_EQ(Read("c/APP/NEW.TXT"), "brand new");
  EXPECT_EQ(Read("c/APP/THREE.TXT"), "new three");
  // No line for the member declined.
  EXPECT_EQ(Read("c/INSTALL.LOG"),
            "Extracted file: C:\\APP\\ONE.TXT\r\n"
            "Extracted file: C:\\APP\\NEW.TXT\r\n"
            "Extracted file: C:\\APP\\THREE.TXT\r\n");
}

TEST_F(ExtractionTest, TheStatusFieldShowsEachMemberOrNothing) {
  fs::create_directories(HostPath("c/APP"));
  Write("a/DISK.ARC", PackArchive({{"A_LONGER.NAM", "1"}, {"SUB\\B.TXT", "2"}}));
  StartDrives();
  // The screen is filled first so that even blanks written by mistake would differ from the
  // snapshot.
  screens_testing::FillDistinct();
  const screens_testing::Cells before = screens_testing::Snapshot();
  EXPECT_EQ(ExtractArchive("A:\\DISK.ARC", "C:\\APP", StatusField{0, 5, 14, 1}).status, 0);
  EXPECT_EQ(ExtractArchive("A:\\DISK.ARC", "D:\\", StatusField{5, 0, 14, 1}).status, 0);
  EXPECT_EQ(screens_testing::FirstDifference(before, screens_testing::Snapshot()), "");
  EXPECT_EQ(Read("c/APP/B.TXT"), "2");

  fs::remove_all(HostPath("c/APP"));
  fs::create_directories(HostPath("c/APP"));
  // A_LONGER.NAM fills all 12 cells, so the five letters of B.TXT show whether the other seven are
  // blanked between members.
  EXPECT_EQ(ExtractArchive("A:\\DISK.ARC", "C:\\APP", StatusField{30, 12, 14, 1}).status, 0);
  // The last member's name, over the blanked 12 cells, yellow on blue.
  EXPECT_EQ(screens_testing::TextAt(30, 12, 12), "B.TXT       ");
  // The background goes in the high four bits and the foreground in the low four: 1 * 16 + 14 =
  // 0x1E. The field covers columns 30 to 41, so column 42 must keep its own attribute.
  EXPECT_EQ(screens_testing::AttrAt(30, 12), 0x1E);
  EXPECT_EQ(screens_testing::AttrAt(41, 12), 0x1E);
  EXPECT_NE(screens_testing::AttrAt(42, 12), 0x1E);
}

}  // namespace
