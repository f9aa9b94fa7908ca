// The trace of a run (--trace FILE): one line per instruction decoded,
// whether by the interpreter's loop or by a block reader, with its offset,
// its script word, the texts it fetched as they read after substitution,
// and what came of it: keys read, variables set, files and directories
// created, dialog answers, a jump, a quit. The lines go through the
// platform's trace facility; when the option is not given every call here
// returns at once.
#pragma once

#include <cstdint>

#include "base/counted_string.h"

namespace engine {

// A new line for the instruction at `offset` (Decode calls it).
void TraceDecoded(int offset, uint8_t opcode);
// A text the instruction fetched, after substitution (NextText calls it).
void TraceText(const base::Text80& text);

// Watches one step of the loop: what the handler changed in the variables
// and whether it moved the instruction pointer elsewhere than its own
// instruction (a jump, a call, a return, a menu choice with a target).
class TraceStep {
 public:
  TraceStep();
  // After the handler: adds the changes to the instruction's line.
  void Finish() const;

 private:
  bool on_;
};

}  // namespace engine
