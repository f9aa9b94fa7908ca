// Any bytes as an LZW stream (the first byte chooses the table width): the
// decoder's fast path (a source that lends windows, a sink that lends room)
// and its plain path (one byte at a time through functions) must agree on
// the status, the bytes written and the bytes consumed, and neither may
// write more than the stream's codes can stand for. Both must also agree
// with the step-by-step decoder of the tests, which keeps no history: the
// same bytes, the same kind of ending, and for a whole stream the same
// bytes consumed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec/byte_io.h"
#include "codec/lzw_codec.h"
#include "tests/support/codec_fixture.h"

namespace {

void* Allocate(uint16_t sizeBytes) { return std::malloc(sizeBytes); }
int16_t Release(void* block, uint16_t) {
  std::free(block);
  return 0;
}

std::span<const uint8_t> gPlainInput;
size_t gPlainAt = 0;
std::vector<uint8_t> gPlainOutput;

int16_t PlainRead() { return gPlainAt < gPlainInput.size() ? gPlainInput[gPlainAt++] : -1; }
void PlainWrite(uint8_t b) { gPlainOutput.push_back(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint16_t maxBits = static_cast<uint16_t>(12 + data[0] % 3);
  const std::span<const uint8_t> stream(data + 1, size - 1);

  if (codec::LzwInit(maxBits, &Allocate) != codec::kLzwReady) std::abort();
  std::vector<uint8_t> fast;
  codec::SpanByteSource source(stream);
  const int16_t fastStatus = codec::LzwDecode(source, codec::VectorByteSink(fast));
  codec::LzwRelease(&Release);

  if (codec::LzwInit(maxBits, &Allocate) != codec::kLzwReady) std::abort();
  gPlainInput = stream;
  gPlainAt = 0;
  gPlainOutput.clear();
  const int16_t plainStatus = codec::LzwDecode(&PlainRead, &PlainWrite);
  codec::LzwRelease(&Release);

  if (fastStatus != plainStatus || fast != gPlainOutput) std::abort();
  if (source.Position() != gPlainAt || gPlainAt > stream.size()) std::abort();
  // Each code stands for at most 4,001 bytes and takes at least 9 bits.
  if (fast.size() > (stream.size() * 8 / 9 + 1) * 4001) std::abort();
  if (fastStatus == codec::kLzwReady || fastStatus == codec::kLzwNotInitialised) std::abort();

  const codec_testing::Trace reference = codec_testing::ReferenceDecode(stream, maxBits);
  const int kind = fastStatus == codec::kLzwStreamComplete ? 1 : fastStatus == codec::kLzwStringTooLong ? -1 : -2;
  if (kind != reference.status || fast != reference.output) std::abort();
  if (kind == 1 && source.Position() != reference.consumed) std::abort();
  return 0;
}
