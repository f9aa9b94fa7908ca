// Archive members: reading the name in front of a member, the file a stored
// name extracts to, and archives of several members written and read back.
#include <gtest/gtest.h>

#include "codec/archive_member.h"
#include "codec/lzw_codec.h"
#include "tests/support/codec_fixture.h"
#include "tests/support/case_names.h"

using namespace base;
using namespace codec;

namespace {

using codec_testing::Bytes;

// Tests the archive layout in which each member is a name, a zero byte and an LZW stream, one
// member straight after another. ReadMemberName and LzwDecode take turns on a single byte source,
// so each must leave it exactly where the other starts. MemberFileName then reduces a stored name
// to the bare DOS file name to be created. The decoder's tables have to be set up by LzwInit
// before a stream is decoded and given back by LzwRelease afterwards.
Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct NameCase {
  std::string_view bytes;
  bool found;
  std::string_view name;
  size_t consumed;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of NameCase. The case
// bytes contain zeros and go through Printable before they reach a failure message.
void PrintTo(const NameCase& c, std::ostream* os) { *os << testing_support::Printable(c.bytes); }

class ReadMemberNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReadMemberNameTest, ReadsTheName) {
  const NameCase& c = GetParam();
  const Bytes bytes = FromText(c.bytes);
  SpanByteSource source(bytes);
  // The old text shows whether a successful read replaces the name: the case of three zeros must
  // leave it empty, not stale.
  base::Text80 name("stale");
  EXPECT_EQ(ReadMemberName(source, name), c.found);
  if (c.found) {
    EXPECT_EQ(name.view(), c.name);
    // The count includes the zero that ends the name: README.TXT takes 10 + 1 = 11 bytes, and 0x20
    // stays unread as the first byte of the stream.
    EXPECT_EQ(source.Position(), c.consumed);
  }
}

using namespace std::string_view_literals;
// The sv suffix keeps the zero bytes inside the literals; converted from a plain character
// pointer, the text would end at the first of them.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadMemberNameTest,
    ::testing::Values(NameCase{"README.TXT\0\x20"sv, true, "README.TXT", 11},
                      NameCase{"\0A.B\0"sv, true, "A.B", 5},           // the stream's zero byte
                      NameCase{"\0\0A.B\0"sv, true, "A.B", 6},         // and one more
                      NameCase{"\0\0\0"sv, true, "", 3},               // three give an empty name
                      NameCase{""sv, false, "", 0},                    // the end of the archive
                      NameCase{"\0"sv, false, "", 0},
                      NameCase{"PARTIAL"sv, false, "", 0},             // cut off by the end
                      NameCase{"SUB\\X.DAT\0"sv, true, "SUB\\X.DAT", 10}),
    [](const auto& c) { return testing_support::CaseName(c.index, c.param.bytes); });

// Name bytes past the eightieth are dropped but still consumed, 100 letters and the zero making
// 101. Stopping at 80 would leave the rest of the name to be decoded as stream data.
TEST(ReadMemberNameTest, KeepsEightyBytesOfALongName) {
  Bytes bytes(100, 'N');
  bytes.push_back(0);
  SpanByteSource source(bytes);
  base::Text80 name;
  EXPECT_TRUE(ReadMemberName(source, name));
  EXPECT_EQ(name.view(), std::string(80, 'N'));
  EXPECT_EQ(source.Position(), 101u);
}

struct FileNameCase {
  std::string_view stored;
  std::string_view fileName;
};

void PrintTo(const FileNameCase& c, std::ostream* os) { *os << testing_support::Printable(c.stored); }

class MemberFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(MemberFileNameTest, Maps) { EXPECT_EQ(MemberFileName(GetParam().stored).view(), GetParam().fileName); }

INSTANTIATE_TEST_SUITE_P(Names, MemberFileNameTest,
                         ::testing::Values(FileNameCase{"README.TXT", "README.TXT"},
                                           FileNameCase{"SUB\\README.TXT", "README.TXT"},
                                           FileNameCase{"A:\\X\\Y\\Z.COM", "Z.COM"},
                                           FileNameCase{"C:SETUP.EXE", "SETUP.EXE"},
                                           FileNameCase{"VERYLONGNAME.TEXT", "VERYLONG.TEX"},
                                           FileNameCase{"NOEXT", "NOEXT"},
                                           FileNameCase{"TWO.DOTS.X", "TWO.DOT"},
                                           FileNameCase{"DIR\\", ""},
                                           FileNameCase{"unix/path.txt", "path.txt"},
                                           FileNameCase{"..\\..\\AUTOEXEC.BAT", "AUTOEXEC.BAT"},
                                           FileNameCase{"../X", "X"},
                                           FileNameCase{"/tmp/ABS", "ABS"},
                                           FileNameCase{"..", ""},
                                           FileNameCase{".PROFILE", ""}),
    [](const auto& c) { return testing_support::CaseName(c.index, c.param.stored); });

class ArchiveTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so nothing is decoded without
  // tables.
  void SetUp() override { ASSERT_EQ(LzwInit(14, codec_testing::RecordingAllocate), kLzwReady); }
  void TearDown() override { LzwRelease(codec_testing::RecordingRelease); }
};

TEST_F(ArchiveTest, MembersWithAndWithoutTheTrailingZeroReadBack) {
  struct Member {
    std::string name;
    Bytes content;
  };
  // ABABABA ends inside a byte; seven different letters end on a byte
  // boundary and are followed by the zero byte.
  const std::vector<Member> members = {
      {"AB.TXT", FromText("ABABABA")},       {"LETTERS.TXT", FromText("ABCDEFG")},
      {"EMPTY", {}},                         {"TEXT.DOC", codec_testing::Text(20000)},
      {"RANDOM.BIN", codec_testing::Random(9000)}, {"LAST.TXT", FromText("ABABABA")},
  };
  Bytes archive;
  // One producer writes all six members, so nothing from one stream may carry over into the next.
  LzwProducer producer;
  for (const Member& member : members)
    WriteArchiveMember(producer, member.name, SpanByteSource(member.content), VectorByteSink(archive));
  // The first member's bytes as the format's worked example has them.
  EXPECT_EQ(Bytes(archive.begin(), archive.begin() + 13),
            Bytes({'A', 'B', '.', 'T', 'X', 'T', 0, 0x20, 0x90, 0xA0, 0x70, 0x58, 0x00}));
  // The name with its zero takes 7 bytes and the stream 6, so the second name starts at index 13
  // with no extra zero between them.
  EXPECT_EQ(archive[13], 'L');

  // This source is not reset between members: each name is read from where the decoder stopped.
  SpanByteSource source(archive);
  base::Text80 name;
  for (const Member& member : members) {
    ASSERT_TRUE(ReadMemberName(source, name));
    EXPECT_EQ(name.view(), member.name);
    Bytes content;
    EXPECT_EQ(LzwDecode(source, VectorByteSink(content)), kLzwStreamComplete);
    EXPECT_EQ(content, member.content) << member.name;
  }
  // The end of the archive shows itself as a name that cannot be read; there is no member count to
  // go by.
  EXPECT_FALSE(ReadMemberName(source, name));
  EXPECT_EQ(source.Position(), archive.size());
}

}  // namespace
