// mkinst pack on files of more than one piece (128 KiB): the archive is
// the name, its terminator and the pieces of the file encoded apart and
// joined in order, byte for byte, whatever threads made it; it unpacks to
// the file; a file of one piece still gives the stream a single producer
// makes; and the check list marks where each piece after the first
// begins, right behind a ClearCode of the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "codec/check_list.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "tests/support/codec_fixture.h"
#include "tests/support/mkinst_support.h"

using namespace codec;

namespace {

using codec_testing::Bytes;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

constexpr size_t kPieceBytes = size_t{1} << 17;

// The member mkinst should write: pieces encoded one after the other; and
// in `starts` the bit of the stream where each piece after the first
// begins, the sum of the pieces' lengths before it.
std::string MemberInPieces(const std::string& name, const Bytes& input, std::vector<uint64_t>* starts = nullptr) {
  Bytes member(name.begin(), name.end());
  member.push_back(0);
  VectorByteSink sink(member);
  LzwProducer producer;
  if (input.empty()) {
    producer.Encode(SpanByteSource({}), sink);
  } else {
    LzwPieceJoiner joiner;
    LzwPiece piece;
    uint64_t bits = 0;
    for (size_t at = 0; at < input.size(); at += kPieceBytes) {
      const size_t n = std::min(kPieceBytes, input.size() - at);
      producer.EncodePiece(std::span(input).subspan(at, n), at + n == input.size(), piece);
      if (starts != nullptr && at > 0) starts->push_back(bits);
      bits += piece.bitCount;
      joiner.Append(piece, sink);
    }
    joiner.Finish(sink);
  }
  return std::string(member.begin(), member.end());
}

// Where the stream's ClearCodes end, in bits from its first: the codes read
// as a decoder reads them, nine bits wide after each ClearCode and one
// wider after each WidenCode, up to EndCode.
std::vector<uint64_t> ClearCodeEnds(std::string_view stream) {
  std::vector<uint64_t> ends;
  uint64_t at = 0;
  uint32_t width = 9;
  for (;;) {
    if (at + width > 8 * uint64_t{stream.size()}) {
      ADD_FAILURE() << "the stream ends before its EndCode";
      return ends;
    }
    uint32_t code = 0;
    for (uint32_t i = 0; i < width; ++i, ++at)
      code = code << 1 | (static_cast<uint8_t>(stream[at / 8]) >> (7 - at % 8) & 1);
    if (code == kEndCode) return ends;
    if (code == kWidenCode) ++width;
    if (code == kClearCode) {
      width = 9;
      ends.push_back(at);
    }
  }
}

struct SizeCase {
  const char* name;
  size_t bytes;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class PackPiecesTest : public ::testing::TestWithParam<SizeCase> {};

// Text and noise in turn, so that the pieces end in the middle of
// generations of every kind.
Bytes MixedInput(size_t bytes) {
  Bytes input;
  for (uint32_t seed = 1; input.size() < bytes; ++seed) {
    const Bytes part = seed % 3 == 0 ? codec_testing::Random(300000, seed) : codec_testing::Text(700000, seed);
    input.insert(input.end(), part.begin(), part.end());
  }
  input.resize(bytes);
  return input;
}

TEST_P(PackPiecesTest, ArchiveIsThePiecesJoinedAndUnpacksToTheFile) {
  const Bytes input = MixedInput(GetParam().bytes);
  const std::string content(input.begin(), input.end());

  ScratchDir dir("mkinst-pieces");
  WriteBinaryFile(dir.File("BIG.DAT"), content);
  auto pack = RunMkinst({"pack", dir.File("BIG.ARC"), dir.File("BIG.DAT")});
  ASSERT_EQ(pack.exitStatus, 0) << pack.stderrText;
  const std::string archive = ReadBinaryFile(dir.File("BIG.ARC"));
  EXPECT_TRUE(archive == MemberInPieces("BIG.DAT", input)) << archive.size() << " bytes";
  if (input.size() <= kPieceBytes) {
    Bytes alone{'B', 'I', 'G', '.', 'D', 'A', 'T', 0};
    LzwProducer().Encode(SpanByteSource(input), VectorByteSink(alone));
    EXPECT_TRUE(archive == std::string(alone.begin(), alone.end()));
  }

  auto unpack = RunMkinst({"unpack", dir.File("BIG.ARC"), dir.File("out")});
  ASSERT_EQ(unpack.exitStatus, 0) << unpack.stderrText;
  EXPECT_TRUE(ReadBinaryFile(dir.File("out/BIG.DAT")) == content);
}

TEST_P(PackPiecesTest, CheckListMarksWherePiecesBegin) {
  const Bytes input = MixedInput(GetParam().bytes);
  ScratchDir dir("mkinst-piece-list");
  WriteBinaryFile(dir.File("BIG.DAT"), std::string(input.begin(), input.end()));
  auto pack = RunMkinst({"pack", dir.File("BIG.ARC"), dir.File("BIG.DAT")});
  ASSERT_EQ(pack.exitStatus, 0) << pack.stderrText;
  const std::string listText = ReadBinaryFile(dir.File("BIG.SUM"));
  CheckList list;
  ASSERT_TRUE(ParseCheckList(listText, list)) << listText;
  ASSERT_EQ(list.members.size(), 1u);
  const std::vector<uint64_t>& starts = list.members[0].pieces;

  const size_t pieces = std::max<size_t>(1, (input.size() + kPieceBytes - 1) / kPieceBytes);
  EXPECT_EQ(starts.size(), pieces - 1);
  EXPECT_TRUE(listText.starts_with(pieces > 1 ? "MKINST CHECK LIST 2\n" : "MKINST CHECK LIST 1\n"));
  std::vector<uint64_t> expected;
  MemberInPieces("BIG.DAT", input, &expected);
  EXPECT_EQ(starts, expected);
  // Read from the archive alone: each start is right behind a ClearCode.
  const std::string archive = ReadBinaryFile(dir.File("BIG.ARC"));
  const std::vector<uint64_t> clears = ClearCodeEnds(std::string_view(archive).substr(sizeof "BIG.DAT"));
  for (uint64_t start : starts) EXPECT_TRUE(std::binary_search(clears.begin(), clears.end(), start)) << start;

  auto verify = RunMkinst({"verify", dir.File("BIG.ARC")});
  EXPECT_EQ(verify.exitStatus, 0) << verify.stderrText;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PackPiecesTest,
                         ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"OneByte", 1},
                                           SizeCase{"OnePiece", kPieceBytes},
                                           SizeCase{"OnePieceAndOneByte", kPieceBytes + 1},
                                           SizeCase{"SixteenPieces", 16 * kPieceBytes},
                                           SizeCase{"SeventeenPiecesAndABit", 17 * kPieceBytes + 12345}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
