// The interpreter's dispatch: which handler runs for which opcode. Only the
// interpreter includes this; handlers and block processors work through
// engine/script.h.
#pragma once

#include <cstdint>

namespace engine {

using OpcodeHandler = void (*)();

// nullptr when no handler takes the opcode: the items and ends of the three
// blocks (66, 93, 104), read by their block and met here only outside it,
// and every value outside the OpcodeTable (FFh, the unused instruction,
// among them). Such an instruction is skipped without effect.
OpcodeHandler HandlerFor(uint8_t opcode);

}  // namespace engine
