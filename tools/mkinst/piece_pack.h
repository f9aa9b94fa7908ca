// PiecePacker: packs a member's stream on several threads at once.
//
// The input is cut into pieces of kPieceBytes (128 KiB), each encoded by a
// producer of its own and joined in order (codec/lzw_producer.h): the
// same bytes give the same archive whatever the number of threads, and a
// file of one piece gives the stream a single producer makes. The calling
// thread reads pieces and writes the encoded ones in order while worker
// threads encode, with up to twice as many pieces under way as there are
// workers. The joins cost about a thousandth of the size on text and
// nothing measurable on data that does not compress. The size is kept
// small for the installation rather than for the pack: an installation that
// decodes a member's pieces at once holds one piece's output for each
// processor it uses.
//
// WriteMember gives back where each piece after the first begins, in bits
// from the first bit of the member's stream, for the check list (its
// PIECE lines): there the piece before has just ended with a ClearCode.
//
// The source is read only from the calling thread, in order, so a source
// that counts or checks what passes through it sees every byte once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "codec/byte_io.h"
#include "codec/lzw_pieces.h"
#include "codec/lzw_producer.h"

namespace mkinst {

class PiecePacker {
 public:
  // The size an installation's decoding workers hold (128 KiB): a larger
  // piece would be decoded on the installation's calling thread alone.
  static constexpr size_t kPieceBytes = codec::kLzwPieceBytes;

  // 0 threads: as many as the machine has processors, at most 8.
  explicit PiecePacker(unsigned threads = 0);
  ~PiecePacker();
  PiecePacker(const PiecePacker&) = delete;
  PiecePacker& operator=(const PiecePacker&) = delete;

  // One member: the name, its terminator and the stream of everything
  // `source` gives. `pieceStarts` is set to the bit, counted from the
  // first of the stream, where each piece after the first begins (rising;
  // empty for a member of one piece).
  template <codec::ByteSource Source, codec::ByteSink Sink>
  void WriteMember(std::string_view name, Source& source, Sink& sink, std::vector<uint64_t>& pieceStarts);

  unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

 private:
  // A piece on its way: read, then encoded by a worker, then written.
  struct Slot {
    std::vector<uint8_t> input;
    codec::LzwPiece piece;
    bool last = false;
    bool encoded = false;
  };

  // Fills `input` from the source, after the byte `carried` when there is
  // one (>= 0). False when the source gave nothing.
  template <class Source>
  static bool Fill(Source& source, int& carried, std::vector<uint8_t>& input);
  // The slot for the next piece to read, once the writer has given it
  // back; it is the next one written `reading - writing` pieces later.
  Slot& FreeSlot();
  // Hands the slot just filled to the workers.
  void Submit(bool last);
  // The oldest piece, once it is encoded; Release gives its slot back.
  const codec::LzwPiece& Oldest();
  void Release();
  void Work(size_t worker);

  std::vector<std::unique_ptr<codec::LzwProducer>> producers_;  // one per worker
  std::vector<Slot> slots_;  // a ring, taken in order
  // Pieces counted from the first: read up to `reading_`, taken by the
  // workers up to `taken_`, written up to `writing_`.
  uint64_t reading_ = 0;
  uint64_t taken_ = 0;
  uint64_t writing_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> workers_;
};

template <class Source>
bool PiecePacker::Fill(Source& source, int& carried, std::vector<uint8_t>& piece) {
  piece.clear();
  if (carried >= 0) piece.push_back(static_cast<uint8_t>(carried));
  carried = -1;
  while (piece.size() < kPieceBytes) {
    if constexpr (codec::WindowedSource<Source>) {
      const codec::ByteWindow window = source.Window();
      if (window.count > 0) {
        const size_t n = std::min(window.count, kPieceBytes - piece.size());
        piece.insert(piece.end(), window.bytes, window.bytes + n);
        source.Consume(n);
        continue;
      }
    }
    // An empty window, or a plain source: one call (which lets a windowed
    // source refill).
    const int byte = source();
    if (byte < 0) break;
    piece.push_back(static_cast<uint8_t>(byte));
  }
  return !piece.empty();
}

template <codec::ByteSource Source, codec::ByteSink Sink>
void PiecePacker::WriteMember(std::string_view name, Source& source, Sink& sink,
                              std::vector<uint64_t>& pieceStarts) {
  pieceStarts.clear();
  for (char ch : name) sink(static_cast<uint8_t>(ch));
  sink(uint8_t{0});
  int carried = -1;
  codec::LzwPieceJoiner joiner;
  bool more = true;
  bool any = false;
  const uint64_t firstPiece = writing_;
  uint64_t bitsWritten = 0;
  while (more || writing_ < reading_) {
    // Read while a slot is free; write what is encoded meanwhile.
    if (more && reading_ - writing_ < slots_.size()) {
      Slot& slot = FreeSlot();
      if (!Fill(source, carried, slot.input)) break;  // only at the first piece: an empty input
      any = true;
      carried = source();  // whether this piece is the last
      more = carried >= 0;
      Submit(!more);
      continue;
    }
    const codec::LzwPiece& piece = Oldest();
    if (writing_ > firstPiece) pieceStarts.push_back(bitsWritten);
    bitsWritten += piece.bitCount;
    joiner.Append(piece, sink);
    Release();
  }
  if (!any) {
    producers_[0]->Encode(codec::SpanByteSource({}), sink);
    return;
  }
  joiner.Finish(sink);
}

}  // namespace mkinst
