// LzwProducer: the worked example and the empty input byte for byte, the
// producer rule checked code by code on inputs that cross every width and
// several clears (early ones only where data does not compress), the size
// on such data, and round trips through the decoder.
#include <gtest/gtest.h>

#include <algorithm>

#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "tests/support/case_names.h"
#include "tests/support/codec_fixture.h"

using namespace codec;

namespace {

using codec_testing::Bytes;

Bytes Encode(const Bytes& input, uint16_t maxBits = 14) {
  LzwProducer producer(maxBits);
  Bytes stream;
  producer.Encode(SpanByteSource(input), VectorByteSink(stream));
  return stream;
}

TEST(ProducerTest, WorkedExample) {
  EXPECT_EQ(Encode({0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41}), Bytes({0x20, 0x90, 0xA0, 0x70, 0x58, 0x00}));
}

TEST(ProducerTest, EmptyInputIsEndCodeEndCodeAndTheZeroCode) { EXPECT_EQ(Encode({}), Bytes({0x80, 0x40, 0x00})); }

TEST(ProducerTest, OneByte) {
  // 'A', EndCode, zero code: 27 bits, of which three whole bytes are kept.
  EXPECT_EQ(Encode({'A'}), codec_testing::PackCodes({{'A', 9}, {256, 9}, {0, 6}}));
}

TEST(ProducerTest, EndCodeOnAByteBoundaryIsFollowedByOneZeroByte) {
  const Bytes stream = Encode({'A', 'B', 'C', 'D', 'E', 'F', 'G'});
  Bytes expected = codec_testing::PackCodes({{'A', 9}, {'B', 9}, {'C', 9}, {'D', 9}, {'E', 9}, {'F', 9}, {'G', 9}, {256, 9}});
  expected.push_back(0x00);
  EXPECT_EQ(stream, expected);
}

TEST(ProducerTest, PlainSourceAndSinkGiveTheSameStream) {
  const Bytes input = codec_testing::Text(50000);
  static const Bytes* source;
  static size_t position;
  static Bytes stream;
  source = &input;
  position = 0;
  stream.clear();
  LzwProducer producer;
  producer.Encode([] { return static_cast<int16_t>(position < source->size() ? (*source)[position++] : -1); },
                  [](uint8_t b) { stream.push_back(b); });
  EXPECT_EQ(stream, Encode(input));
}

TEST(ProducerTest, OneProducerMakesIndependentStreams) {
  LzwProducer producer;
  const Bytes first = codec_testing::Random(30000);
  const Bytes second = codec_testing::Text(30000);
  Bytes a, b;
  producer.Encode(SpanByteSource(first), VectorByteSink(a));
  producer.Encode(SpanByteSource(second), VectorByteSink(b));
  EXPECT_EQ(a, Encode(first));
  EXPECT_EQ(b, Encode(second));
}

struct RoundTripCase {
  const char* name;
  Bytes input;
  size_t minimumClears;  // at 14 bits
  bool clearsEarly;      // holds data that does not compress
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

std::vector<RoundTripCase> RoundTripCases() {
  Bytes mixed = codec_testing::Text(120000, 7);
  for (const Bytes& part : {codec_testing::Random(60000, 8), codec_testing::Runs(80000, 300, 9),
                            codec_testing::Binary(90000, 10)})
    mixed.insert(mixed.end(), part.begin(), part.end());
  return {
      {"Empty", {}, 0, false},
      {"OneByte", {0x00}, 0, false},
      {"TwoBytes", {0xFF, 0xFF}, 0, false},
      {"Text", codec_testing::Text(400000), 2, false},
      {"Random", codec_testing::Random(120000), 5, true},
      {"ShortRuns", codec_testing::Runs(300000, 20), 0, false},
      {"LongRuns", codec_testing::Runs(600000, 5000), 0, false},
      {"Binary", codec_testing::Binary(300000), 2, false},
      {"Mixed", mixed, 2, true},
  };
}

class RoundTripTest : public ::testing::TestWithParam<std::tuple<RoundTripCase, uint16_t>> {};

TEST_P(RoundTripTest, FollowsTheProducerRuleAndDecodesBack) {
  const auto& [c, maxBits] = GetParam();
  const Bytes stream = Encode(c.input, maxBits);
  const codec_testing::Trace trace = codec_testing::ReferenceDecode(stream, maxBits);
  ASSERT_EQ(trace.status, 1);
  EXPECT_EQ(trace.output, c.input);
  // Nothing but the one zero byte may follow EndCode's byte.
  EXPECT_GE(trace.consumed + 1, stream.size());
  if (trace.consumed < stream.size()) {
    EXPECT_EQ(stream.back(), 0);
  }

  const uint32_t highest = (1u << maxBits) - 2;
  EXPECT_LE(trace.highestCode, highest);
  EXPECT_LE(trace.widestCode, maxBits);
  EXPECT_LE(trace.longestString, kMaxStringBytes);
  if (maxBits == 14) {
    EXPECT_GE(trace.clears, c.minimumClears);
  }
  // Only data that does not compress clears before the table is full.
  const codec_testing::GenerationCheck generations = codec_testing::CheckGenerations(trace, maxBits);
  EXPECT_EQ(generations.fault, "");
  if (c.clearsEarly) {
    EXPECT_GT(generations.earlyClears, 0u);
  } else {
    EXPECT_EQ(generations.earlyClears, 0u);
  }

  ASSERT_EQ(LzwInit(maxBits, codec_testing::RecordingAllocate), kLzwReady);
  SpanByteSource source(stream);
  Bytes output;
  EXPECT_EQ(LzwDecode(source, VectorByteSink(output)), kLzwStreamComplete);
  EXPECT_EQ(output, c.input);
  EXPECT_EQ(source.Position(), trace.consumed);
  LzwRelease(codec_testing::RecordingRelease);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(RoundTripCases()), ::testing::Values(12, 13, 14)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::to_string(std::get<1>(param.param));
                         });

// The check of the round trips above must itself tell a clear where the
// producer may make one from a clear anywhere else.
TEST(ProducerTest, GenerationCheckTellsWhereAClearMayCome) {
  struct Case {
    uint32_t codesBeforeClear;  // after the generation's first code
    bool allowed;
  };
  for (const Case& c : {Case{252, true}, Case{41, false}, Case{253, false}}) {
    std::vector<codec_testing::Code> codes{{'A', 9}};
    for (uint32_t i = 0; i < c.codesBeforeClear; ++i) codes.push_back({'B', 9});
    codes.insert(codes.end(), {{kClearCode, 9}, {'A', 9}, {kEndCode, 9}});
    const codec_testing::Trace trace = codec_testing::ReferenceDecode(codec_testing::PackCodes(codes));
    ASSERT_EQ(trace.status, 1);
    const codec_testing::GenerationCheck check = codec_testing::CheckGenerations(trace, 14);
    EXPECT_EQ(check.fault.empty(), c.allowed) << c.codesBeforeClear << " codes: " << check.fault;
    EXPECT_EQ(check.earlyClears, c.allowed ? 1u : 0u);
  }
}

// On bytes that do not compress the producer clears where it would widen,
// so every code is 9 bits wide: 253 codes and a ClearCode for about 253
// bytes, 1.13 times the input at most, where widening on would give about
// 1.47 (14-bit codes for most of them).
TEST(ProducerTest, RandomBytesGrowByNoMoreThanNineBitCodesAndTheirClears) {
  const Bytes input = codec_testing::Random(2000000, 12);
  for (uint16_t maxBits : {12, 13, 14}) {
    const Bytes stream = Encode(input, maxBits);
    EXPECT_LE(static_cast<double>(stream.size()), 1.13 * static_cast<double>(input.size())) << maxBits << " bits";
    const codec_testing::Trace trace = codec_testing::ReferenceDecode(stream, maxBits);
    ASSERT_EQ(trace.status, 1);
    EXPECT_TRUE(trace.output == input);
    EXPECT_EQ(trace.widestCode, 9u) << maxBits << " bits";
  }
}

// A stretch that does not compress inside one that does: the generation
// that meets it clears at its next widening point instead of writing
// ever wider codes, and the text after it compresses as well as before.
TEST(ProducerTest, NoiseBetweenTextCostsLittleMoreThanItsOwnSize) {
  const Bytes text = codec_testing::Text(300000, 13);
  const Bytes noise = codec_testing::Random(300000, 14);
  Bytes input = text;
  input.insert(input.end(), noise.begin(), noise.end());
  input.insert(input.end(), text.begin(), text.end());
  const size_t textBytes = Encode(text).size();
  const Bytes stream = Encode(input);
  EXPECT_LE(static_cast<double>(stream.size()),
            2.0 * static_cast<double>(textBytes) + 1.13 * static_cast<double>(noise.size()) + 4000);
  const codec_testing::Trace trace = codec_testing::ReferenceDecode(stream);
  ASSERT_EQ(trace.status, 1);
  EXPECT_TRUE(trace.output == input);
}

// 1 + 2 + ... + 4001 bytes of one value already make a 4,001-byte match;
// without the limit the next one would be longer than any decoder holds.
TEST(ProducerTest, RunOfOneByteKeepsEveryStringWithinTheLengthLimit) {
  const Bytes zeros(9000000, 0);
  const Bytes stream = Encode(zeros);
  const codec_testing::Trace trace = codec_testing::ReferenceDecode(stream);
  ASSERT_EQ(trace.status, 1);
  EXPECT_EQ(trace.output.size(), zeros.size());
  EXPECT_EQ(trace.output, zeros);
  EXPECT_EQ(trace.longestString, kMaxStringBytes);
}

// Lends its bytes a few at a time, so that matches run from one window into
// the next.
class SmallWindowSource {
 public:
  SmallWindowSource(const Bytes& bytes, size_t windowBytes) : bytes_(bytes), windowBytes_(windowBytes) {}
  int16_t operator()() { return position_ < bytes_.size() ? bytes_[position_++] : -1; }
  ByteWindow Window() const { return {bytes_.data() + position_, std::min(windowBytes_, bytes_.size() - position_)}; }
  void Consume(size_t n) { position_ += n; }

 private:
  const Bytes& bytes_;
  size_t windowBytes_;
  size_t position_ = 0;
};

// The length limit counts the bytes of a match across windows: the stream
// is the same however the source lends the input.
TEST(ProducerTest, LengthLimitHoldsAcrossWindows) {
  Bytes input(9000000, 0);
  const Bytes text = codec_testing::Text(20000);
  input.insert(input.begin() + 4000000, text.begin(), text.end());
  const Bytes expected = Encode(input);
  for (size_t windowBytes : {size_t{1}, size_t{1000}, size_t{4001}}) {
    LzwProducer producer;
    Bytes stream;
    producer.Encode(SmallWindowSource(input, windowBytes), VectorByteSink(stream));
    EXPECT_TRUE(stream == expected) << "windows of " << windowBytes << " bytes";
  }
  EXPECT_EQ(codec_testing::ReferenceDecode(expected).longestString, kMaxStringBytes);
}

}  // namespace

namespace {

// Over a thousand generations of 12-bit codes, each of which must start
// from an empty table: an entry left over from an earlier generation would
// give a code the decoder does not have.
TEST(ProducerTest, ManyGenerationsDecodeBack) {
  const Bytes input = codec_testing::Random(4500000, 11);
  const Bytes stream = Encode(input, 12);
  ASSERT_EQ(LzwInit(12, codec_testing::RecordingAllocate), kLzwReady);
  SpanByteSource source(stream);
  Bytes output;
  EXPECT_EQ(LzwDecode(source, VectorByteSink(output)), kLzwStreamComplete);
  LzwRelease(codec_testing::RecordingRelease);
  EXPECT_TRUE(output == input);
  const codec_testing::Trace trace = codec_testing::ReferenceDecode(stream, 12);
  EXPECT_EQ(trace.status, 1);
  EXPECT_GT(trace.clears, 1024u);
}

}  // namespace

namespace {

using codec_testing::EncodeInPieces;

struct PieceCase {
  const char* name;
  Bytes input;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

std::vector<PieceCase> PieceCases() {
  Bytes mixed = codec_testing::Text(150000, 21);
  const Bytes noise = codec_testing::Random(70000, 22);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  return {
      {"OneByte", {0x41}},
      {"WorkedExample", {0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41}},
      {"Text", codec_testing::Text(300000, 23)},
      {"Random", codec_testing::Random(100000, 24)},
      {"LongRuns", codec_testing::Runs(400000, 5000, 25)},
      {"Mixed", mixed},
  };
}

class PieceTest : public ::testing::TestWithParam<PieceCase> {};

// One piece is the stream Encode makes, to the byte.
TEST_P(PieceTest, OnePieceIsTheWholeStream) {
  const Bytes& input = GetParam().input;
  for (uint16_t maxBits : {12, 14}) EXPECT_TRUE(EncodeInPieces(input, input.size(), maxBits).stream == Encode(input, maxBits));
}

// Pieces of sizes that leave the joins at every bit position decode back,
// with a ClearCode where each piece ends and the generations laid out as
// the producer lays them out everywhere else.
TEST_P(PieceTest, PiecesJoinIntoOneStreamThatDecodesBack) {
  const Bytes& input = GetParam().input;
  for (size_t pieceBytes : {size_t{3}, size_t{4001}, size_t{65536}}) {
    if (pieceBytes == 3 && input.size() > 100) continue;  // a generation for every three bytes: slow
    const Bytes stream = EncodeInPieces(input, pieceBytes).stream;
    const codec_testing::Trace trace = codec_testing::ReferenceDecode(stream);
    ASSERT_EQ(trace.status, 1) << pieceBytes << "-byte pieces";
    EXPECT_TRUE(trace.output == input) << pieceBytes << "-byte pieces";
    EXPECT_GE(trace.consumed + 1, stream.size());
    EXPECT_EQ(codec_testing::CheckGenerations(trace, 14, pieceBytes).fault, "") << pieceBytes << "-byte pieces";
    EXPECT_GE(trace.clears, (input.size() - 1) / pieceBytes);

    ASSERT_EQ(LzwInit(14, codec_testing::RecordingAllocate), kLzwReady);
    SpanByteSource source(stream);
    Bytes output;
    EXPECT_EQ(LzwDecode(source, VectorByteSink(output)), kLzwStreamComplete);
    LzwRelease(codec_testing::RecordingRelease);
    EXPECT_TRUE(output == input) << pieceBytes << "-byte pieces";
    EXPECT_EQ(source.Position(), trace.consumed);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PieceTest, ::testing::ValuesIn(PieceCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Pieces of a megabyte cost little: text in pieces is within a thousandth
// of the stream made in one go.
TEST(ProducerTest, PiecesOfAMegabyteCostLittle) {
  const Bytes input = codec_testing::Text(4 << 20, 26);
  const double whole = static_cast<double>(Encode(input).size());
  EXPECT_LE(static_cast<double>(EncodeInPieces(input, 1 << 20).stream.size()), whole * 1.001);
}

}  // namespace
