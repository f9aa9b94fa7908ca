/*
 * Looks a script word up by a linear search through the format's opcode rows.
 */
#include "tools/mkinst/syntax.h"
#include "base/ascii.h"

namespace mkinst {

const format::OpcodeInfo* FindSyntax(std::string_view word) {
  for (const format::OpcodeInfo& info : format::kOpcodes)
    if (base::SameLetters(word, info.word)) return &info;
  return nullptr;
}

}  // namespace mkinst
