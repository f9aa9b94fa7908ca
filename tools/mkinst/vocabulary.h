// The words a script may use for parameter values, and the way each kind of
// parameter is read from a token and written back by the dump.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/opcodes.h"
#include "tools/mkinst/lexer.h"

namespace mkinst {

// A parameter as the source gives it. Targets keep their label until the
// assembler knows every label's offset.
struct ParamValue {
  int32_t value = 0;   // the number; for a target without a label, -1 means none
  std::string label;   // Target, ItemTarget: the label named
};

constexpr int32_t kNoTarget = -1;
constexpr int32_t kNoFrame = 255;  // FrameColour above 15: no highlight frame
constexpr int32_t kLargestByteCount = 99'999'999;

// Reads one value of `kind` for the parameter `name`. Returns an empty
// string on success, otherwise the error.
std::string ParseParam(format::ParamKind kind, std::string_view name, const Token& token, ParamValue& value);

// The value as the source writes it, so that ParseParam reads it back.
// Targets are written by the caller (it knows the labels).
std::string FormatParam(format::ParamKind kind, int32_t value);

// Whether a stored byte (or, for Digits8, the number) can be written in the
// source form of `kind` at all.
bool Representable(format::ParamKind kind, int32_t value);

// Colour number for a name such as "lightgrey" or "light_gray"; -1 if none.
int ColourNumber(std::string_view name);
std::string_view ColourName(int number);  // "" above 15

}  // namespace mkinst
