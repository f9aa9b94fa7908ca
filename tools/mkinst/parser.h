// Reads a script source into a Program: one instruction a line, labels,
// named or positional parameters, texts, the write_file block and the
// directives (.header, .params, .line, .raw). Checks every value against
// its kind; the block rules and the image's limits are checked afterwards
// (blocks.h, assembler.h).
#pragma once

#include <string>
#include <string_view>

#include "tools/mkinst/diagnostics.h"
#include "tools/mkinst/program.h"
#include "tools/mkinst/syntax.h"

namespace mkinst {

Program Parse(std::string_view source, Diagnostics& diagnostics);

// How an instruction is written, e.g. `write column row fg bg "text"`.
std::string UsageOf(const format::OpcodeInfo& info);

}  // namespace mkinst
