// Flow, pause, beep and restart opcodes.
#include "actions/activity_log.h"
#include "engine/handlers.h"
#include "engine/script.h"
#include "platform/platform.h"

namespace engine {

namespace {

// A jump stores target - 4: the loop's step of 4 follows every instruction.
void JumpTo(uint8_t high, uint8_t low) {
  Interp().InstructionPointer = static_cast<int16_t>(format::image::Base250(high, low) - 4);
}

}  // namespace

void OpEnd() { Interp().EndRequested = true; }

void OpCall() {
  InterpreterState& s = Interp();
  if (s.CallDepth + 1 > kMaxCallDepth) return;  // a fifth level is refused, nothing fetched
  ++s.CallDepth;
  s.CallStack[static_cast<size_t>(s.CallDepth)] = s.InstructionPointer;
  uint8_t high = NextParam();
  uint8_t low = NextParam();
  JumpTo(high, low);
}

void OpReturn() {
  InterpreterState& s = Interp();
  if (s.CallDepth <= 0) return;
  s.InstructionPointer = s.CallStack[static_cast<size_t>(s.CallDepth)];
  --s.CallDepth;
}

void OpBranchOnKey() {
  uint8_t key = NextParam();
  uint8_t high = NextParam();
  uint8_t low = NextParam();
  if (Interp().LastKey == key) JumpTo(high, low);
}

void OpPause() {
  // Whole seconds, one at a time: a count above 65 would overflow the
  // 16-bit millisecond wait, and an author who writes 100 means 100 seconds.
  uint8_t seconds = NextParam();
  for (int i = 0; i < seconds; ++i) platform::Delay(1000);
}

void OpBeep() {
  uint8_t pitch = NextParam();
  platform::Sound(static_cast<uint16_t>(pitch * 10));
  platform::Delay(300);
  platform::NoSound();
}

void OpColdRestart() {
  actions::CloseActivityLog();
  platform::BiosRestart(0x1200);
}

void OpWarmRestart() {
  actions::CloseActivityLog();
  platform::BiosRestart(0x1234);
}

}  // namespace engine
