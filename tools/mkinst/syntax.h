// The instructions as the compiler reads them: a script word found among the
// format's opcode rows (which hold every instruction's parameters, texts and
// the values that may be left out), and the words of the write_file block.
#pragma once

#include <string_view>

#include "format/opcodes.h"

namespace mkinst {

// The row whose script word `word` is, case-insensitive; nullptr for none.
const format::OpcodeInfo* FindSyntax(std::string_view word);

// The words of the write_file block, which are parts of one 88 rather than
// instructions of their own.
inline constexpr std::string_view kFileLineWord = "line";
inline constexpr std::string_view kFileEndWord = "end_write";

}  // namespace mkinst
