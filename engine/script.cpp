#include "engine/script.h"

#include "console/messages.h"
#include "engine/trace.h"
#include "engine/variables.h"
#include "platform/platform.h"

namespace engine {

namespace {

InterpreterState gState;
// Zero-filled until an image is loaded: a constant-initialised blank image
// here would put a second header and marker into the executable, and the
// authoring tool finds the embedded image by that pair.
format::image::Bytes gLoadedImage{};
const format::image::Bytes* gEmbeddedImage = nullptr;
bool gHasLoadedImage = false;

}  // namespace

InterpreterState& Interp() { return gState; }

void ResetInterpreterState() {
  for (int slot = 1; slot <= kMaxWindows; ++slot) CloseWindow(gState.Windows[static_cast<size_t>(slot)]);
  gState = InterpreterState{};
}

const format::image::Bytes& Image() {
  if (gHasLoadedImage || gEmbeddedImage == nullptr) return gLoadedImage;
  return *gEmbeddedImage;
}

void SetEmbeddedImage(const format::image::Bytes& bytes) { gEmbeddedImage = &bytes; }

void LoadImage(const format::image::Bytes& bytes) {
  gLoadedImage = bytes;
  gHasLoadedImage = true;
}

void RangeFault(FaultSite site) {
  platform::SetRunErrorLocation(static_cast<uint16_t>(gState.InstructionPointer));
  platform::RangeError(static_cast<uint16_t>(site));
}

Instruction Decode() {
  platform::StepTaken();
  console::ForgetLastDialog();
  int ip = gState.InstructionPointer;
  platform::SetRunErrorLocation(static_cast<uint16_t>(ip));
  if (ip < 0 || ip > format::image::kLastInstructionOffset) RangeFault(FaultSite::Decode);
  const uint8_t* bytes = Image().data() + format::image::kInstructionOffset + static_cast<size_t>(ip);
  Instruction in{bytes[0], format::image::Base250(bytes[1], bytes[2]), bytes[3]};
  // The operand can reach 64,005; the cursor is a signed 16-bit value, so an
  // operand above 32,767 reads as negative and faults at the first fetch.
  gState.ParamCursor = static_cast<int16_t>(in.operand);
  gState.TextCursor = in.textIndex;
  TraceDecoded(ip, in.opcode);
  return in;
}

Instruction DecodeNextItem() {
  gState.InstructionPointer = static_cast<int16_t>(gState.InstructionPointer + 4);
  return Decode();
}

uint8_t NextParam() {
  int at = gState.ParamCursor;
  if (at < 0 || at >= static_cast<int>(format::image::kParamBytes)) RangeFault(FaultSite::Param);
  gState.ParamCursor = static_cast<int16_t>(at + 1);
  return Image()[format::image::kParamOffset + static_cast<size_t>(at)];
}

int8_t NextSignedParam() {
  uint8_t value = NextParam();
  if (value > 127) RangeFault(FaultSite::SignedParam);
  return static_cast<int8_t>(value);
}

base::Text80 NextText() {
  int line = gState.TextCursor;
  if (line < 0 || line >= static_cast<int>(format::image::kTextLines)) RangeFault(FaultSite::Text);
  gState.TextCursor = static_cast<int16_t>(line + 1);
  base::Text80 text = SubstituteVariables(format::image::VisibleText(Image(), static_cast<size_t>(line)));
  TraceText(text);
  return text;
}

void CloseAllWindows() {
  while (gState.WindowDepth > 0) {
    CloseWindow(gState.Windows[static_cast<size_t>(gState.WindowDepth)]);
    --gState.WindowDepth;
  }
}

}  // namespace engine
