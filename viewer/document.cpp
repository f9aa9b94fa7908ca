// The document as a line source: block reads through the DOS layer, lines
// cut out of the block in place.
#include "viewer/document.h"

#include "base/text_bytes.h"

namespace viewer {
namespace {

using base::kCr;
using base::kCtrlZ;
using base::kLf;

// The first byte in [begin, end) that ends a line, or end. The three such
// bytes lie below blank, so most bytes are passed over by one comparison;
// this loop is what paging through a long document costs.
const uint8_t* FindLineEnd(const uint8_t* begin, const uint8_t* end) {
  for (; begin != end; ++begin) {
    uint8_t ch = *begin;
    if (ch <= kCtrlZ && (ch == kCr || ch == kLf || ch == kCtrlZ)) break;
  }
  return begin;
}

}  // namespace

platform::Status Document::Open(std::string_view path) {
  Close();
  path_ = std::string(path);
  platform::Status status = platform::DosOpenRead(path_, file_);
  size_ = 0;
  position_ = 0;
  exhausted_ = false;
  afterCr_ = false;
  ended_ = status != platform::kOk;
  return status;
}

void Document::Close() {
  if (file_.IsOpen()) platform::DosClose(file_);
}

void Document::Rewind() {
  std::string path = path_;
  Open(path);
}

int Document::Peek() {
  if (position_ < size_) return block_[position_];
  if (exhausted_ || !file_.IsOpen()) return -1;
  uint16_t got = 0;
  platform::Status status = platform::DosRead(file_, block_.data(), kBlockBytes, got);
  position_ = 0;
  size_ = status == platform::kOk ? got : 0;
  if (size_ == 0) {
    exhausted_ = true;
    return -1;
  }
  return block_[0];
}

void Document::SettleLineEnd() {
  if (ended_) return;
  if (afterCr_) {
    afterCr_ = false;
    if (Peek() == kLf) Take();
  }
  int ch = Peek();
  if (ch < 0 || ch == kCtrlZ) ended_ = true;
}

bool Document::AtEnd() {
  SettleLineEnd();
  return ended_;
}

void Document::PassLine(base::Text255* line) {
  for (;;) {
    if (Peek() < 0) {  // a last line without a line end
      ended_ = true;
      return;
    }
    const uint8_t* begin = block_.data() + position_;
    const uint8_t* end = block_.data() + size_;
    const uint8_t* stop = FindLineEnd(begin, end);
    if (line != nullptr) line->Append(std::string_view(reinterpret_cast<const char*>(begin), static_cast<size_t>(stop - begin)));
    position_ = static_cast<uint16_t>(stop - block_.data());
    if (stop == end) continue;
    if (*stop == kCtrlZ) {  // ends the document; nothing behind it is read
      ended_ = true;
      return;
    }
    afterCr_ = *stop == kCr;
    Take();
    return;
  }
}

bool Document::NextLine(base::Text255& line) {
  line.Clear();
  if (AtEnd()) return false;
  PassLine(&line);
  return true;
}

int64_t Document::SkipLines(int64_t count) {
  int64_t passed = 0;
  while (passed < count && !AtEnd()) {
    PassLine(nullptr);
    ++passed;
  }
  return passed;
}

}  // namespace viewer
