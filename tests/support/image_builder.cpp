/*
 * Fills a blank script image byte by byte while three counters track the next free instruction,
 * parameter byte and text line. Add() notes those positions, stores an instruction pointing at
 * them through AddRaw(), then appends the parameters and texts, so a caller can use its result to
 * patch a branch target with SetTarget() once the target's offset is known. Instructions added by
 * AddRaw() alone leave the parameter and text counters where they were.
 */
#include "tests/support/image_builder.h"

#include <fstream>
#include <stdexcept>

namespace testing_support {

ImageBuilder::ImageBuilder() : bytes_(format::image::BlankImage()) {}

ImageBuilder::Added ImageBuilder::Add(uint8_t opcode, const std::vector<uint8_t>& params,
                                      const std::vector<std::string>& texts) {
  Added added{NextOffset(), params_, texts_};
  AddRaw(opcode, static_cast<uint16_t>(params_), static_cast<uint8_t>(texts_));
  for (uint8_t p : params) {
    if (params_ >= static_cast<int>(format::image::kParamBytes)) throw std::length_error("ParamPool full");
    bytes_[format::image::kParamOffset + static_cast<size_t>(params_++)] = p;
  }
  for (const std::string& text : texts) {
    if (texts_ >= static_cast<int>(format::image::kTextLines)) throw std::length_error("TextPool full");
    SetTextLine(texts_++, text);
  }
  return added;
}

int ImageBuilder::AddRaw(uint8_t opcode, uint16_t operand, uint8_t textIndex) {
  if (instructions_ >= static_cast<int>(format::image::kInstructionCount))
    throw std::length_error("instruction table full");
  size_t at = format::image::kInstructionOffset + static_cast<size_t>(instructions_) * 4;
  bytes_[at] = opcode;
  // The operand is stored as a base-250 pair, high part first, the same form SetTarget() writes:
  // 600 becomes 2 and 100.
  bytes_[at + 1] = static_cast<uint8_t>(operand / 250);
  bytes_[at + 2] = static_cast<uint8_t>(operand % 250);
  bytes_[at + 3] = textIndex;
  return instructions_++ * 4;
}

void ImageBuilder::SetParam(int paramAt, uint8_t value) {
  bytes_[format::image::kParamOffset + static_cast<size_t>(paramAt)] = value;
}

void ImageBuilder::SetTarget(int paramAt, int target) {
  SetParam(paramAt, High(target));
  SetParam(paramAt + 1, Low(target));
}

void ImageBuilder::SetTextLine(int line, const std::string& text) {
  size_t at = format::image::kTextOffset + static_cast<size_t>(line) * format::image::kTextLineBytes;
  // The length byte is the full width whatever the text's size; a shorter text is marked only by
  // the fill after it, and a longer one is cut.
  bytes_[at] = static_cast<uint8_t>(format::image::kTextChars);
  for (size_t i = 0; i < format::image::kTextChars; ++i)
    bytes_[at + 1 + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : format::image::kTextFill;
}

bool ImageBuilder::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  return static_cast<bool>(out);
}

}  // namespace testing_support
