// mkinst pack's check list and mkinst verify, run as an author runs them:
// the list stands beside the archive, verify agrees with a sound archive
// and names each member that does not, pieces that do not begin where the
// list says included.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codec/check_list.h"
#include "tests/support/codec_fixture.h"
#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

class MkinstVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    const codec_testing::Bytes text = codec_testing::Text(60000);
    text_.assign(text.begin(), text.end());
    WriteBinaryFile(dir_.File("one.txt"), text_);
    WriteBinaryFile(dir_.File("two.dat"), "the second member");
    auto pack = RunMkinst({"pack", dir_.File("disk1.arc"), dir_.File("one.txt"), dir_.File("two.dat")});
    ASSERT_EQ(pack.exitStatus, 0) << pack.stderrText;
  }
  std::string Archive() const { return ReadBinaryFile(dir_.File("disk1.arc")); }
  std::string List() const { return ReadBinaryFile(dir_.File("disk1.SUM")); }

  ScratchDir dir_{"mkinst-verify"};
  std::string text_;
};

TEST_F(MkinstVerify, PackWritesTheListBesideTheArchive) {
  codec::CheckList list;
  ASSERT_TRUE(codec::ParseCheckList(List(), list)) << List();
  ASSERT_EQ(list.members.size(), 2u);
  EXPECT_EQ(list.members[0].name, "ONE.TXT");
  EXPECT_EQ(list.members[0].offset, 0u);
  EXPECT_EQ(list.members[0].size, text_.size());
  EXPECT_EQ(list.members[0].crc, codec::Crc32(0, reinterpret_cast<const uint8_t*>(text_.data()), text_.size()));
  EXPECT_EQ(list.members[1].name, "TWO.DAT");
  // The second member's name stands at its offset.
  EXPECT_EQ(Archive().substr(list.members[1].offset, 8), std::string("TWO.DAT", 8));
  EXPECT_EQ(list.archiveBytes, Archive().size());
  auto verify = RunMkinst({"verify", dir_.File("disk1.arc")});
  EXPECT_EQ(verify.exitStatus, 0) << verify.stderrText;
  EXPECT_EQ(verify.stderrText, "");
}

TEST_F(MkinstVerify, PackingAgainReplacesAListWhoseNameDiffersOnlyInCase) {
  fs::rename(dir_.File("disk1.SUM"), dir_.File("DISK1.sum"));
  WriteBinaryFile(dir_.File("two.dat"), "changed");
  ASSERT_EQ(RunMkinst({"pack", dir_.File("disk1.arc"), dir_.File("one.txt"), dir_.File("two.dat")}).exitStatus, 0);
  EXPECT_FALSE(fs::exists(dir_.File("disk1.SUM")));
  EXPECT_EQ(RunMkinst({"verify", dir_.File("disk1.arc")}).exitStatus, 0);
}

struct VerifyCase {
  std::string label;
  std::function<void(std::string& archive, std::string& list)> damage;
  std::string line;  // what verify says, after "ARCHIVE: "
};

TEST_F(MkinstVerify, NamesEachMemberThatDisagrees) {
  const VerifyCase cases[] = {
      {"a flipped bit in a stream", [](std::string& a, std::string&) { a[a.size() / 3] ^= 0x01; }, ""},
      {"the list's CRC of a member",
       [](std::string&, std::string& l) {
         codec::CheckList list;
         codec::ParseCheckList(l, list);
         list.members[1].crc ^= 1;
         l = codec::FormatCheckList(list);
       },
       "TWO.DAT: its CRC differs from the check list's\n"},
      {"the list's size of a member",
       [](std::string&, std::string& l) {
         codec::CheckList list;
         codec::ParseCheckList(l, list);
         list.members[0].size += 1;
         l = codec::FormatCheckList(list);
       },
       "ONE.TXT: size 60000, the check list says 60001\n"},
      {"a damaged list", [](std::string&, std::string& l) { l[25] ^= 0x01; }, "the check list "},
      {"no list", [](std::string&, std::string& l) { l.clear(); }, "no check list"},
  };
  for (const VerifyCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string archive = Archive(), list = List();
    c.damage(archive, list);
    WriteBinaryFile(dir_.File("bad.arc"), archive);
    fs::remove(dir_.File("bad.SUM"));
    if (!list.empty()) WriteBinaryFile(dir_.File("bad.SUM"), list);
    auto verify = RunMkinst({"verify", dir_.File("disk1.arc"), dir_.File("bad.arc")});
    EXPECT_EQ(verify.exitStatus, 1);
    // The sound archive says nothing; the damaged one a line of its own.
    EXPECT_EQ(verify.stderrText.find(dir_.File("disk1.arc")), std::string::npos) << verify.stderrText;
    EXPECT_EQ(verify.stderrText.rfind(dir_.File("bad.arc") + ": ", 0), 0u) << verify.stderrText;
    EXPECT_NE(verify.stderrText.find(c.line), std::string::npos) << verify.stderrText;
  }
}

// A member of three pieces: verify holds the piece starts its list gives
// against the stream's ClearCodes, and a start moved by one bit either way
// is a member that disagrees; a list that leaves a start out (two pieces
// as one, a ClearCode inside) or all of them (one piece) agrees.
TEST_F(MkinstVerify, HoldsThePiecesAgainstTheList) {
  const codec_testing::Bytes text = codec_testing::Text(300000, 7);
  WriteBinaryFile(dir_.File("big.txt"), std::string(text.begin(), text.end()));
  ASSERT_EQ(RunMkinst({"pack", dir_.File("big.arc"), dir_.File("big.txt"), dir_.File("two.dat")}).exitStatus, 0);
  const std::string sound = ReadBinaryFile(dir_.File("big.SUM"));
  const struct {
    const char* label;
    std::function<void(std::vector<uint64_t>&)> edit;
    int status;
  } cases[] = {
      {"as packed", [](std::vector<uint64_t>&) {}, 0},
      {"a start one bit late", [](std::vector<uint64_t>& p) { p[1] += 1; }, 1},
      {"a start one bit early", [](std::vector<uint64_t>& p) { p[0] -= 1; }, 1},
      {"a start left out", [](std::vector<uint64_t>& p) { p.pop_back(); }, 0},
      {"no pieces", [](std::vector<uint64_t>& p) { p.clear(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    codec::CheckList list;
    ASSERT_TRUE(codec::ParseCheckList(sound, list)) << sound;
    ASSERT_EQ(list.members[0].pieces.size(), 2u);
    c.edit(list.members[0].pieces);
    WriteBinaryFile(dir_.File("big.SUM"), codec::FormatCheckList(list));
    auto verify = RunMkinst({"verify", dir_.File("big.arc")});
    EXPECT_EQ(verify.exitStatus, c.status) << verify.stderrText;
    const std::string said = dir_.File("big.arc") + ": BIG.TXT: a piece does not end where the check list's next begins\n";
    EXPECT_EQ(verify.stderrText.substr(0, said.size()), c.status == 0 ? "" : said);
  }
}

TEST_F(MkinstVerify, UsageError) { EXPECT_EQ(RunMkinst({"verify"}).exitStatus, 2); }

}  // namespace
