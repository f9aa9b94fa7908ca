// mkinst pack on files of more than one piece (a megabyte): the archive is
// the name, its terminator and the one-megabyte pieces of the file encoded
// apart and joined in order, byte for byte, whatever threads made it; it
// unpacks to the file; and a file of one piece still gives the stream a
// single producer makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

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

constexpr size_t kPieceBytes = size_t{1} << 20;

// The member mkinst should write: pieces encoded one after the other.
std::string MemberInPieces(const std::string& name, const Bytes& input) {
  Bytes member(name.begin(), name.end());
  member.push_back(0);
  VectorByteSink sink(member);
  LzwProducer producer;
  if (input.empty()) {
    producer.Encode(SpanByteSource({}), sink);
  } else {
    LzwPieceJoiner joiner;
    LzwPiece piece;
    for (size_t at = 0; at < input.size(); at += kPieceBytes) {
      const size_t n = std::min(kPieceBytes, input.size() - at);
      producer.EncodePiece(std::span(input).subspan(at, n), at + n == input.size(), piece);
      joiner.Append(piece, sink);
    }
    joiner.Finish(sink);
  }
  return std::string(member.begin(), member.end());
}

struct SizeCase {
  const char* name;
  size_t bytes;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class PackPiecesTest : public ::testing::TestWithParam<SizeCase> {};

// Text and noise in turn, so that the pieces end in the middle of
// generations of every kind.
TEST_P(PackPiecesTest, ArchiveIsThePiecesJoinedAndUnpacksToTheFile) {
  Bytes input;
  for (uint32_t seed = 1; input.size() < GetParam().bytes; ++seed) {
    const Bytes part = seed % 3 == 0 ? codec_testing::Random(300000, seed) : codec_testing::Text(700000, seed);
    input.insert(input.end(), part.begin(), part.end());
  }
  input.resize(GetParam().bytes);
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

INSTANTIATE_TEST_SUITE_P(Sizes, PackPiecesTest,
                         ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"OneByte", 1},
                                           SizeCase{"OnePiece", kPieceBytes},
                                           SizeCase{"OnePieceAndOneByte", kPieceBytes + 1},
                                           SizeCase{"SixteenPieces", 16 * kPieceBytes},
                                           SizeCase{"SeventeenPiecesAndABit", 17 * kPieceBytes + 12345}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
