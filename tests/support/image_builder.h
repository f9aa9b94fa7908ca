// Builds script images in code for tests: instructions in order, their
// parameter bytes appended to the ParamPool and their texts to the TextPool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/image.h"


namespace testing_support {

class ImageBuilder {
 public:
  struct Added {
    int offset;   // byte offset of the instruction in the table
    int paramAt;  // ParamPool offset of its first parameter byte
    int textAt;   // TextPool line of its first text
  };

  ImageBuilder();

  // Appends an instruction whose operand is the next free ParamPool offset
  // and whose text index is the next free TextPool line.
  Added Add(uint8_t opcode, const std::vector<uint8_t>& params = {},
            const std::vector<std::string>& texts = {});
  // Appends an instruction with exactly these four bytes' meaning.
  int AddRaw(uint8_t opcode, uint16_t operand, uint8_t textIndex);
  // Overwrites one ParamPool byte (for targets known only later).
  void SetParam(int paramAt, uint8_t value);
  // Sets a branch target pair at paramAt, paramAt + 1.
  void SetTarget(int paramAt, int target);
  // Writes a raw TextPool line (up to 80 bytes, rest FEh).
  void SetTextLine(int line, const std::string& text);

  int NextOffset() const { return instructions_ * 4; }
  format::image::Bytes Build() const { return bytes_; }
  // Writes the image to a file; returns false on failure.
  bool Save(const std::string& path) const;

  static uint8_t High(int target) { return static_cast<uint8_t>(target / 250); }
  static uint8_t Low(int target) { return static_cast<uint8_t>(target % 250); }

 private:
  format::image::Bytes bytes_;
  int instructions_ = 0;
  int params_ = 0;
  int texts_ = 0;
};

}  // namespace testing_support
