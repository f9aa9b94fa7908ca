// The image built into INSTALL: a short demonstration that paints a
// desktop with a window, says what the program is and waits for a key.
// It is built at compile time into initialised data, so that the authoring
// tool can find it in the executable by its header and marker and replace it.
#include <string_view>

#include "engine/image.h"
#include "engine/opcodes.h"

namespace {

struct ConstexprBuilder {
  image::Bytes bytes = image::BlankImage();
  int instructions = 0;
  int params = 0;
  int texts = 0;

  constexpr void Add(uint8_t opcode, std::initializer_list<uint8_t> ps,
                     std::initializer_list<std::string_view> ts) {
    size_t at = image::kInstructionOffset + static_cast<size_t>(instructions++) * 4;
    bytes[at] = opcode;
    bytes[at + 1] = static_cast<uint8_t>(params / 250);
    bytes[at + 2] = static_cast<uint8_t>(params % 250);
    bytes[at + 3] = static_cast<uint8_t>(texts);
    for (uint8_t p : ps) bytes[image::kParamOffset + static_cast<size_t>(params++)] = p;
    for (std::string_view t : ts) {
      size_t line = image::kTextOffset + static_cast<size_t>(texts++) * image::kTextLineBytes;
      for (size_t i = 0; i < t.size() && i < image::kTextChars; ++i)
        bytes[line + 1 + i] = static_cast<uint8_t>(t[i]);
    }
  }
};

constexpr image::Bytes BuildDemo() {
  ConstexprBuilder b;
  b.Add(op::ClearScreen, {}, {});
  b.Add(op::Desktop, {7, 1},
        {"\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"
         "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"
         "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"
         "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"});
  b.Add(op::TitleLine, {15, 1}, {"                          INSTALL demonstration"});
  b.Add(op::StatusLine, {0, 7}, {" Press ENTER or ESC to end the demonstration"});
  b.Add(op::OpenWindow, {16, 8, 48, 8, 1, 3, 1, 1}, {"", ""});
  b.Add(op::TextAt, {19, 9, 15, 1}, {"This INSTALL carries no product yet."});
  b.Add(op::TextAt, {19, 11, 7, 1}, {"An installer's author writes a script,"});
  b.Add(op::TextAt, {19, 12, 7, 1}, {"compiles it with mkinst and embeds it"});
  b.Add(op::TextAt, {19, 13, 7, 1}, {"into a copy of this program."});
  b.Add(op::TextAt, {19, 15, 14, 1}, {"Press ENTER or ESC."});
  b.Add(op::KeyWait, {13, 27, 0, 0}, {});
  b.Add(op::ClearScreen, {}, {});
  b.Add(op::End, {}, {});
  return b.bytes;
}

}  // namespace

extern const image::Bytes kEmbeddedImage;
constexpr image::Bytes kEmbeddedImage = BuildDemo();
