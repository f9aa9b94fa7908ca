// Decoding in pieces against decoding in one go. The input is either a
// stream the producer makes in small pieces, whose starts may then be
// moved, dropped or added, or any bytes with piece starts taken from the
// input. Whenever the pieces come out whole, the one-stream decoder must
// come out whole too, with the same bytes; with the producer's own starts
// the pieces must come out whole and give back the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec/byte_io.h"
#include "codec/lzw_pieces.h"
#include "tests/support/codec_fixture.h"

namespace {

void* Allocate(uint16_t sizeBytes) { return std::malloc(sizeBytes); }
int16_t Release(void* block, uint16_t) {
  std::free(block);
  return 0;
}

struct Decoded {
  int16_t status = 0;
  std::vector<uint8_t> bytes;
};

Decoded Pieces(std::span<const uint8_t> stream, const std::vector<uint64_t>& starts) {
  Decoded decoded;
  if (!codec::LzwPiecesFit(starts, stream.size())) {
    decoded.status = -100;
    return decoded;
  }
  codec::SpanByteSource source(stream);
  codec::VectorByteSink sink(decoded.bytes);
  decoded.status = codec::LzwDecodePieces(starts, stream.size(), source, sink);
  return decoded;
}

Decoded Whole(std::span<const uint8_t> stream) {
  Decoded decoded;
  codec::SpanByteSource source(stream);
  decoded.status = codec::LzwDecode(source, codec::VectorByteSink(decoded.bytes));
  return decoded;
}

bool Whole(int16_t status) { return status == codec::kLzwStreamComplete || status == codec::kLzwRoomNotPadding; }

// Whenever the pieces came out whole, so did the stream, with the same bytes.
void HoldToWhole(std::span<const uint8_t> stream, const Decoded& pieces) {
  if (!Whole(pieces.status)) return;
  const Decoded whole = Whole(stream);
  if (whole.status != codec::kLzwStreamComplete || whole.bytes != pieces.bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  if (codec::LzwInit(14, &Allocate) != codec::kLzwReady) std::abort();
  const uint8_t mode = data[0];
  const size_t pieceBytes = 1 + (static_cast<size_t>(data[1]) << 8 | data[2]) % 4096;
  const std::span<const uint8_t> rest(data + 3, size - 3);
  if (mode % 2 == 0) {
    const codec_testing::Bytes input(rest.begin(), rest.end());
    const codec_testing::PiecedStream pieced = codec_testing::EncodeInPieces(input, pieceBytes);
    const Decoded sound = Pieces(pieced.stream, pieced.starts);
    if (sound.status != codec::kLzwStreamComplete || sound.bytes != input) std::abort();
    // Then one start changed, as a damaged or hand-made list would have it.
    std::vector<uint64_t> starts = pieced.starts;
    if (!starts.empty()) {
      const size_t which = mode / 2 % starts.size();
      const int64_t by = static_cast<int8_t>(data[1]);
      if (mode & 0x40) starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(which));
      else starts[which] = static_cast<uint64_t>(static_cast<int64_t>(starts[which]) + by);
    } else {
      starts.push_back(1 + data[2] % 64);
    }
    HoldToWhole(pieced.stream, Pieces(pieced.stream, starts));
  } else {
    // Any bytes, and starts every `pieceBytes` bits plus a little.
    std::vector<uint64_t> starts;
    for (uint64_t at = pieceBytes; at < 8 * rest.size(); at += pieceBytes + data[1] % 7) starts.push_back(at);
    HoldToWhole(rest, Pieces(rest, starts));
  }
  codec::LzwRelease(&Release);
  return 0;
}
