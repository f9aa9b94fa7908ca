// Byte sources and byte sinks: the only way the codec sees data.
//
// A byte source is anything callable as `source()` that returns 0..255 for
// the next byte or -1 when there is none. A byte sink is anything callable
// as `sink(b)` with one byte; what it returns is ignored. Plain functions,
// function pointers and small function objects all qualify.
//
// Two optional members let a source or sink move data in runs instead of
// single calls; the codec uses them when they are there and the bytes seen
// on either side are exactly the same as without them:
//   source.Window()     -> ByteWindow of bytes that may be taken at once;
//   source.Consume(n)   takes the first n of them (n <= the window's size);
//   sink.WriteString(bytes, count) takes `count` bytes as `count` calls would;
//   sink.Space()        -> ByteSpace where bytes may be written in place;
//   sink.Commit(n)      takes the first n bytes written there (n <= its size).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace codec {

struct ByteWindow {
  const uint8_t* bytes = nullptr;
  size_t count = 0;
};

template <class Source>
concept ByteSource = requires(Source& source) {
  { source() } -> std::convertible_to<int>;
};

template <class Sink>
concept ByteSink = requires(Sink& sink, uint8_t b) { sink(b); };

template <class Source>
concept WindowedSource = ByteSource<Source> && requires(Source& source, size_t n) {
  { source.Window() } -> std::same_as<ByteWindow>;
  source.Consume(n);
};

template <class Sink>
concept StringSink = ByteSink<Sink> && requires(Sink& sink, const uint8_t* bytes, size_t n) {
  sink.WriteString(bytes, n);
};

struct ByteSpace {
  uint8_t* bytes = nullptr;
  size_t count = 0;
};

template <class Sink>
concept WindowedSink = StringSink<Sink> && requires(Sink& sink, size_t n) {
  { sink.Space() } -> std::same_as<ByteSpace>;
  sink.Commit(n);
};

// Reads from bytes in memory; -1 after the last one.
class SpanByteSource {
 public:
  explicit SpanByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int16_t operator()() {
    if (position_ == bytes_.size()) return -1;
    return bytes_[position_++];
  }
  ByteWindow Window() const { return {bytes_.data() + position_, bytes_.size() - position_}; }
  void Consume(size_t n) { position_ += n; }
  size_t Position() const { return position_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

// Appends to a vector it does not own. It lends the codec room at the end
// of the vector, which holds exactly what was written whenever the codec
// has handed the room back (as LzwDecode does before it returns).
class VectorByteSink {
 public:
  explicit VectorByteSink(std::vector<uint8_t>& out) : out_(out), used_(out.size()) {}
  void operator()(uint8_t b) {
    out_.resize(used_);
    out_.push_back(b);
    ++used_;
  }
  void WriteString(const uint8_t* bytes, size_t count) {
    out_.resize(used_);
    out_.insert(out_.end(), bytes, bytes + count);
    used_ += count;
  }
  ByteSpace Space() {
    out_.resize(used_ + kRoomBytes);
    return {out_.data() + used_, kRoomBytes};
  }
  void Commit(size_t count) {
    used_ += count;
    out_.resize(used_);
  }

 private:
  static constexpr size_t kRoomBytes = 64 * 1024;
  std::vector<uint8_t>& out_;
  size_t used_;
};

// Counts what it is given and keeps nothing.
class CountingByteSink {
 public:
  void operator()(uint8_t) { ++count_; }
  void WriteString(const uint8_t*, size_t count) { count_ += count; }
  uint64_t Count() const { return count_; }

 private:
  uint64_t count_ = 0;
};

}  // namespace codec
