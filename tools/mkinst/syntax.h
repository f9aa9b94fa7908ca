// The script language's word for every opcode, the names of its texts and
// the values that may be left out. Parameter names, kinds and fetch order
// come from the engine's opcode descriptors; this table only adds what a person
// writes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/opcodes.h"

namespace mkinst {

constexpr int32_t kRequired = INT32_MIN;

struct Syntax {
  uint8_t opcode;
  std::string_view mnemonic;
  std::array<std::string_view, 2> textNames{};  // in fetch order (88: the file name only)
  uint8_t requiredTexts = 0;                    // texts after these default to ""
  // Value used when a parameter is left out, by fetch position; kRequired
  // where it must be given.
  std::array<int32_t, 11> defaults{kRequired, kRequired, kRequired, kRequired, kRequired, kRequired,
                                   kRequired, kRequired, kRequired, kRequired, kRequired};
};

const Syntax* FindSyntax(std::string_view mnemonic);  // case-insensitive
const Syntax& SyntaxOf(uint8_t opcode);               // opcode must be in engine::OpcodeTable

// The words of the write_file block, which are parts of one 88 rather than
// instructions of their own.
inline constexpr std::string_view kFileLineWord = "line";
inline constexpr std::string_view kFileEndWord = "end_write";

}  // namespace mkinst
