// Where an image's parameter bytes and text lines go. The compiler places
// every instruction's parameters behind the previous ones and its texts on
// the next free lines, unless identical lines are already there to share;
// an instruction with no parameters gets operand 0 and one with no texts
// text index 0. The dump asks the same object where the compiler would put
// each instruction's data, so that it writes placements only where an image
// differs from that.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/image.h"

namespace mkinst {

class PoolLayout {
 public:
  explicit PoolLayout(format::image::Bytes& image) : image_(image) {}

  // The operand the compiler gives an instruction with `count` parameter
  // bytes when the source names none.
  int DefaultParamOffset(size_t count) const { return count == 0 ? 0 : nextParam_; }
  // The text index for these texts when the source names none: the first
  // run of already written lines that equals them, else the next free line.
  int DefaultTextLine(const std::vector<std::string>& texts) const;

  // Write an instruction's data. An empty result means success; otherwise
  // it says what is wrong (pool full, or a byte or line already written with
  // something else).
  std::string PlaceParams(int offset, const std::vector<uint8_t>& bytes);
  std::string PlaceTexts(int line, const std::vector<std::string>& texts);

  // Bytes and lines written so far, by instructions and raw contents alike.
  int ParamBytesUsed() const { return UsedCount(paramUse_); }
  int TextLinesUsed() const { return UsedCount(lineUse_); }

  // Raw pool contents over what the instructions left unused.
  std::string OverlayParams(int offset, const std::vector<uint8_t>& bytes);
  std::string OverlayLine(int line, const std::string& text, int length);

 private:
  enum class Use : uint8_t { Free, Instruction, Overlay };
  void WriteLine(int line, const std::string& text, int length);
  bool LineEquals(int line, const std::string& text) const;
  template <size_t N>
  static int UsedCount(const std::array<enum Use, N>& uses) {
    int count = 0;
    for (Use use : uses) count += use != Use::Free ? 1 : 0;
    return count;
  }

  format::image::Bytes& image_;
  std::array<Use, format::image::kParamBytes> paramUse_{};
  std::array<Use, format::image::kTextLines> lineUse_{};
  int nextParam_ = 0;
  int nextLine_ = 0;
};

}  // namespace mkinst
