// Any bytes through the producer and back through the decoder. The first
// byte chooses the table width (its value mod 3: 12, 13, 14 bits), how the
// source lends the input (whole, or in windows of 1, 7 or 4,001 bytes) and
// how many times the rest is repeated (1 to 16, so that the table fills,
// the codes widen and long strings form). The stream must be the same
// however the input is lent, keep to the format (codes within the width
// and the table, strings within the length limit, generations cleared only
// where the producer may clear them, nothing but one zero byte after
// EndCode) and decode to the input in the codec's decoder and in the
// step-by-step decoder of the tests. Its size is bounded by the widest
// codes: no input can make it grow past that.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/byte_io.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "tests/support/codec_fixture.h"

namespace {

void* Allocate(uint16_t sizeBytes) { return std::malloc(sizeBytes); }
int16_t Release(void* block, uint16_t) {
  std::free(block);
  return 0;
}

// Lends the input in windows of a fixed size.
class WindowSource {
 public:
  WindowSource(const std::vector<uint8_t>& bytes, size_t windowBytes) : bytes_(bytes), windowBytes_(windowBytes) {}
  int16_t operator()() { return position_ < bytes_.size() ? bytes_[position_++] : -1; }
  codec::ByteWindow Window() const {
    return {bytes_.data() + position_, std::min(windowBytes_, bytes_.size() - position_)};
  }
  void Consume(size_t n) { position_ += n; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t windowBytes_;
  size_t position_ = 0;
};

constexpr size_t kWindowBytes[4] = {0, 1, 7, 4001};  // 0: the whole input at once

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint16_t maxBits = static_cast<uint16_t>(12 + data[0] % 3);
  const size_t windowBytes = kWindowBytes[data[0] / 3 % 4];
  const size_t repeats = 1 + data[0] / 12 % 16;
  std::vector<uint8_t> input;
  for (size_t i = 0; i < repeats; ++i) input.insert(input.end(), data + 1, data + size);

  const size_t pieceBytes = data[0] >= 192 ? input.size() / 3 + 1 : 0;
  codec::LzwProducer producer(maxBits);
  std::vector<uint8_t> stream;
  if (pieceBytes > 0 && !input.empty()) {
    codec::VectorByteSink sink(stream);
    codec::LzwPieceJoiner joiner;
    codec::LzwPiece piece;
    for (size_t at = 0; at < input.size(); at += pieceBytes) {
      const size_t n = std::min(pieceBytes, input.size() - at);
      producer.EncodePiece({input.data() + at, n}, at + n == input.size(), piece);
      joiner.Append(piece, sink);
    }
    joiner.Finish(sink);
  } else {
    producer.Encode(codec::SpanByteSource(input), codec::VectorByteSink(stream));
  }
  if (windowBytes != 0 && pieceBytes == 0) {
    std::vector<uint8_t> lent;
    producer.Encode(WindowSource(input, windowBytes), codec::VectorByteSink(lent));
    if (lent != stream) std::abort();
  }

  // At most one code of maxBits for every byte, a WidenCode or ClearCode
  // for each of the 253 or more codes of a generation but the last (and a
  // ClearCode after each piece), and the last match, EndCode and the zero
  // code.
  const size_t codes = input.size() + 6 * (input.size() / 253 + 1) + 3 + 3;
  if (stream.size() > codes * maxBits / 8 + 1) std::abort();

  const codec_testing::Trace trace = codec_testing::ReferenceDecode(stream, maxBits);
  if (trace.status != 1 || trace.output != input) std::abort();
  if (trace.consumed + 1 < stream.size() || (trace.consumed < stream.size() && stream.back() != 0)) std::abort();
  if (trace.highestCode > (1u << maxBits) - 2u || trace.widestCode > maxBits) std::abort();
  if (trace.longestString > codec::kMaxStringBytes) std::abort();
  if (!codec_testing::CheckGenerations(trace, maxBits, pieceBytes).fault.empty()) std::abort();

  if (codec::LzwInit(maxBits, &Allocate) != codec::kLzwReady) std::abort();
  std::vector<uint8_t> decoded;
  codec::SpanByteSource source(stream);
  const int16_t status = codec::LzwDecode(source, codec::VectorByteSink(decoded));
  codec::LzwRelease(&Release);
  if (status != codec::kLzwStreamComplete || decoded != input || source.Position() != trace.consumed) std::abort();
  return 0;
}
