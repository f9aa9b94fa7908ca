/*
 * Shows the banner, waits for a key, then runs the script as a loop of decode, look up, call and
 * step. Handlers take no arguments and return nothing; they steer the loop through the shared
 * InterpreterState, by moving InstructionPointer or setting EndRequested. The loop ends on that
 * flag or once the pointer passes the last instruction offset, and the activity log is closed
 * after it.
 */
#include "engine/interpreter.h"

#include <array>
#include <string_view>

#include "actions/activity_log.h"
#include "console/screen.h"
#include "engine/dispatch.h"
#include "engine/script.h"
#include "engine/trace.h"
#include "platform/platform.h"

namespace engine {

namespace {

// The banner texts are stored with every character offset by an amount of
// their own, and written with the offset undone.
template <size_t N>
struct StoredText {
  std::array<uint8_t, N> bytes;
  uint8_t offset;
};

// N counts the literal's closing zero, which is not stored, so 18 characters arrive as N = 19.
// With offset 3, 'S' (53h) is kept as 56h. Sums wrap at 256, and WriteStored's subtraction wraps
// back the same way.
template <size_t N>
constexpr StoredText<N - 1> Store(const char (&text)[N], uint8_t offset) {
  StoredText<N - 1> stored{{}, offset};
  for (size_t i = 0; i + 1 < N; ++i) stored.bytes[i] = static_cast<uint8_t>(text[i] + offset);
  return stored;
}

constexpr auto kBanner1 = Store("Script INSTALL 1.0", 3);
constexpr auto kBanner2 = Store("Text-mode install", 5);
constexpr auto kBanner3 = Store("Any key to begin", 7);
static_assert(kBanner1.bytes.size() == 18 && kBanner2.bytes.size() == 17 && kBanner3.bytes.size() == 16);

template <size_t N>
void WriteStored(const StoredText<N>& stored) {
  for (uint8_t ch : stored.bytes) platform::WriteChar(static_cast<uint8_t>(ch - stored.offset));
}

// The three-line banner and its key wait.
void ShowBanner() {
  using namespace console::colour;
  platform::WriteLine();
  console::SetColours(console::colour::Black, console::colour::LightGrey);
  platform::WriteText(" ");
  WriteStored(kBanner1);
  console::SetColours(console::colour::LightGrey, console::colour::Black);
  platform::WriteText("   ");
  platform::WriteLine();

  console::SetColours(console::colour::Black, console::colour::LightGrey);
  platform::WriteText(" ");
  WriteStored(kBanner2);
  platform::WriteText(" ");
  console::SetColours(console::colour::LightGrey, console::colour::Black);
  platform::WriteLine();

  console::SetColours(console::colour::Black, console::colour::LightGrey);
  platform::WriteText("  ");
  WriteStored(kBanner3);
  platform::WriteText(" ");
  console::SetColours(console::colour::LightGrey, console::colour::Black);
  platform::WriteLine();

  platform::ReadKey();  // any key; LastKey stays as it is
}

}  // namespace

void RunScript() {
  platform::TraceBegin("banner");
  ShowBanner();
  InterpreterState& s = Interp();
  s.InstructionPointer = 0;
  s.EndRequested = false;
  s.DesktopShown = false;
  while (s.InstructionPointer <= format::image::kLastInstructionOffset && !s.EndRequested) {
    TraceStep step;
    Instruction in = Decode();
    if (OpcodeHandler handler = HandlerFor(in.opcode)) handler();
    step.Finish();
    // Applied after jumps too: a jump to 400 stores 396 and arrives here to become 400. A return
    // restores the pointer its call saved, so this step moves past the call instead of repeating
    // it. A file batch leaves the pointer on its closing 102, which is likewise stepped over.
    s.InstructionPointer = static_cast<int16_t>(s.InstructionPointer + 4);
  }
  actions::CloseActivityLog();
}

}  // namespace engine
