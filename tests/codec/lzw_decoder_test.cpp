// LzwDecode on streams written code by code: the format's worked example,
// the edge cases of its control codes, and damaged streams of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "codec/lzw_codec.h"
#include "tests/support/codec_fixture.h"
#include "tests/support/case_names.h"

using namespace codec;

namespace {

using codec_testing::Bytes;
using codec_testing::PackCodes;

class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    codec_testing::ResetHeapRecord();
    ASSERT_EQ(LzwInit(14, codec_testing::RecordingAllocate), kLzwReady);
  }
  void TearDown() override { LzwRelease(codec_testing::RecordingRelease); }

  struct Result {
    int16_t status;
    Bytes output;
    size_t consumed;
  };
  static Result Decode(const Bytes& stream) {
    SpanByteSource source(stream);
    Result result;
    result.status = LzwDecode(source, VectorByteSink(result.output));
    result.consumed = source.Position();
    return result;
  }
};

const Bytes kExampleText = {0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41};
const Bytes kExampleStream = {0x20, 0x90, 0xA0, 0x70, 0x58, 0x00};

TEST_F(DecoderTest, WorkedExampleDecodesAndReadsAllSixBytes) {
  Result result = Decode(kExampleStream);
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, kExampleText);
  EXPECT_EQ(result.consumed, 6u);
}

TEST_F(DecoderTest, EmptyInputStreamStopsAtItsFirstEndCode) {
  Result result = Decode({0x80, 0x40, 0x00});
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_TRUE(result.output.empty());
  EXPECT_EQ(result.consumed, 2u);
}

TEST_F(DecoderTest, EndCodeOnAByteBoundaryLeavesTheNextByteUnread) {
  // Seven literals and EndCode: 72 bits, nine whole bytes.
  Bytes stream = PackCodes({{'A', 9}, {'B', 9}, {'C', 9}, {'D', 9}, {'E', 9}, {'F', 9}, {'G', 9}, {256, 9}});
  ASSERT_EQ(stream.size(), 9u);
  stream.push_back(0x00);
  Result result = Decode(stream);
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G'}));
  EXPECT_EQ(result.consumed, 9u);
}

TEST_F(DecoderTest, StreamsBackToBackWithAndWithoutTheZeroByte) {
  const Bytes boundary = PackCodes({{'A', 9}, {'B', 9}, {'C', 9}, {'D', 9}, {'E', 9}, {'F', 9}, {'G', 9}, {256, 9}});
  Bytes source = kExampleStream;                               // no zero byte behind it
  source.insert(source.end(), boundary.begin(), boundary.end());
  source.push_back(0x00);                                      // the zero byte to skip
  source.insert(source.end(), kExampleStream.begin(), kExampleStream.end());

  SpanByteSource input(source);
  Bytes first, second, third;
  EXPECT_EQ(LzwDecode(input, VectorByteSink(first)), kLzwStreamComplete);
  EXPECT_EQ(input.Position(), 6u);
  EXPECT_EQ(LzwDecode(input, VectorByteSink(second)), kLzwStreamComplete);
  EXPECT_EQ(input.Position(), 15u);
  EXPECT_EQ(input(), 0);
  // A fresh dictionary and width 9: code 261 is again the special case.
  EXPECT_EQ(LzwDecode(input, VectorByteSink(third)), kLzwStreamComplete);
  EXPECT_EQ(input.Position(), source.size());
  EXPECT_EQ(first, kExampleText);
  EXPECT_EQ(second, Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G'}));
  EXPECT_EQ(third, kExampleText);
}

TEST_F(DecoderTest, ClearCodeRightAfterAFirstCodeStartsAgainAtNineBits) {
  // After the clear, 259 is free again: 'B' 259 stands for BB.
  Result result = Decode(PackCodes({{'A', 9}, {258, 9}, {'B', 9}, {259, 9}, {256, 9}}));
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, Bytes({'A', 'B', 'B', 'B'}));
}

TEST_F(DecoderTest, ClearCodeResetsTheWidth) {
  Result result =
      Decode(PackCodes({{'A', 9}, {257, 9}, {'B', 10}, {258, 10}, {'C', 9}, {'D', 9}, {259, 9}, {256, 9}}));
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, Bytes({'A', 'B', 'C', 'D', 'C', 'D'}));
}

TEST_F(DecoderTest, WidenCodeWidensTheNextCodeAndAddsNoEntry) {
  // 259 is AB: the widen between A and B did not take a code.
  Result result = Decode(PackCodes({{'A', 9}, {257, 9}, {'B', 10}, {259, 10}, {256, 10}}));
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, Bytes({'A', 'B', 'A', 'B'}));
}

TEST_F(DecoderTest, WidenCodesUpToSixteenBits) {
  std::vector<codec_testing::Code> codes = {{'A', 9}};
  for (uint32_t width = 9; width < 16; ++width) codes.push_back({257, width});
  codes.push_back({'B', 16});
  codes.push_back({259, 16});
  codes.push_back({256, 16});
  Result result = Decode(PackCodes(codes));
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, Bytes({'A', 'B', 'A', 'B'}));
}

TEST_F(DecoderTest, CodeEqualToTheNextFreeCodeIsThePreviousStringAndItsFirstByte) {
  Result result = Decode(PackCodes({{'A', 9}, {259, 9}, {260, 9}, {'B', 9}, {262, 9}, {256, 9}}));
  EXPECT_EQ(result.status, kLzwStreamComplete);
  // A, AA, AAA, B, BB
  EXPECT_EQ(result.output, Bytes({'A', 'A', 'A', 'A', 'A', 'A', 'B', 'B', 'B'}));
}

TEST_F(DecoderTest, TablesAreTakenOnceAndGivenBackInOrder) {
  const auto& allocated = codec_testing::gHeapRecord.allocated;
  ASSERT_EQ(allocated.size(), 3u);
  EXPECT_EQ(allocated[0].sizeBytes, 2 * 18041);
  EXPECT_EQ(allocated[1].sizeBytes, 2 * 18041);
  EXPECT_EQ(allocated[2].sizeBytes, 18041);
  Decode(kExampleStream);
  Decode(PackCodes({{'A', 9}, {258, 9}, {'B', 9}, {256, 9}}));
  EXPECT_EQ(allocated.size(), 3u);

  EXPECT_EQ(LzwRelease(codec_testing::RecordingRelease), 0);
  const auto& released = codec_testing::gHeapRecord.released;
  ASSERT_EQ(released.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(released[i].address, allocated[i].address);
    EXPECT_EQ(released[i].sizeBytes, allocated[i].sizeBytes);
  }
  EXPECT_EQ(Decode(kExampleStream).status, kLzwNotInitialised);
  ASSERT_EQ(LzwInit(14, codec_testing::RecordingAllocate), kLzwReady);
}

TEST_F(DecoderTest, PlainFunctionsGiveTheSameBytes) {
  static Bytes stream;
  static size_t position;
  static Bytes output;
  stream = kExampleStream;
  position = 0;
  output.clear();
  int16_t (*readByte)() = [] { return static_cast<int16_t>(position < stream.size() ? stream[position++] : -1); };
  void (*writeByte)(uint8_t) = [](uint8_t b) { output.push_back(b); };
  EXPECT_EQ(LzwDecode(readByte, writeByte), kLzwStreamComplete);
  EXPECT_EQ(output, kExampleText);
  EXPECT_EQ(position, 6u);
}

struct InitCase {
  uint16_t maxBits;
  int16_t status;
  uint16_t tableSize;
};

void PrintTo(const InitCase& c, std::ostream* os) { *os << c.maxBits << " bits"; }

class LzwInitTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(LzwInitTest, StatusAndTables) {
  const InitCase& c = GetParam();
  codec_testing::ResetHeapRecord();
  EXPECT_EQ(LzwInit(c.maxBits, codec_testing::RecordingAllocate), c.status);
  EXPECT_EQ(codec_testing::CodecReady(), c.status == kLzwReady);
  const auto& allocated = codec_testing::gHeapRecord.allocated;
  if (c.status == kLzwReady) {
    ASSERT_EQ(allocated.size(), 3u);
    EXPECT_EQ(allocated[0].sizeBytes, 2 * c.tableSize);
    EXPECT_EQ(allocated[1].sizeBytes, 2 * c.tableSize);
    EXPECT_EQ(allocated[2].sizeBytes, c.tableSize);
  } else {
    EXPECT_TRUE(allocated.empty());
    Bytes stream = kExampleStream;
    SpanByteSource source(stream);
    Bytes output;
    EXPECT_EQ(LzwDecode(source, VectorByteSink(output)), kLzwNotInitialised);
    EXPECT_EQ(source.Position(), 0u);
    EXPECT_TRUE(output.empty());
  }
  LzwRelease(codec_testing::RecordingRelease);
}

INSTANTIATE_TEST_SUITE_P(Widths, LzwInitTest,
                         ::testing::Values(InitCase{11, kLzwUnsupportedWidth, 0}, InitCase{12, kLzwReady, 5021},
                                           InitCase{13, kLzwReady, 9029}, InitCase{14, kLzwReady, 18041},
                                           InitCase{15, kLzwUnsupportedWidth, 0}),
    [](const auto& c) { return testing_support::CaseName(c.index, std::to_string(c.param.maxBits) + "_bits"); });

TEST(LzwInitRefusal, EachTableRefusedGivesMinusTwo) {
  for (int refused = 0; refused < 3; ++refused) {
    codec_testing::ResetHeapRecord();
    codec_testing::gHeapRecord.refuseAt = refused;
    EXPECT_EQ(LzwInit(14, codec_testing::RecordingAllocate), kLzwAllocationFailed) << refused;
    EXPECT_FALSE(codec_testing::CodecReady());
    EXPECT_EQ(codec_testing::gHeapRecord.allocated.size(), static_cast<size_t>(refused + 1));
    LzwRelease(codec_testing::RecordingRelease);
    EXPECT_EQ(codec_testing::gHeapRecord.released.size(), static_cast<size_t>(refused));
  }
}

// Damaged streams: each stops with its own status, keeps what came before
// the fault, and never reads past the fault.
struct DamageCase {
  const char* name;
  std::vector<codec_testing::Code> codes;
  size_t cut;  // bytes dropped from the end of the packed stream
  int16_t status;
  Bytes output;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

std::vector<codec_testing::Code> LiteralsWithoutClear(size_t count) {
  std::vector<codec_testing::Code> codes(count, {'Z', 9});
  codes.push_back({256, 9});
  return codes;
}

class DamagedStreamTest : public DecoderTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStreamTest, StopsWithItsStatus) {
  const DamageCase& c = GetParam();
  Bytes stream = PackCodes(c.codes);
  stream.resize(stream.size() - c.cut);
  Result result = Decode(stream);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.output, c.output);
  EXPECT_LE(result.consumed, stream.size());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStreamTest,
    ::testing::Values(
        DamageCase{"EmptySource", {}, 0, kLzwSourceEnded, {}},
        DamageCase{"EndsBeforeEndCode", {{'A', 9}, {'B', 9}, {259, 9}, {256, 9}}, 2, kLzwSourceEnded, {'A', 'B'}},
        DamageCase{"FirstCodeIsDictionaryCode", {{259, 9}, {256, 9}}, 0, kLzwBadFirstCode, {}},
        DamageCase{"FirstCodeIsWidenCode", {{257, 9}, {'A', 10}, {256, 10}}, 0, kLzwBadFirstCode, {}},
        DamageCase{"FirstCodeIsClearCode", {{258, 9}, {'A', 9}, {256, 9}}, 0, kLzwBadFirstCode, {}},
        DamageCase{"FirstCodeAfterClear", {{'A', 9}, {258, 9}, {300, 9}, {256, 9}}, 0, kLzwBadFirstCode, {'A'}},
        DamageCase{"CodeAboveNextFree", {{'A', 9}, {'B', 9}, {261, 9}, {256, 9}}, 0, kLzwCodeTooHigh, {'A', 'B'}},
        DamageCase{"WidenedPastSixteenBits",
                   {{'A', 9}, {257, 9}, {257, 10}, {257, 11}, {257, 12}, {257, 13}, {257, 14}, {257, 15}, {257, 16}},
                   0,
                   kLzwWidthTooLarge,
                   {'A'}},
        // 1 + 17,782 literals fill the 14-bit table up to its last entry;
        // one more code has no entry left to define.
        DamageCase{"TableOutgrown", LiteralsWithoutClear(1 + 17782 + 1), 0, kLzwTableOutgrown, Bytes(1 + 17782, 'Z')}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

TEST_F(DecoderTest, FullTableStillEndsCleanly) {
  Result result = Decode(PackCodes(LiteralsWithoutClear(1 + 17782)));
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output.size(), 1u + 17782u);
}

// A chain of codes each equal to the next free code makes strings of 2, 3,
// 4 ... bytes. The special case may reach 4,002 bytes (a 4,001-byte string
// and its first byte); the next one, and any ordinary use of the 4,002-byte
// entry, is longer than a code may stand for.
std::vector<codec_testing::Code> GrowingChain(uint32_t longest, std::vector<uint32_t> tail) {
  std::vector<codec_testing::Code> codes = {{'A', 9}};
  uint32_t width = 9;
  auto put = [&](uint32_t code) {
    while (code >= (1u << width)) codes.push_back({257, width++});
    codes.push_back({code, width});
  };
  for (uint32_t length = 2; length <= longest; ++length) put(259 + length - 2);
  for (uint32_t code : tail) put(code);
  put(256);
  return codes;
}

size_t ChainOutput(uint32_t longest) { return static_cast<size_t>(longest) * (longest + 1) / 2; }

TEST_F(DecoderTest, SpecialCaseMayReachFourThousandAndTwoBytes) {
  Result result = Decode(PackCodes(GrowingChain(4002, {})));
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, Bytes(ChainOutput(4002), 'A'));
}

TEST_F(DecoderTest, SpecialCasePastFourThousandAndTwoBytesIsTooLong) {
  Result result = Decode(PackCodes(GrowingChain(4003, {})));
  EXPECT_EQ(result.status, kLzwStringTooLong);
  EXPECT_EQ(result.output.size(), ChainOutput(4002));
}

TEST_F(DecoderTest, OrdinaryCodeOfFourThousandAndOneBytesFitsAndOneMoreDoesNot) {
  // 259 + 3999 stands for 4,001 bytes, 259 + 4000 for 4,002.
  Result fits = Decode(PackCodes(GrowingChain(4002, {259 + 3999})));
  EXPECT_EQ(fits.status, kLzwStreamComplete);
  EXPECT_EQ(fits.output.size(), ChainOutput(4002) + 4001);
  Result tooLong = Decode(PackCodes(GrowingChain(4002, {259 + 4000})));
  EXPECT_EQ(tooLong.status, kLzwStringTooLong);
  EXPECT_EQ(tooLong.output.size(), ChainOutput(4002));
}

TEST_F(DecoderTest, AfterADamagedStreamTheNextStreamDecodesFresh) {
  EXPECT_EQ(Decode(PackCodes({{'A', 9}, {'B', 9}, {300, 9}})).status, kLzwCodeTooHigh);
  Result result = Decode(kExampleStream);
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_EQ(result.output, kExampleText);
}

TEST_F(DecoderTest, AgreesWithTheStepByStepDecoderOnHandWrittenStreams) {
  const std::vector<std::vector<codec_testing::Code>> streams = {
      {{'A', 9}, {259, 9}, {260, 9}, {'B', 9}, {262, 9}, {256, 9}},
      {{'A', 9}, {257, 9}, {'B', 10}, {259, 10}, {260, 10}, {261, 10}, {256, 10}},
      GrowingChain(300, {400, 259, 500}),
  };
  for (const auto& codes : streams) {
    const Bytes stream = PackCodes(codes);
    const codec_testing::Trace reference = codec_testing::ReferenceDecode(stream);
    Result result = Decode(stream);
    EXPECT_EQ(reference.status, 1);
    EXPECT_EQ(result.status, kLzwStreamComplete);
    EXPECT_EQ(result.output, reference.output);
    EXPECT_EQ(result.consumed, reference.consumed);
  }
}


// Valid streams of random shape: literals, codes of every age (most of them
// recent, so strings grow long and come in both parities of length), codes
// equal to the next free code, clears. Each is decoded whole and through a
// source that lends windows of 1..11 bytes, two streams back to back, and
// must match the step-by-step decoder byte for byte, consumption included.
std::vector<codec_testing::Code> RandomStream(std::mt19937& random, uint32_t reach) {
  std::vector<codec_testing::Code> codes;
  std::vector<uint32_t> lengths(16384, 1);  // of each code's string
  uint32_t width = 9;
  uint32_t nextFree = 259;
  uint32_t previous = 0;
  bool first = true;
  auto put = [&](uint32_t code) {
    codes.push_back({code, width});
    if (!first) {
      lengths[nextFree] = lengths[previous] + 1;
      ++nextFree;
      if (nextFree > (1u << width) - 1 && width < 14) codes.push_back({257, width++});
    }
    first = false;
    previous = code;
  };
  const bool longStrings = reach <= 2;
  const uint32_t count = 200 + random() % (longStrings ? 8000 : 3000);
  for (uint32_t i = 0; i < count && nextFree < 16382; ++i) {
    const uint32_t pick = random() % 1000;
    const uint32_t literals = longStrings ? 5 : 150;
    const uint32_t kwkwk = longStrings ? 400 : 100;
    uint32_t code;
    if (first || pick < literals || nextFree == 259) {
      code = random() % 256;
    } else if (pick < literals + kwkwk) {
      code = nextFree;
    } else if (pick < literals + kwkwk + 1) {
      codes.push_back({258, width});
      width = 9;
      nextFree = 259;
      first = true;
      continue;
    } else {
      const uint32_t back = std::min<uint32_t>(nextFree - 259, 1 + random() % reach);
      code = pick < (longStrings ? 995u : 900u) ? nextFree - back : 259 + random() % (nextFree - 259);
    }
    // Nothing past the longest string a code may stand for.
    const uint32_t length = code == nextFree ? lengths[previous] + 1 : code < 256 ? 1 : lengths[code];
    if (length > 4001) code = random() % 256;
    put(code);
  }
  if (first) put('Z');
  codes.push_back({256, width});
  return codes;
}

// Lends its bytes in windows of a random size from 1 to 11.
class ChoppySource {
 public:
  ChoppySource(const Bytes& bytes, uint32_t seed) : bytes_(bytes), random_(seed) { NewWindow(); }
  int16_t operator()() {
    if (position_ == bytes_.size()) return -1;
    const uint8_t byte = bytes_[position_++];
    NewWindow();
    return byte;
  }
  ByteWindow Window() const { return {bytes_.data() + position_, windowEnd_ - position_}; }
  void Consume(size_t n) { position_ += n; }
  size_t Position() const { return position_; }

 private:
  void NewWindow() { windowEnd_ = std::min(bytes_.size(), position_ + 1 + random_() % 11); }
  const Bytes& bytes_;
  std::mt19937 random_;
  size_t position_ = 0;
  size_t windowEnd_ = 0;
};

TEST_F(DecoderTest, AgreesWithTheStepByStepDecoderOnRandomStreams) {
  std::mt19937 random(20261221);
  size_t longest = 0;
  for (int round = 0; round < 150; ++round) {
    // Codes one or two back from the next free one make long strings.
    const uint32_t reach = round % 3 == 0 ? 2 : 40;
    const Bytes one = PackCodes(RandomStream(random, reach));
    const Bytes two = PackCodes(RandomStream(random, reach));
    const codec_testing::Trace reference = codec_testing::ReferenceDecode(one);
    ASSERT_EQ(reference.status, 1);
    longest = std::max(longest, reference.longestString);
    const Result whole = Decode(one);
    EXPECT_EQ(whole.status, kLzwStreamComplete);
    EXPECT_EQ(whole.output, reference.output);
    EXPECT_EQ(whole.consumed, reference.consumed);

    Bytes both = one;
    both.insert(both.end(), two.begin(), two.end());
    ChoppySource choppy(both, static_cast<uint32_t>(round));
    Bytes output;
    EXPECT_EQ(LzwDecode(choppy, VectorByteSink(output)), kLzwStreamComplete);
    EXPECT_EQ(output, reference.output);
    EXPECT_EQ(choppy.Position(), reference.consumed);
    // The byte after a stream that ends on a byte boundary is the zero
    // byte the stream's writer adds; these streams have none, so the next
    // stream starts at once.
    output.clear();
    EXPECT_EQ(LzwDecode(choppy, VectorByteSink(output)), kLzwStreamComplete);
    EXPECT_EQ(output, codec_testing::ReferenceDecode(two).output);
    EXPECT_EQ(choppy.Position(), both.size());
    if (HasFailure()) break;
  }
  EXPECT_GT(longest, 500u) << "the streams should reach strings longer than the length byte counts";
}

// One generation whose early codes come back after more than a megabyte of
// output: short strings of mixed bytes, then a run of codes equal to the
// next free code (strings of 2 .. 1,700 bytes, about 1.4 MB in all), then
// the early codes again in random order and codes made from those. The
// early strings' bytes are long gone from any recent output; they must
// still decode as the step-by-step decoder has them.
TEST_F(DecoderTest, EarlyCodesDecodeAfterAMegabyteOfLaterOutput) {
  std::mt19937 random(1221);
  std::vector<codec_testing::Code> codes;
  std::vector<uint32_t> lengths(16384, 1);  // of each code's string
  uint32_t width = 9;
  uint32_t nextFree = 259;
  uint32_t previous = 'a';
  codes.push_back({previous, width});
  auto put = [&](uint32_t code) {
    // Nothing past the longest string a code may stand for.
    const uint32_t length = code == nextFree ? lengths[previous] + 1 : lengths[code];
    if (length > 4001) code = random() % 256;
    codes.push_back({code, width});
    lengths[nextFree] = lengths[previous] + 1;
    if (++nextFree > (1u << width) - 1) codes.push_back({257, width++});
    previous = code;
  };
  for (int i = 0; i < 3000; ++i) {
    const uint32_t pick = random() % 10;
    if (pick < 4 || nextFree == 259) {
      put(random() % 256);
    } else {
      put(nextFree - 1 - random() % std::min<uint32_t>(nextFree - 259, 30));
    }
  }
  const uint32_t early = nextFree;
  put('z');
  for (int i = 0; i < 1700; ++i) put(nextFree);
  for (int i = 0; i < 3000; ++i) {
    const uint32_t pick = random() % 10;
    put(pick < 7 ? 259 + random() % (early - 259) : nextFree - 1 - random() % 5);
  }
  codes.push_back({256, width});
  const Bytes stream = PackCodes(codes);
  const codec_testing::Trace reference = codec_testing::ReferenceDecode(stream);
  ASSERT_EQ(reference.status, 1);
  ASSERT_GT(reference.output.size(), 1400000u);
  const Result result = Decode(stream);
  EXPECT_EQ(result.status, kLzwStreamComplete);
  EXPECT_TRUE(result.output == reference.output) << "the decoded bytes differ from the step-by-step decoder's";
  EXPECT_EQ(result.consumed, reference.consumed);
}

}  // namespace
