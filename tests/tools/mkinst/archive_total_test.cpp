// The total of an archive that mkinst list shows under its members: the
// member count and the bytes they unpack to, counted by decoding it whole.
#include <gtest/gtest.h>

#include "tests/support/mkinst_support.h"

namespace {

using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// The last line of `text`, without its newline.
std::string LastLine(const std::string& text) {
  // back() needs at least one character, so empty text is answered before it is looked at.
  if (text.empty()) return {};
  const size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
  // For "a\nbc\n", end is 4 and the search back from index 3 finds the newline at 1, so the result
  // is the two characters from index 2, "bc". Without an earlier newline the line starts at 0.
  const size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

struct Total {
  const char* what;
  std::vector<size_t> sizes;  // one member of each size
  const char* line;
};

TEST(ArchiveTotal, ListEndsWithTheMemberCountAndTheirBytes) {
  // The three cases cover the singular "1 file", a member of no bytes, and a sum of 1,000,000 +
  // 234,567 + 1 that needs two commas.
  const Total cases[] = {
      {"one member", {11}, "1 file, 11 bytes"},
      {"an empty member counts as a file", {1234, 0}, "2 files, 1,234 bytes"},
      {"digits grouped in threes", {1'000'000, 234'567, 1}, "3 files, 1,234,568 bytes"},
  };
  for (const Total& c : cases) {
    ScratchDir dir("mkinst-total");
    std::vector<std::string> args = {"pack", dir.File("T.ARC")};
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      const std::string file = dir.File("F" + std::to_string(i) + ".DAT");
      // File i is filled with the letter 'a' + i, so the members differ in content as well as in
      // size.
      WriteBinaryFile(file, std::string(c.sizes[i], static_cast<char>('a' + i)));
      args.push_back(file);
    }
    ASSERT_EQ(RunMkinst(args).exitStatus, 0) << c.what;
    auto list = RunMkinst({"list", dir.File("T.ARC")});
    EXPECT_EQ(list.exitStatus, 0) << c.what << ": " << list.stderrText;
    EXPECT_EQ(LastLine(list.stdoutText), c.line) << c.what;
  }
}

TEST(ArchiveTotal, ADamagedArchiveGetsNoTotal) {
  ScratchDir dir("mkinst-total");
  WriteBinaryFile(dir.File("A.TXT"), std::string(4000, 'a'));
  ASSERT_EQ(RunMkinst({"pack", dir.File("T.ARC"), dir.File("A.TXT")}).exitStatus, 0);
  std::string archive = testing_support::ReadBinaryFile(dir.File("T.ARC"));
  // Half the archive still holds the member's name but not the end of its stream, so decoding
  // fails partway.
  WriteBinaryFile(dir.File("CUT.ARC"), archive.substr(0, archive.size() / 2));
  auto list = RunMkinst({"list", dir.File("CUT.ARC")});
  EXPECT_EQ(list.exitStatus, 1);
  // "files," does not contain "file,", so the plural and the singular form of the total are each
  // searched for.
  EXPECT_EQ(list.stdoutText.find("files,"), std::string::npos) << list.stdoutText;
  EXPECT_EQ(list.stdoutText.find("file,"), std::string::npos) << list.stdoutText;
}

}  // namespace
