// The ScriptImage: the fixed 18,140-byte record that carries one product's
// whole installation script, and its layout. Shared by the engine (which
// only reads it) and the authoring tool (which builds it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace format::image {

constexpr size_t kImageBytes = 18140;
constexpr size_t kHeaderOffset = 0;
constexpr size_t kHeaderBytes = 35;  // length byte + 34 characters
constexpr size_t kHeaderChars = 34;
constexpr size_t kMarkerOffset = 35;
constexpr std::array<uint8_t, 5> kMarker = {0x00, 0xFF, 0xFE, 0xFD, 0x00};
constexpr size_t kInstructionOffset = 40;
constexpr size_t kInstructionCount = 235;
constexpr size_t kInstructionBytes = kInstructionCount * 4;  // 940
constexpr int kLastInstructionOffset = 936;
constexpr size_t kParamOffset = 980;
constexpr size_t kParamBytes = 960;
constexpr size_t kTextOffset = 1940;
constexpr size_t kTextLines = 200;
constexpr size_t kTextLineBytes = 81;  // length byte + 80 characters
constexpr size_t kTextChars = 80;

constexpr uint8_t kUnusedInstruction = 0xFF;
constexpr uint8_t kUnusedParam = 0xFD;
constexpr uint8_t kTextFill = 0xFE;

static_assert(kTextOffset + kTextLines * kTextLineBytes == kImageBytes);

// The identification text of images built by this system, and the amount by
// which every one of its characters is offset when stored.
constexpr std::string_view kHeaderText = "Script INSTALL engine, image v1.00";
constexpr uint8_t kHeaderOffsetAmount = 0x2B;
static_assert(kHeaderText.size() == kHeaderChars);

using Bytes = std::array<uint8_t, kImageBytes>;

// Operand or branch target: high x 250 + low, unsigned 16-bit.
constexpr uint16_t Base250(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>(high * 250 + low);
}

// A blank image: header and marker in place, every instruction FFh, every
// parameter byte FDh, every text line 80 x FEh with length byte 80.
constexpr Bytes BlankImage() {
  Bytes b{};
  b[0] = static_cast<uint8_t>(kHeaderChars);
  for (size_t i = 0; i < kHeaderChars; ++i)
    b[1 + i] = static_cast<uint8_t>(static_cast<uint8_t>(kHeaderText[i]) + kHeaderOffsetAmount);
  for (size_t i = 0; i < kMarker.size(); ++i) b[kMarkerOffset + i] = kMarker[i];
  for (size_t i = 0; i < kInstructionBytes; ++i) b[kInstructionOffset + i] = kUnusedInstruction;
  for (size_t i = 0; i < kParamBytes; ++i) b[kParamOffset + i] = kUnusedParam;
  for (size_t line = 0; line < kTextLines; ++line) {
    size_t at = kTextOffset + line * kTextLineBytes;
    b[at] = static_cast<uint8_t>(kTextChars);
    for (size_t i = 1; i < kTextLineBytes; ++i) b[at + i] = kTextFill;
  }
  return b;
}

// The header as a person reads it: each stored character with the offset
// undone. Uses the length byte, at most 34 characters.
std::string DecodeHeader(const Bytes& image);

// The visible text of a TextPool line: the 80 stored characters with all
// trailing FEh bytes removed. `line` must be below 200.
std::string_view VisibleText(const Bytes& image, size_t line);

}  // namespace format::image
