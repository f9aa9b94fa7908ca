// The terminal's screen writer: a full picture, a typical update and the
// no-change case that every key read and delay goes through.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/host.h"
#include "platform/terminal/screen_writer.h"

namespace {

// Each cell is a character byte and a colour byte. Neighbouring characters differ, and the colour
// changes with each 160-byte row: row 5 gets 0x17 + 1 * 0x10 = 0x27.
platform::ConsoleState PatternedConsole() {
  platform::ConsoleState console;
  for (size_t i = 0; i < console.cells.size(); i += 2) {
    console.cells[i] = static_cast<uint8_t>(0xB0 + (i / 2) % 3);  // shades, as a desktop
    console.cells[i + 1] = static_cast<uint8_t>(0x17 + (i / 160) % 4 * 0x10);
  }
  return console;
}

void BM_FullRedraw(benchmark::State& state) {
  platform::ScreenWriter writer(platform::TerminalTraits{});
  platform::ConsoleState console = PatternedConsole();
  std::string out;
  for (auto _ : state) {
    // Makes the writer redraw everything; otherwise each pass after the first would find nothing
    // changed.
    writer.Invalidate();
    out.clear();
    writer.Render(console, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the cell bytes of the picture, not the terminal output in `out`.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * platform::kScreenBytes);
}
BENCHMARK(BM_FullRedraw);

void BM_OneLineChanged(benchmark::State& state) {
  platform::ScreenWriter writer(platform::TerminalTraits{});
  platform::ConsoleState console = PatternedConsole();
  std::string out;
  // Draws the first full picture before the timing starts, so the loop measures updates only.
  writer.Render(console, out);
  uint8_t ch = 'A';
  for (auto _ : state) {
    for (int column = 10; column < 70; ++column) console.cells[(12 * 80 + column) * 2] = ch;
    // Alternating the letter changes all 60 cells of row 12 on each pass; a fixed one would change
    // nothing after the first.
    ch = ch == 'A' ? 'B' : 'A';
    out.clear();
    writer.Render(console, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_OneLineChanged);

void BM_NothingChanged(benchmark::State& state) {
  platform::ScreenWriter writer(platform::TerminalTraits{});
  platform::ConsoleState console = PatternedConsole();
  std::string out;
  // Gives the writer the picture that the passes then offer again unchanged.
  writer.Render(console, out);
  for (auto _ : state) {
    out.clear();
    writer.Render(console, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_NothingChanged);

}  // namespace
