// LzwDecodePieces: streams of many pieces give the bytes the one-stream
// decoder gives and leave the source where it leaves it; piece starts that
// do not fit the stream are a damaged stream, a start left out is only
// slower, and the room behind the end code is held to what a name reader
// passes over.
#include "codec/lzw_pieces.h"

#include <gtest/gtest.h>

#include "tests/support/codec_fixture.h"

namespace {

using codec_testing::Bytes;
using codec_testing::EncodeInPieces;

class PiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    codec_testing::ResetHeapRecord();
    ASSERT_EQ(LzwInit(14, codec_testing::RecordingAllocate), kLzwReady);
  }
  void TearDown() override { LzwRelease(codec_testing::RecordingRelease); }
};

struct Decoded {
  int16_t status = 0;
  Bytes output;
  size_t consumed = 0;
};

Decoded DecodePieces(const Bytes& stream, const std::vector<uint64_t>& starts, uint64_t room) {
  SpanByteSource source(stream);
  Decoded decoded;
  VectorByteSink sink(decoded.output);
  decoded.status = LzwDecodePieces(starts, room, source, sink);
  decoded.consumed = source.Position();
  return decoded;
}

struct InputCase {
  const char* name;
  Bytes input;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

std::vector<InputCase> InputCases() {
  Bytes mixed = codec_testing::Text(600000, 31);
  const Bytes noise = codec_testing::Random(500000, 32);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  return {
      {"OnePieceAndOneByte", codec_testing::Text(kLzwPieceBytes + 1, 33)},
      {"ThreeWholePieces", codec_testing::Text(3 * kLzwPieceBytes, 34)},
      {"NinePiecesAndABit", codec_testing::Binary(9 * kLzwPieceBytes + 4321, 35)},
      {"RandomClearingInsidePieces", codec_testing::Random(5 * kLzwPieceBytes + 7, 36)},
      {"LongRuns", codec_testing::Runs(6 * kLzwPieceBytes, 9000, 37)},
      {"TextThenNoise", mixed},
  };
}

class PiecesRoundTrip : public PiecesTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(PiecesRoundTrip, GivesTheBytesAndStopsWhereOneStreamDoes) {
  const Bytes& input = GetParam().input;
  const codec_testing::PiecedStream pieced = EncodeInPieces(input, kLzwPieceBytes);
  ASSERT_FALSE(pieced.starts.empty());
  ASSERT_TRUE(LzwPiecesFit(pieced.starts, pieced.stream.size()));

  Bytes serial;
  SpanByteSource serialSource(pieced.stream);
  ASSERT_EQ(LzwDecode(serialSource, VectorByteSink(serial)), kLzwStreamComplete);

  const Decoded decoded = DecodePieces(pieced.stream, pieced.starts, pieced.stream.size());
  EXPECT_EQ(decoded.status, kLzwStreamComplete);
  EXPECT_TRUE(decoded.output == input) << decoded.output.size() << " bytes for " << input.size();
  // The one-stream decoder stops at the end code's byte; the pieces take
  // the room up to the next name, which holds at most the zero byte the
  // producer may leave.
  EXPECT_EQ(decoded.consumed, pieced.stream.size());
  EXPECT_LE(pieced.stream.size() - serialSource.Position(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PiecesRoundTrip, ::testing::ValuesIn(InputCases()),
                         [](const auto& param) { return std::string(param.param.name); });

const Bytes& SixPieces() {
  static const Bytes input = codec_testing::Text(6 * kLzwPieceBytes - 999, 41);
  return input;
}

TEST_F(PiecesTest, StartsThatDoNotFitTheStreamAreADamagedStream) {
  const codec_testing::PiecedStream pieced = EncodeInPieces(SixPieces(), kLzwPieceBytes);
  struct Change {
    const char* name;
    size_t index;
    int64_t by;
  };
  for (const Change& change : {Change{"first start a bit early", 0, -1}, Change{"third start a bit late", 2, 1},
                               Change{"last start a byte late", 4, 8}}) {
    std::vector<uint64_t> starts = pieced.starts;
    starts[change.index] = static_cast<uint64_t>(static_cast<int64_t>(starts[change.index]) + change.by);
    const Decoded decoded = DecodePieces(pieced.stream, starts, pieced.stream.size());
    EXPECT_NE(decoded.status, kLzwStreamComplete) << change.name;
    EXPECT_LT(decoded.status, 0) << change.name;
  }
  // A start inside a piece: the piece before it does not end there.
  std::vector<uint64_t> starts = pieced.starts;
  starts.insert(starts.begin() + 1, (starts[0] + starts[1]) / 2);
  EXPECT_EQ(DecodePieces(pieced.stream, starts, pieced.stream.size()).status, kLzwPieceMismatch);
}

TEST_F(PiecesTest, AStartLeftOutJoinsTwoPiecesThatStillDecode) {
  const codec_testing::PiecedStream pieced = EncodeInPieces(SixPieces(), kLzwPieceBytes);
  for (size_t left : {size_t{0}, size_t{2}, pieced.starts.size() - 1}) {
    std::vector<uint64_t> starts = pieced.starts;
    starts.erase(starts.begin() + static_cast<ptrdiff_t>(left));
    const Decoded decoded = DecodePieces(pieced.stream, starts, pieced.stream.size());
    EXPECT_EQ(decoded.status, kLzwStreamComplete) << "start " << left << " left out";
    EXPECT_TRUE(decoded.output == SixPieces()) << "start " << left << " left out";
  }
}

TEST_F(PiecesTest, MoreThanTwoZeroBytesBehindTheEndCodeAreTold) {
  const codec_testing::PiecedStream pieced = EncodeInPieces(SixPieces(), kLzwPieceBytes);
  // The stream and the zero bytes behind it, as an archive has them before
  // the next name.
  struct Room {
    const char* name;
    Bytes behind;
    int16_t status;
  };
  for (const Room& room : {Room{"one more zero", {0}, kLzwStreamComplete},
                           Room{"two more zeros", {0, 0}, kLzwStreamComplete},
                           Room{"three more zeros", {0, 0, 0}, kLzwRoomNotPadding},
                           Room{"a byte that is not zero", {0x41}, kLzwRoomNotPadding}}) {
    // Up to the end code's last byte, as the one-stream decoder reads it.
    SpanByteSource serialSource(pieced.stream);
    Bytes ignored;
    ASSERT_EQ(LzwDecode(serialSource, VectorByteSink(ignored)), kLzwStreamComplete);
    Bytes stream(pieced.stream.begin(), pieced.stream.begin() + static_cast<ptrdiff_t>(serialSource.Position()));
    stream.insert(stream.end(), room.behind.begin(), room.behind.end());
    const Decoded decoded = DecodePieces(stream, pieced.starts, stream.size());
    EXPECT_EQ(decoded.status, room.status) << room.name;
  }
}

TEST_F(PiecesTest, ASourceThatEndsEarlyEndsTheStream) {
  const codec_testing::PiecedStream pieced = EncodeInPieces(SixPieces(), kLzwPieceBytes);
  const Bytes cut(pieced.stream.begin(), pieced.stream.begin() + static_cast<ptrdiff_t>(pieced.stream.size() / 2));
  const Decoded decoded = DecodePieces(cut, pieced.starts, pieced.stream.size());
  EXPECT_EQ(decoded.status, kLzwSourceEnded);
  // The pieces wholly before the cut are delivered, in order.
  ASSERT_GE(decoded.output.size(), kLzwPieceBytes);
  EXPECT_TRUE(std::equal(decoded.output.begin(), decoded.output.end(), SixPieces().begin()));
}

TEST(PiecesFit, StartsMustRiseLieInsideAndLeaveNoPieceTooLong) {
  const uint64_t room = 3 * (kLzwPieceInputLimit - 1);
  struct FitCase {
    const char* name;
    std::vector<uint64_t> starts;
    uint64_t room;
    bool fits;
  };
  const uint64_t step = 8 * (kLzwPieceInputLimit - 1);
  for (const FitCase& c : {FitCase{"three even pieces", {step, 2 * step}, room, true},
                           FitCase{"a start at 0", {0, step}, room, false},
                           FitCase{"starts that fall", {2 * step, step}, room, false},
                           FitCase{"the same start twice", {step, step}, room, false},
                           FitCase{"a start past the room", {step, 8 * room}, room, false},
                           FitCase{"a first piece too long", {8 * (kLzwPieceInputLimit + 1)}, room, false},
                           FitCase{"a last piece too long", {step}, kLzwPieceInputLimit * 2 + 2, false}})
    EXPECT_EQ(LzwPiecesFit(c.starts, c.room), c.fits) << c.name;
}

}  // namespace
