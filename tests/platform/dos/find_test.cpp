// The directory search: wildcards, attribute masks, 8.3 visibility and the
// volume label.
#include <gtest/gtest.h>

#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

using platform::SearchRec;

// Runs the DOS directory search over a drive filled with awkward host names and compares what it
// lists, in order, with what a DOS program should see. SetUp creates the entries and then starts
// the host with volume labels, so a test starts it again only to change the options. Search joins
// the first and next calls into one list; tests that care about a status, size or stamp use the
// SearchRec directly, which carries the position from one call to the next.
class DosFindTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Write("c/README.TXT", "hello");
    Write("c/lower.txt", "");
    Write("c/Mixed.Txt", "");
    Write("c/NOEXT", "");
    Write("c/RO.TXT", "");
    MakeReadOnly("c/RO.TXT");
    // This name does not fit 8.3, and it is left out of the listings rather than shortened; the
    // same goes for .hidden and the name with a space.
    Write("c/verylongname.text", "");
    Write("c/.hidden", "");
    Write("c/two words.txt", "");
    Write("c/dup.txt", "lower twin");
    Write("c/DUP.TXT", "upper twin");
    Write("c/GAMES/INNER.DAT", "");
    Write("outside/secret.txt", "");
    // A link that leads out of the drive is not listed, while the one below, which stays inside,
    // appears as an ordinary file.
    fs::create_symlink("../outside/secret.txt", HostPath("c/SECRET.LNK"));
    fs::create_symlink("README.TXT", HostPath("c/INSIDE.LNK"));
    // Labels are put in upper case and split like a file name after eight characters: installdisk
    // becomes INSTALLD.ISK, and MY DISK is short enough to stay whole.
    Start({"--label", "C=installdisk", "--label", "D=MY DISK"});
  }

  // Every entry the search gives, as NAME/attribute.
  static std::vector<std::string> Search(std::string_view pattern, uint8_t mask) {
    std::vector<std::string> found;
    SearchRec rec;
    // Any status other than 0 ends the loop, so an empty list may mean no match or an error.
    for (platform::Status status = platform::DosFindFirst(pattern, mask, rec); status == 0;
         status = platform::DosFindNext(rec))
      found.push_back(rec.name + "/" + std::to_string(rec.attribute));
    return found;
  }
};

using Names = std::vector<std::string>;

TEST_F(DosFindTest, PatternsAndMasksSelectEntries) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    Names expected;
  };
  // Attributes add up: 32 archive, 16 directory, 8 label, 1 read-only. Read-only files are listed
  // even with mask 0, directories need 0x10, and 0x08 alone gives just the label, which otherwise
  // comes first.
  const Case cases[] = {
      {"C:\\*.*", 0x00,
       {"DUP.TXT/32", "INSIDE.LNK/32", "LOWER.TXT/32", "MIXED.TXT/32", "NOEXT/32", "README.TXT/32", "RO.TXT/33"}},
      {"C:\\*.*", 0x10,
       {"DUP.TXT/32", "GAMES/16", "INSIDE.LNK/32", "LOWER.TXT/32", "MIXED.TXT/32", "NOEXT/32", "README.TXT/32",
        "RO.TXT/33"}},
      {"C:\\*.*", 0x3F,
       {"INSTALLD.ISK/8", "DUP.TXT/32", "GAMES/16", "INSIDE.LNK/32", "LOWER.TXT/32", "MIXED.TXT/32", "NOEXT/32",
        "README.TXT/32", "RO.TXT/33"}},
      {"C:\\*.*", 0x08, {"INSTALLD.ISK/8"}},
      {"C:\\*", 0x10, {"GAMES/16", "NOEXT/32"}},
      {"c:\\*.txt", 0x00, {"DUP.TXT/32", "LOWER.TXT/32", "MIXED.TXT/32", "README.TXT/32", "RO.TXT/33"}},
      {"C:\\R*.T?T", 0x00, {"README.TXT/32", "RO.TXT/33"}},
      {"C:\\README.TXT", 0x00, {"README.TXT/32"}},
      {"C:\\GAMES\\*.*", 0x3F, {"INNER.DAT/32"}},
      {"GAMES\\*.*", 0x00, {"INNER.DAT/32"}},
      {"D:\\*.*", 0x08, {"MY DISK/8"}},
      {"D:\\*.*", 0x00, {}},
      {"C:\\*.XYZ", 0x3F, {}},
      {"C:\\", 0x3F, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Search(c.pattern, c.mask), c.expected) << c.pattern << " " << int(c.mask);
}

TEST_F(DosFindTest, FailuresGiveTheirStatus) {
  SearchRec rec;
  EXPECT_EQ(platform::DosFindFirst("C:\\*.XYZ", 0x3F, rec), platform::kNoMoreFiles);
  EXPECT_EQ(platform::DosFindFirst("C:\\NOPE\\*.*", 0x3F, rec), platform::kPathNotFound);
  EXPECT_EQ(platform::DosFindFirst("Q:\\*.*", 0x3F, rec), platform::kInvalidDrive);
  ASSERT_EQ(platform::DosFindFirst("C:\\README.TXT", 0, rec), 0);
  EXPECT_EQ(platform::DosFindNext(rec), platform::kNoMoreFiles);
  // Asking again after the end must repeat the same answer and not start over.
  EXPECT_EQ(platform::DosFindNext(rec), platform::kNoMoreFiles);
}

TEST_F(DosFindTest, EntriesCarrySizeAndStamp) {
  SearchRec rec;
  ASSERT_EQ(platform::DosFindFirst("C:\\README.TXT", 0, rec), 0);
  EXPECT_EQ(rec.size, 5u);
  platform::DosFile file;
  ASSERT_EQ(platform::DosOpenRead("C:\\README.TXT", file), 0);
  uint32_t stamp = 0;
  EXPECT_EQ(platform::DosGetFileTime(file, stamp), 0);
  platform::DosClose(file);
  EXPECT_EQ(rec.stamp, stamp);
}

TEST_F(DosFindTest, TwinsThatDifferInCaseAppearOnceAsTheOneThatOpens) {
  EXPECT_EQ(Search("C:\\DUP.*", 0x3F), Names{"DUP.TXT/32"});
  platform::DosFile file;
  // Both twins are ten bytes long, so only their contents tell which one was opened.
  ASSERT_EQ(platform::DosOpenRead("C:\\dup.txt", file), 0);
  char buffer[16];
  uint16_t got = 0;
  platform::DosRead(file, buffer, sizeof buffer, got);
  platform::DosClose(file);
  EXPECT_EQ(std::string(buffer, got), "upper twin");
}

TEST_F(DosFindTest, NoLabelMeansNoLabelEntry) {
  // Starting again without --label drops the labels given in SetUp.
  Start();
  EXPECT_EQ(Search("C:\\*.*", 0x08), Names{});
}

}  // namespace
