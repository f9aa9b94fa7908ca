// LzwDecodePieces: one member's stream decoded several pieces at once.
//
// The authoring tool cuts a member into pieces of kLzwPieceBytes, each a
// generation of its own that ends with a clear code, and its check list
// says at which bit of the stream each piece after the first begins
// (codec/check_list.h). A piece can then be decoded without the ones
// before it. The calling thread reads the pieces' bytes from the source in
// order, worker threads decode them, and the calling thread hands what
// they decoded to the sink in order: the source and the sink see exactly
// the calls they would see from one thread, and the bytes are the ones
// LzwDecode gives.
//
// A piece must end with a clear code right where the next begins (the last
// one with the end code); one that does not makes the stream a damaged
// one, kLzwPieceMismatch. The stream's room is taken from the source up to
// its end; where more stands there than the two zero bytes a name reader
// passes over, the stream is whole but the room is not its alone
// (kLzwRoomNotPadding). A piece longer than a worker holds is
// decoded by the calling thread; with one processor, every piece is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "codec/byte_io.h"
#include "codec/crc32.h"
#include "codec/lzw_codec.h"

namespace codec {

// The bytes a piece decodes to on a worker.
constexpr size_t kLzwPieceBytes = 128 * 1024;
// The most stream bytes one piece may take: enough for a piece of
// kLzwPieceBytes at 16 bits a byte. A member with a longer piece is not
// decoded in pieces.
constexpr size_t kLzwPieceInputLimit = 2 * kLzwPieceBytes + 64;

// Whether a stream with `streamBytes` bytes of room (from its first byte to
// where the next member's name, or the archive's end, stands) and pieces
// starting at the bits `starts` (the first piece's 0 not among them) can
// be decoded in pieces: the starts rise, lie inside and leave no piece
// longer than kLzwPieceInputLimit.
bool LzwPiecesFit(std::span<const uint64_t> starts, uint64_t streamBytes);

namespace lzw_pieces_detail {

// Zero bytes behind a piece's own, so that its last code is taken on the
// decoder's quick path, where the piece's end is seen.
constexpr size_t kPaddingBytes = 16;

// A piece on its way: filled by the calling thread, decoded by a worker,
// handed on by the calling thread.
struct PieceJob {
  std::unique_ptr<uint8_t[]> input;  // kLzwPieceInputLimit + kPaddingBytes
  size_t inputCount = 0;
  uint32_t skipBits = 0;
  bool last = false;
  int64_t stopPosition = 0;  // bit of `input` where the piece ends (not the last)
  // The worker's result: a decoder status, or kSpilled.
  int16_t status = 0;
  const uint8_t* output = nullptr;
  size_t outputCount = 0;
  size_t consumed = 0;  // bytes of `input` the decoding used
  // Set by the calling thread when the sink takes a CRC with the bytes;
  // the worker then works out the output's CRC-32 as well.
  bool wantCrc = false;
  uint32_t outputCrc = 0;
};

// A sink that takes bytes together with their CRC-32.
template <class Sink>
concept CheckedSink = StringSink<Sink> && requires(Sink& sink, const uint8_t* bytes, size_t n, uint32_t crc) {
  sink.WriteCheckedString(bytes, n, crc);
};

// For a piece the worker did not decode: more bytes than it holds, or no
// worker to decode it.
constexpr int16_t kSpilled = 100;

// Where a piece's bytes go as it is decoded.
struct PieceOutput {
  void (*write)(const void* to, const uint8_t* bytes, size_t count);
  const void* to;
  void operator()(uint8_t byte) const { write(to, &byte, 1); }
  void WriteString(const uint8_t* bytes, size_t count) const { write(to, bytes, count); }
};

// Decodes the job's piece in `area` into `output`: its status as it ends;
// sets job.consumed.
int16_t DecodePiece(const lzw_detail::DecodeArea& area, PieceJob& job, PieceOutput output);

class PieceWorkers {
 public:
  // The program's workers, started on the first call.
  static PieceWorkers& Get();
  size_t Slots() const;
  PieceJob& Slot(size_t index);
  // Hands the filled slot to a worker.
  void Submit(size_t index);
  // Until the slot's piece is decoded (at once when it was spilled).
  void Wait(size_t index);

 private:
  PieceWorkers();
  void Work();
  void ForgetWorkersInForkedChildren();
  struct State;
  State* state_;
};

// A source that copies a run of its bytes where they are wanted.
template <class Source>
concept RunSource = requires(Source& source, uint8_t* to, size_t n) {
  { source.TakeRun(to, n) } -> std::same_as<size_t>;
};

// The source's next `count` bytes; false when it ended or failed first.
template <class Source>
bool TakeBytes(Source& source, uint8_t* to, size_t count) {
  if constexpr (RunSource<Source>) return source.TakeRun(to, count) == count;
  while (count > 0) {
    const ByteWindow window = source.Window();
    if (window.count == 0) {
      const int byte = source();
      if (byte < 0) return false;
      *to++ = static_cast<uint8_t>(byte);
      --count;
      continue;
    }
    const size_t n = window.count < count ? window.count : count;
    std::memcpy(to, window.bytes, n);
    source.Consume(n);
    to += n;
    count -= n;
  }
  return true;
}

// A piece's bytes to the sink, decoded here if the worker did not; the
// piece's status as it ends: kLzwPieceEnded, kLzwStreamComplete or a
// damaged-stream status.
template <class Sink>
int16_t Deliver(PieceJob& job, Sink& sink) {
  if (job.status != kSpilled) {
    if constexpr (CheckedSink<Sink>) {
      if (job.outputCount > 0) sink.WriteCheckedString(job.output, job.outputCount, job.outputCrc);
    } else {
      lzw_detail::WriteString(sink, job.output, job.outputCount);
    }
    return job.status;
  }
  const PieceOutput output{[](const void* to, const uint8_t* bytes, size_t count) {
                             lzw_detail::WriteString(*static_cast<Sink*>(const_cast<void*>(to)), bytes, count);
                           },
                           &sink};
  return DecodePiece(lzw_detail::CodecArea(), job, output);
}

// Whether a piece ended as its place in the stream says it must.
inline bool EndsRight(const PieceJob& job, int16_t status) {
  if (!job.last) return status == kLzwPieceEnded;
  return status == kLzwStreamComplete && job.consumed <= job.inputCount;
}

// Whether what the last piece left of the stream's room is what a name
// reader passes over: no more than two zero bytes.
inline bool RestIsPadding(const PieceJob& job) {
  if (job.inputCount - job.consumed > 2) return false;
  for (size_t i = job.consumed; i < job.inputCount; ++i)
    if (job.input[i] != 0) return false;
  return true;
}

}  // namespace lzw_pieces_detail

// Decodes one stream whose pieces start at `starts` (see LzwPiecesFit,
// which must hold) into the sink, taking the source up to `streamBytes`:
// kLzwStreamComplete, kLzwRoomNotPadding, LzwDecode's other statuses, or
// kLzwPieceMismatch.
template <WindowedSource Source, StringSink Sink>
int16_t LzwDecodePieces(std::span<const uint64_t> starts, uint64_t streamBytes, Source& source, Sink& sink) {
  using namespace lzw_pieces_detail;
  if (!lzw_detail::gLzw.Initialised) return kLzwNotInitialised;
  PieceWorkers& workers = PieceWorkers::Get();
  const size_t slots = workers.Slots();
  const size_t pieces = starts.size() + 1;
  auto startOf = [&](size_t k) { return k == 0 ? uint64_t{0} : starts[k - 1]; };
  uint64_t taken = 0;  // stream bytes taken from the source
  uint8_t shared = 0;  // the last byte taken, when the next piece begins inside it
  // Fills the slot of piece k from the source and hands it on.
  auto load = [&](size_t k) {
    PieceJob& job = workers.Slot(k % slots);
    const uint64_t first = startOf(k) / 8;
    job.last = k + 1 == pieces;
    const uint64_t end = job.last ? streamBytes : (startOf(k + 1) + 7) / 8;
    size_t filled = 0;
    if (first < taken) job.input[filled++] = shared;
    if (!TakeBytes(source, job.input.get() + filled, static_cast<size_t>(end - first - filled))) return false;
    taken = end;
    job.inputCount = static_cast<size_t>(end - first);
    if (job.inputCount > 0) shared = job.input[job.inputCount - 1];
    std::memset(job.input.get() + job.inputCount, 0, kPaddingBytes);
    job.skipBits = static_cast<uint32_t>(startOf(k) % 8);
    job.wantCrc = CheckedSink<Sink>;
    job.stopPosition = job.last ? 0 : static_cast<int64_t>(startOf(k + 1) - 8 * first);
    workers.Submit(k % slots);
    return true;
  };

  int16_t status = kLzwStreamComplete;
  bool sourceFailed = false;
  size_t loaded = 0;
  while (loaded < pieces && loaded < slots && !sourceFailed) {
    if (load(loaded)) ++loaded;
    else sourceFailed = true;
  }
  for (size_t k = 0; k < loaded; ++k) {
    PieceJob& job = workers.Slot(k % slots);
    workers.Wait(k % slots);
    if (status != kLzwStreamComplete) continue;  // only waiting for the pieces under way
    const int16_t ended = Deliver(job, sink);
    if (job.last && EndsRight(job, ended) && !RestIsPadding(job)) {
      status = kLzwRoomNotPadding;
      continue;
    }
    if (!EndsRight(job, ended)) {
      // A piece's source is its own bytes: running out of them is running
      // past where the piece should have ended.
      status = ended < 0 && ended != kLzwSourceEnded ? ended : kLzwPieceMismatch;
      continue;
    }
    if (loaded < pieces && !sourceFailed) {
      if (load(loaded)) ++loaded;
      else sourceFailed = true;
    }
  }
  if (status == kLzwStreamComplete && sourceFailed) status = kLzwSourceEnded;
  return status;
}

}  // namespace codec
