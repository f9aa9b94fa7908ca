// The check list's text: what the authoring tool writes reads back as it
// was, pieces and all, a list without pieces keeps the version-1 form, and
// every kind of damage to it is refused; the list's name beside an
// archive's DOS path.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codec/check_list.h"

namespace {

using codec::CheckList;

// Builds check lists, turns them into text with FormatCheckList and reads them back with
// ParseCheckList. The text is a header, a MEMBER line for each member, PIECE lines under the
// member they belong to, and an END line with the member count, the archive size and a CRC of
// everything before it. The damage cases start from the two small lists built here and mostly
// recompute that CRC after an edit, so that the parser has to find the fault itself.
// CheckListPathFor is tested apart from this.
CheckList TwoMembers() {
  CheckList list;
  list.members = {{"ONE.TXT", 0, 23102, 0xB59BB7D2u}, {"TWO.DAT", 12086, 5, 0x3610A686u}};
  list.archiveBytes = 12101;
  return list;
}

// ONE.TXT's stream runs from byte 8 to 12086 (bits 0..96623), TWO.DAT's
// from 12094 to 12101 (bits 0..55).
CheckList PiecedMembers() {
  CheckList list = TwoMembers();
  // Pieces are bit positions within the member's own stream. They must rise and lie between 1 and
  // the stream's last bit, here 96623.
  list.members[0].pieces = {1000, 2000};
  return list;
}

bool SameList(const CheckList& a, const CheckList& b) {
  // The member counts are compared before the loop, which uses the same index for both lists.
  if (a.archiveBytes != b.archiveBytes || a.members.size() != b.members.size()) return false;
  for (size_t i = 0; i < a.members.size(); ++i) {
    const auto &x = a.members[i], &y = b.members[i];
    if (x.name != y.name || x.offset != y.offset || x.size != y.size || x.crc != y.crc || x.pieces != y.pieces)
      return false;
  }
  return true;
}

TEST(CheckListText, ReadsBackWhatIsWritten) {
  CheckList odd;
  // The first name holds a blank, a percent sign, a control byte and a byte above 0x7F, which must
  // all survive the line format. The second member's offset is one below the archive size, the
  // highest that still lies inside the archive.
  odd.members = {{std::string("A B%\x01\xE9.X"), 0, 0, 0}, {"LAST", 4294967294u, 4294967295u, 0xFFFFFFFFu}};
  odd.archiveBytes = 4294967295u;
  CheckList edges = TwoMembers();
  // These are the outermost positions accepted: bit 1, since 0 is refused, and the last bit of
  // each stream, 96623 and 55.
  edges.members[0].pieces = {1, 96623};
  edges.members[1].pieces = {55};
  CheckList wide;
  // The name and its zero take 8 bytes, which leaves 4294967287 bytes of stream. Times 8 that is
  // 34359738296 bits, so the last one is number 34359738295, too large for 32-bit arithmetic.
  wide.members = {{"BIG.DAT", 0, 4294967295u, 0x12345678u, {8u << 20, 34359738295u}}};
  wide.archiveBytes = 4294967295u;
  const struct {
    const char* label;
    CheckList list;
  } cases[] = {{"two members", TwoMembers()},
               {"no member", CheckList{}},
               {"escaped names and largest numbers", odd},
               {"pieces in one member", PiecedMembers()},
               {"pieces at the first and last bits of their streams", edges},
               {"pieces past 32 bits", wide}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CheckList read;
    ASSERT_TRUE(codec::ParseCheckList(codec::FormatCheckList(c.list), read)) << codec::FormatCheckList(c.list);
    EXPECT_TRUE(SameList(read, c.list));
  }
}

TEST(CheckListText, IsTheDocumentedForm) {
  EXPECT_EQ(codec::FormatCheckList(TwoMembers()),
            "MKINST CHECK LIST 1\n"
            "MEMBER 0 23102 B59BB7D2 ONE.TXT\n"
            "MEMBER 12086 5 3610A686 TWO.DAT\n"
            "END 2 12101 " +
                [] {
                  // The CRC covers the text up to and including the newline before END, but
                  // nothing of the END line itself.
                  const std::string before =
                      "MKINST CHECK LIST 1\nMEMBER 0 23102 B59BB7D2 ONE.TXT\nMEMBER 12086 5 3610A686 TWO.DAT\n";
                  // Eight digits and the terminating zero that snprintf writes.
                  char hex[9];
                  std::snprintf(hex, sizeof hex, "%08X",
                                codec::Crc32(0, reinterpret_cast<const uint8_t*>(before.data()), before.size()));
                  return std::string(hex);
                }() +
                "\n");
}

// Gives the CRC as the END line carries it: eight upper-case hex digits with leading zeros kept.
std::string ListCrcOf(const std::string& before) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", codec::Crc32(0, reinterpret_cast<const uint8_t*>(before.data()), before.size()));
  return hex;
}

// One member with pieces is enough to change the header to version 2. TWO.DAT has none and its
// MEMBER line looks the same as in version 1.
TEST(CheckListText, PiecesMakeTheVersion2Form) {
  const std::string before =
      "MKINST CHECK LIST 2\n"
      "MEMBER 0 23102 B59BB7D2 ONE.TXT\n"
      "PIECE 1000\n"
      "PIECE 2000\n"
      "MEMBER 12086 5 3610A686 TWO.DAT\n";
  EXPECT_EQ(codec::FormatCheckList(PiecedMembers()), before + "END 2 12101 " + ListCrcOf(before) + "\n");
}

TEST(CheckListText, Crc32IsTheUsualOne) {
  const std::string check = "123456789";
  EXPECT_EQ(codec::Crc32(0, reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  // Taken in pieces, the same.
  const uint32_t first = codec::Crc32(0, reinterpret_cast<const uint8_t*>(check.data()), 4);
  // The result for the first 4 bytes is the start value for the other 5, so a long text can be
  // summed block by block.
  EXPECT_EQ(codec::Crc32(first, reinterpret_cast<const uint8_t*>(check.data()) + 4, 5), 0xCBF43926u);
}

// A list with its END line's CRC made right again after `edit`, so that only
// the damage the case names is there.
std::string Resealed(const std::function<void(std::string&)>& edit, const CheckList& list = TwoMembers()) {
  std::string text = codec::FormatCheckList(list);
  // The search runs from the back, so the same letters in an earlier line would not be taken for
  // the END line.
  const size_t end = text.rfind("END ");
  std::string body = text.substr(0, end);
  std::string endLine = text.substr(end);
  // Only the lines before END are open to the edit; the member count and archive size stay as they
  // were.
  edit(body);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", codec::Crc32(0, reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  // The line ends in eight CRC digits and a newline. For END 2 12101 it is 21 characters long, and
  // the digits start at 21 - 9 = 12.
  endLine.replace(endLine.size() - 9, 8, hex);
  return body + endLine;
}

// Changes the first occurrence only. The searched text must be present: otherwise find returns
// npos and replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(CheckListText, DamageIsRefused) {
  const std::string good = codec::FormatCheckList(TwoMembers());
  // The strings are captured by value, and the edited body gets a fresh CRC from Resealed.
  auto swap = [](const std::string& from, const std::string& to) {
    return Resealed([=](std::string& body) { body = Replaced(body, from, to); });
  };
  const std::string pieced = codec::FormatCheckList(PiecedMembers());
  auto swapPiece = [](const std::string& from, const std::string& to) {
    return Resealed([=](std::string& body) { body = Replaced(body, from, to); }, PiecedMembers());
  };
  // An edit within the END line needs no resealing, because the CRC does not cover that line. The
  // flipped digit and name byte are left unsealed on purpose, as the CRC is what must catch them.
  // Several cases sit one step past a limit: an archive size of 12086 equals the last offset, bit
  // 96624 follows the last bit 96623, and bit 56 follows 55. The escaped letter O is refused
  // although it decodes properly, so a name has a single written form.
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"header only", "MKINST CHECK LIST 1\n"},
      {"another version", Replaced(good, "LIST 1", "LIST 2")},
      {"cut before the END line", good.substr(0, good.rfind("END "))},
      {"cut inside the END line", good.substr(0, good.size() - 3)},
      {"no newline after END", good.substr(0, good.size() - 1)},
      {"a byte after the END line", good + "x"},
      {"a flipped digit (list CRC)", Replaced(good, "23102", "23103")},
      {"a flipped name byte (list CRC)", Replaced(good, "ONE.TXT", "ONE.TXU")},
      {"count too high", Replaced(good, "END 2", "END 3")},
      {"archive shorter than an offset", Replaced(good, "END 2 12101", "END 2 12086")},
      {"offsets not rising", swap("MEMBER 12086", "MEMBER 0")},
      {"first offset not 0", swap("MEMBER 0 ", "MEMBER 1 ")},
      {"a leading zero", swap("MEMBER 12086 5", "MEMBER 12086 05")},
      {"a sign", swap("MEMBER 12086 5", "MEMBER 12086 +5")},
      {"a number too large", swap("MEMBER 12086 5", "MEMBER 12086 4294967296")},
      {"lower-case CRC digits", swap("B59BB7D2", "b59bb7d2")},
      {"a short CRC", swap("B59BB7D2", "B59BB7D")},
      {"no name", swap(" ONE.TXT", "")},
      {"a blank after the name", swap("ONE.TXT", "ONE.TXT ")},
      {"a plain byte escaped", swap("ONE.TXT", "%4FNE.TXT")},
      {"a 00 byte escaped", swap("ONE.TXT", "ONE%00.TXT")},
      {"an escape cut short", swap("ONE.TXT", "ONE.TX%4")},
      {"a bare control byte", swap("ONE.TXT", "ONE\x01.TXT")},
      {"a CR before the newline", swap("ONE.TXT\n", "ONE.TXT\r\n")},
      {"an unknown line", swap("MEMBER 12086", "MEMBERS 12086")},
      {"version 3", Replaced(pieced, "LIST 2", "LIST 3")},
      {"PIECE lines in a version 1 list", swapPiece("LIST 2", "LIST 1")},
      {"a PIECE line before any MEMBER", swapPiece("LIST 2\n", "LIST 2\nPIECE 5\n")},
      {"a piece at bit 0", swapPiece("PIECE 1000", "PIECE 0")},
      {"pieces not rising", swapPiece("PIECE 2000", "PIECE 999")},
      {"two pieces at one bit", swapPiece("PIECE 2000", "PIECE 1000")},
      {"a piece with a leading zero", swapPiece("PIECE 1000", "PIECE 01000")},
      {"a piece with a sign", swapPiece("PIECE 1000", "PIECE +1000")},
      {"a piece with no number", swapPiece("PIECE 1000", "PIECE ")},
      {"a blank too many", swapPiece("PIECE 1000", "PIECE  1000")},
      {"a blank after the number", swapPiece("PIECE 1000", "PIECE 1000 ")},
      {"a piece past its member's stream", swapPiece("PIECE 2000", "PIECE 96624")},
      {"a piece past the last member's stream", swapPiece("TWO.DAT\n", "TWO.DAT\nPIECE 56\n")},
      {"a piece above 2^64-1", swapPiece("PIECE 2000", "PIECE 18446744073709551616")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CheckList read;
    // Only the refusal is checked; what the list holds after a failed parse is left open.
    EXPECT_FALSE(codec::ParseCheckList(c.text, read)) << c.text;
  }
}

TEST(CheckListPath, TheArchivesNameWithTheExtensionSum) {
  const struct {
    const char* archive;
    const char* list;
  } cases[] = {
      {"A:\\DISK1.ARC", "A:\\DISK1.SUM"},
      {"A:\\DISK1", "A:\\DISK1.SUM"},
      {"DISK1.ARC", "DISK1.SUM"},
      {"A:DISK1.ARC", "A:DISK1.SUM"},
      {"A:\\V1.0\\DISK1.ARC", "A:\\V1.0\\DISK1.SUM"},
      {"A:\\V1.0\\DISK1", "A:\\V1.0\\DISK1.SUM"},
  };
  // A dot counts as the start of the extension only after the last backslash: in A:\V1.0\DISK1 the
  // directory keeps its .0 and .SUM is added at the end.
  for (const auto& c : cases) EXPECT_EQ(codec::CheckListPathFor(c.archive), c.list) << c.archive;
}

}  // namespace
