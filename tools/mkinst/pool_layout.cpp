/*
 * Lays parameter bytes and text lines into the two pools of the image and records who set each
 * byte or line: nobody, an instruction or an overlay. Instructions may share a place when its
 * contents agree; overlays are stricter and may not cover one another. Each placing method checks
 * its whole range before it writes, so a refusal returns a message and leaves the pools as they
 * were.
 */
#include "tools/mkinst/pool_layout.h"

#include <algorithm>

namespace mkinst {
namespace {

constexpr int kParamBytes = static_cast<int>(format::image::kParamBytes);
constexpr int kTextLines = static_cast<int>(format::image::kTextLines);

// Gives the line's length byte; its characters follow at +1. The line number is not checked here.
size_t LineAt(int line) { return format::image::kTextOffset + static_cast<size_t>(line) * format::image::kTextLineBytes; }

}  // namespace

bool PoolLayout::LineEquals(int line, const std::string& text) const {
  size_t at = LineAt(line);
  // Only full-length lines can match, because PlaceTexts writes that length for instructions. The
  // text is compared as if padded with the fill byte, so trailing fill makes no difference.
  if (image_[at] != format::image::kTextChars) return false;
  for (size_t i = 0; i < format::image::kTextChars; ++i) {
    uint8_t want = i < text.size() ? static_cast<uint8_t>(text[i]) : format::image::kTextFill;
    if (image_[at + 1 + i] != want) return false;
  }
  return true;
}

int PoolLayout::DefaultTextLine(const std::vector<std::string>& texts) const {
  if (texts.empty()) return 0;
  int n = static_cast<int>(texts.size());
  for (int start = 0; start + n <= nextLine_; ++start) {
    bool same = true;
    for (int i = 0; i < n && same; ++i)
      same = lineUse_[static_cast<size_t>(start + i)] == Use::Instruction && LineEquals(start + i, texts[static_cast<size_t>(i)]);
    if (same) return start;
  }
  return nextLine_;
}

void PoolLayout::WriteLine(int line, const std::string& text, int length) {
  size_t at = LineAt(line);
  image_[at] = static_cast<uint8_t>(length);
  // The rest of the line is always overwritten with fill, whatever `length` says, and LineEquals
  // counts on that.
  for (size_t i = 0; i < format::image::kTextChars; ++i)
    image_[at + 1 + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : format::image::kTextFill;
}

std::string PoolLayout::PlaceParams(int offset, const std::vector<uint8_t>& bytes) {
  int n = static_cast<int>(bytes.size());
  if (n == 0) return {};
  // The end may touch the limit: with 960 bytes, two bytes at 958 fit and two at 959 do not.
  if (offset < 0 || offset + n > kParamBytes)
    return "the parameter pool is full: it holds " + std::to_string(kParamBytes) + " bytes";
  for (int i = 0; i < n; ++i) {
    size_t at = static_cast<size_t>(offset + i);
    if (paramUse_[at] != Use::Free && image_[format::image::kParamOffset + at] != bytes[static_cast<size_t>(i)])
      return "parameter byte " + std::to_string(offset + i) + " is already used with another value";
  }
  for (int i = 0; i < n; ++i) {
    size_t at = static_cast<size_t>(offset + i);
    paramUse_[at] = Use::Instruction;
    image_[format::image::kParamOffset + at] = bytes[static_cast<size_t>(i)];
  }
  // Bytes may be placed below the mark to share earlier ones, so it must only ever rise.
  nextParam_ = std::max(nextParam_, offset + n);
  return {};
}

std::string PoolLayout::PlaceTexts(int line, const std::vector<std::string>& texts) {
  int n = static_cast<int>(texts.size());
  if (n == 0) return {};
  if (line < 0 || line + n > kTextLines)
    return "the text pool is full: it holds " + std::to_string(kTextLines) + " lines";
  for (int i = 0; i < n; ++i) {
    const std::string& text = texts[static_cast<size_t>(i)];
    if (lineUse_[static_cast<size_t>(line + i)] != Use::Free && !LineEquals(line + i, text))
      return "text line " + std::to_string(line + i) + " is already used with another text";
  }
  for (int i = 0; i < n; ++i) {
    lineUse_[static_cast<size_t>(line + i)] = Use::Instruction;
    WriteLine(line + i, texts[static_cast<size_t>(i)], static_cast<int>(format::image::kTextChars));
  }
  nextLine_ = std::max(nextLine_, line + n);
  return {};
}

std::string PoolLayout::OverlayParams(int offset, const std::vector<uint8_t>& bytes) {
  int n = static_cast<int>(bytes.size());
  if (offset < 0 || offset + n > kParamBytes)
    return "parameter bytes " + std::to_string(offset) + ".." + std::to_string(offset + n - 1) +
           " lie outside the pool (0.." + std::to_string(kParamBytes - 1) + ")";
  for (int i = 0; i < n; ++i) {
    size_t at = static_cast<size_t>(offset + i);
    // A byte set by an overlay is refused even when the value is the same; one set by an
    // instruction may be covered by an equal value. The nextParam_ mark is not moved by overlays.
    bool clash = paramUse_[at] == Use::Overlay ||
                 (paramUse_[at] == Use::Instruction && image_[format::image::kParamOffset + at] != bytes[static_cast<size_t>(i)]);
    if (clash) return "parameter byte " + std::to_string(offset + i) + " is already set";
  }
  for (int i = 0; i < n; ++i) {
    size_t at = static_cast<size_t>(offset + i);
    paramUse_[at] = Use::Overlay;
    image_[format::image::kParamOffset + at] = bytes[static_cast<size_t>(i)];
  }
  return {};
}

std::string PoolLayout::OverlayLine(int line, const std::string& text, int length) {
  if (line < 0 || line >= kTextLines)
    return "text line " + std::to_string(line) + " lies outside the pool (0.." + std::to_string(kTextLines - 1) + ")";
  Use use = lineUse_[static_cast<size_t>(line)];
  // Over an instruction's line the overlay must change nothing, length included. On a free line
  // any length is accepted and stored beside the text.
  if (use == Use::Overlay || (use == Use::Instruction && (length != static_cast<int>(format::image::kTextChars) || !LineEquals(line, text))))
    return "text line " + std::to_string(line) + " is already set";
  lineUse_[static_cast<size_t>(line)] = Use::Overlay;
  WriteLine(line, text, length);
  return {};
}

}  // namespace mkinst
