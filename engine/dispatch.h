// The interpreter's dispatch: which handler runs for which opcode. Only the
// interpreter includes this; handlers and block processors work through
// engine/script.h.
#pragma once

#include <cstdint>

namespace engine {

using OpcodeHandler = void (*)();

// nullptr when no handler takes the opcode (block items met outside their
// block, 106, FFh, values outside the OpcodeTable, opcodes not built yet):
// such an instruction is skipped without effect.
OpcodeHandler HandlerFor(uint8_t opcode);

}  // namespace engine
