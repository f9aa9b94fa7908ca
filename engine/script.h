// The script state and the fetches: what every opcode handler and block
// processor works with. Block processors include this header, never the
// interpreter's dispatch.
#pragma once

#include <array>
#include <cstdint>

#include "console/window.h"
#include "base/counted_string.h"
#include "format/image.h"
#include "viewer/viewer.h"

namespace engine {

inline constexpr int kMaxCallDepth = 4;  // a fifth call level is refused
inline constexpr int kMaxWindows = 6;    // a seventh window is not opened

struct Instruction {
  uint8_t opcode = 0xFF;
  uint16_t operand = 0;
  uint8_t textIndex = 0;
};

// Program-wide interpreter state, zero / false / empty at start-up unless a
// value is given.
struct InterpreterState {
  int16_t InstructionPointer = 0;
  int16_t ParamCursor = 0;
  int16_t TextCursor = 0;
  uint8_t LastKey = 0;
  std::array<int16_t, kMaxCallDepth + 1> CallStack{};  // slots 1..kMaxCallDepth
  int8_t CallDepth = 0;
  std::array<console::WindowRecord, kMaxWindows + 1> Windows{};  // slots 1..kMaxWindows
  int8_t WindowDepth = 0;
  bool DesktopShown = false;
  bool EndRequested = false;
  int32_t RequiredBytes = 0;
  viewer::Colours ViewerTextColours{7, 0};    // opcode 116
  viewer::Colours ViewerPromptColours{0, 7};  // opcode 117
};

InterpreterState& Interp();
void ResetInterpreterState();

// The image the engine runs: a loaded one (--image, tests), else the one
// embedded in the executable, else all zero bytes (no instruction runs).
const format::image::Bytes& Image();
void LoadImage(const format::image::Bytes& bytes);
// The executable's own image; set by the program's entry point, which is
// linked with it (the library itself carries no image).
void SetEmbeddedImage(const format::image::Bytes& bytes);

// Where a range fault was raised, reported after the instruction offset.
enum class FaultSite : uint16_t {
  Decode = 1,
  Param = 2,
  Text = 3,
  SignedParam = 4,
  MenuItems = 7,
};

// Run-time error 201: stops the run at once. Never returns.
[[noreturn]] void RangeFault(FaultSite site);

// Decodes the instruction at InstructionPointer: every byte must lie in the
// 940-byte table. Sets ParamCursor to its operand and TextCursor to its text
// index, and returns it.
Instruction Decode();
// The block readers' one way to their next item: steps InstructionPointer to
// the next entry and decodes it. A block left open runs on to the end of the
// table, where the decode is a range fault.
Instruction DecodeNextItem();
// The ParamPool byte at ParamCursor (0..959), advancing the cursor.
uint8_t NextParam();
// NextParam for a byte that goes into a signed 8-bit field: 0..127.
int8_t NextSignedParam();
// The TextPool line at TextCursor (0..199), trailing FEh removed and
// variables substituted, advancing the cursor.
base::Text80 NextText();

// Closes the windows on the interpreter's stack from the top down.
void CloseAllWindows();

}  // namespace engine
