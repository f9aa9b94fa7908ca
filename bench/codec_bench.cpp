// Micro benchmarks of the codec: decoding and encoding 8 MB of text-like,
// binary-like and random bytes, in memory. bench/compare.sh times the whole
// extraction path against ncompress instead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "tests/support/sample_inputs.h"

using namespace codec;

namespace {

using sample_inputs::Bytes;
constexpr size_t kInputBytes = 8u << 20;

// The first call builds all three inputs, whichever kind it asks for, and later calls return the
// same bytes. `kind` must be 0 (text), 1 (binary) or 2 (random).
const Bytes& Input(int kind) {
  static const Bytes inputs[] = {sample_inputs::Text(kInputBytes, 1), sample_inputs::Binary(kInputBytes, 2),
                                 sample_inputs::Random(kInputBytes, 3)};
  return inputs[kind];
}

const Bytes& Stream(int kind) {
  static Bytes streams[3];
  // An empty vector marks a kind not encoded yet. The decode benchmarks come here before their
  // timed loop, so encoding does not count in their times.
  if (streams[kind].empty()) codec::LzwProducer().Encode(codec::SpanByteSource(Input(kind)), codec::VectorByteSink(streams[kind]));
  return streams[kind];
}

const char* KindName(int kind) {
  static const char* const kNames[] = {"text", "binary", "random"};
  return kNames[kind];
}

// A 2,048-byte block buffer drained into memory: the shape of the engine's
// output writer without the disk.
class BlockSink {
 public:
  // `out` must have room for the whole decoded output, since the sink only advances the pointer
  // and knows no end.
  explicit BlockSink(uint8_t* out) : out_(out) {}
  void operator()(uint8_t b) {
    block_[count_++] = b;
    if (count_ == kBlockBytes) Flush();
  }
  // Splits the bytes at block borders: with 2,000 bytes buffered, 100 more go in as 48, a flush,
  // then 52.
  void WriteString(const uint8_t* bytes, size_t count) {
    while (count > 0) {
      const size_t n = std::min(count, kBlockBytes - count_);
      std::memcpy(block_ + count_, bytes, n);
      Commit(n);
      bytes += n;
      count -= n;
    }
  }
  // The space is never empty: a block is flushed as soon as it is full, so `count_` stays below
  // kBlockBytes between calls. Commit must not be given more than this size.
  ByteSpace Space() { return {block_ + count_, kBlockBytes - count_}; }
  void Commit(size_t count) {
    count_ += count;
    if (count_ == kBlockBytes) Flush();
  }
  // Copies the part block that no flush has taken. An output of exactly kInputBytes fills 4,096
  // blocks and leaves nothing here.
  void Finish() {
    std::memcpy(out_, block_, count_);
    out_ += count_;
    count_ = 0;
  }

 private:
  static constexpr size_t kBlockBytes = 2048;
  void Flush() {
    std::memcpy(out_, block_, kBlockBytes);
    out_ += kBlockBytes;
    count_ = 0;
  }
  uint8_t block_[kBlockBytes];
  size_t count_ = 0;
  uint8_t* out_;
};

void* Allocate(uint16_t sizeBytes) { return std::malloc(sizeBytes); }
int16_t Release(void* block, uint16_t) {
  std::free(block);
  return 0;
}

void BM_Decode(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const Bytes& stream = Stream(kind);
  Bytes output(Input(kind).size());
  codec::LzwInit(14, Allocate);
  // Each pass gets a fresh source and sink over the same output buffer, so the comparison after
  // the loop sees the last pass.
  for (auto _ : state) {
    codec::SpanByteSource source(stream);
    BlockSink sink(output.data());
    benchmark::DoNotOptimize(codec::LzwDecode(source, sink));
    sink.Finish();
    benchmark::ClobberMemory();
  }
  codec::LzwRelease(Release);
  if (output != Input(kind)) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * output.size()));
  state.SetLabel(KindName(kind));
}

// The same through plain functions, one call per byte.
const Bytes* gStream;
// The unary plus turns the lambdas below into plain function pointers, which cannot capture, so
// their position and output pointer live here.
size_t gPosition;
uint8_t* gOut;
void BM_DecodeByteCalls(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  Bytes output(Input(kind).size());
  gStream = &Stream(kind);
  codec::LzwInit(14, Allocate);
  for (auto _ : state) {
    // Without the rewind, the second pass would start at the end of the stream and get -1 from its
    // first read.
    gPosition = 0;
    gOut = output.data();
    benchmark::DoNotOptimize(codec::LzwDecode(
        +[] { return static_cast<int16_t>(gPosition < gStream->size() ? (*gStream)[gPosition++] : -1); },
        +[](uint8_t b) { *gOut++ = b; }));
  }
  codec::LzwRelease(Release);
  if (output != Input(kind)) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * output.size()));
  state.SetLabel(KindName(kind));
}

void BM_Encode(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const Bytes& input = Input(kind);
  codec::LzwProducer producer;
  Bytes stream;
  // clear() keeps this capacity, so the stream does not reallocate inside the timed loop until it
  // passes twice the input size.
  stream.reserve(input.size() * 2);
  for (auto _ : state) {
    stream.clear();
    producer.Encode(codec::SpanByteSource(input), codec::VectorByteSink(stream));
    benchmark::DoNotOptimize(stream.data());
  }
  // Counts input bytes, as the decoders count decoded bytes, so the rates can be compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.SetLabel(std::string(KindName(kind)) + ", " + std::to_string(stream.size()) + " bytes out");
}

BENCHMARK(BM_Decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeByteCalls)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
