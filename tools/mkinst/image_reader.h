// Reads an image's instruction table back into the entries of a Program:
// each entry as an instruction when the source form can express it exactly,
// otherwise as raw bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/image.h"
#include "tools/mkinst/program.h"

namespace mkinst {

struct ReadEntry {
  Entry entry;                       // kind Raw, or an Instruction with its values
  std::array<uint8_t, 4> bytes{};    // the four stored bytes
  int operand = 0;                   // as stored (Instruction only)
  int textIndex = 0;
  std::vector<int32_t> targets;      // instruction offsets named by its targets (-1: none)
  std::string rawReason;             // why it is raw, for the dump's comment
};

// The entries up to the last one in use (unused entries are FF FF FF FF).
std::vector<ReadEntry> ReadEntries(const format::image::Bytes& image);

// Makes entry `e` raw (keeping its bytes).
void MakeRaw(ReadEntry& e, std::string reason);

// The visible text of a line, and whether the line is stored as the
// compiler stores texts (length byte 80).
std::string LineText(const format::image::Bytes& image, int line);
bool PlainLine(const format::image::Bytes& image, int line);

}  // namespace mkinst
