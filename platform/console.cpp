// The console and BIOS video services over the one screen memory. The
// backend only shows what is here; every rule of cursor movement, wrapping
// and scrolling lives in this file.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform {
namespace {

ConsoleState gConsole;

constexpr int kRowBytes = kScreenColumns * 2;

// The terminal shows console output as it happens, but not more often than
// this; key reads, delays and the end of the run always show the screen.
// A change held back by that limit is owed: the next DOS call, key read or
// instruction after the interval shows it (see PresentOwed), so that the
// last change before long work (a member decoded, a file copied) is never
// left unseen until the work is done.
constexpr auto kPresentInterval = std::chrono::milliseconds(30);
std::chrono::steady_clock::time_point gLastPresent;
bool gPresentOwed = false;

// A <Clear> that a line input read: its scan code is the next byte.
bool gClearScanOwed = false;

void PresentNow(std::chrono::steady_clock::time_point now) {
  gLastPresent = now;
  gPresentOwed = false;
  CurrentBackend().Present();
}

void PresentSoon() {
  auto now = std::chrono::steady_clock::now();
  if (now - gLastPresent < kPresentInterval) {
    gPresentOwed = true;
    return;
  }
  PresentNow(now);
}

void ScrollUp() {
  auto& cells = gConsole.cells;
  std::memmove(cells.data(), cells.data() + kRowBytes, static_cast<size_t>(kRowBytes * (kScreenRows - 1)));
  uint8_t* last = cells.data() + kRowBytes * (kScreenRows - 1);
  for (int i = 0; i < kScreenColumns; ++i) {
    last[i * 2] = ' ';
    last[i * 2 + 1] = gConsole.attribute;
  }
}

void LineFeed() {
  if (++gConsole.cursorY > kScreenRows) {
    ScrollUp();
    gConsole.cursorY = kScreenRows;
  }
}

// Every byte is a glyph: a text never moves the cursor other than by one
// cell, so a window's captions and labels stay within the cells it saved.
void PutChar(uint8_t ch) {
  size_t at = static_cast<size_t>((gConsole.cursorY - 1) * kRowBytes + (gConsole.cursorX - 1) * 2);
  gConsole.cells[at] = ch;
  gConsole.cells[at + 1] = gConsole.attribute;
  if (++gConsole.cursorX > kScreenColumns) {
    gConsole.cursorX = 1;
    LineFeed();
  }
}

void NewLine() {
  gConsole.cursorX = 1;
  LineFeed();
}

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

}  // namespace

ConsoleState& Console() { return gConsole; }

void ResetConsole() {
  gConsole = ConsoleState{};
  gClearScanOwed = false;
  for (size_t i = 0; i < gConsole.cells.size(); i += 2) {
    gConsole.cells[i] = ' ';
    gConsole.cells[i + 1] = 0x07;
  }
}

// The clock is read only while a change is owed: the loops of copies and
// extractions, which pass here once a block, pay one test of a flag.
void PresentOwed() {
  if (gPresentOwed) PresentSoon();
}

uint8_t* VideoMemory(uint16_t segment) {
  if (segment != kColourSegment && segment != kMonoSegment) return nullptr;
  // What is written through the pointer comes after this call: it is owed.
  gPresentOwed = true;
  return gConsole.cells.data();
}

void GotoXY(int column, int row) {
  if (!OnScreen(column, row)) return;
  gConsole.cursorX = column;
  gConsole.cursorY = row;
}

void SetTextAttr(uint8_t attribute) { gConsole.attribute = attribute; }
uint8_t TextAttr() { return gConsole.attribute; }

void WriteChar(uint8_t ch) {
  PutChar(ch);
  PresentSoon();
}

void WriteText(std::string_view bytes) {
  for (char ch : bytes) PutChar(static_cast<uint8_t>(ch));
  PresentSoon();
}

void WriteLine(std::string_view bytes) {
  for (char ch : bytes) PutChar(static_cast<uint8_t>(ch));
  NewLine();
  PresentSoon();
}

void ClearScreen() {
  for (size_t i = 0; i < gConsole.cells.size(); i += 2) {
    gConsole.cells[i] = ' ';
    gConsole.cells[i + 1] = gConsole.attribute;
  }
  gConsole.cursorX = 1;
  gConsole.cursorY = 1;
  PresentSoon();
}

void Delay(uint16_t ms) {
  PollBreak();
  PresentNow(std::chrono::steady_clock::now());
  CurrentBackend().Delay(ms);
  PollBreak();
}

void Sound(uint16_t hz) {
  if (hz <= 18) return;
  CurrentBackend().Tone(hz);
}

void NoSound() { CurrentBackend().Tone(0); }

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
  gConsole.shapeStart = startLine;
  gConsole.shapeEnd = endLine;
}

void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  if (page != 0) return;
  GotoXY(column + 1, row + 1);
}

void BiosGetCursorShape(uint8_t& startLine, uint8_t& endLine) {
  startLine = gConsole.shapeStart;
  endLine = gConsole.shapeEnd;
}

void BiosReadCell(uint8_t page, uint8_t& character, uint8_t& attribute) {
  (void)page;
  size_t at = static_cast<size_t>((gConsole.cursorY - 1) * kRowBytes + (gConsole.cursorX - 1) * 2);
  character = gConsole.cells[at];
  attribute = gConsole.cells[at + 1];
}

void BiosWriteCell(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count) {
  if (page != 0) return;
  size_t at = static_cast<size_t>((gConsole.cursorY - 1) * kRowBytes + (gConsole.cursorX - 1) * 2);
  for (uint16_t i = 0; i < count && at + 1 < gConsole.cells.size(); ++i, at += 2) {
    gConsole.cells[at] = character;
    gConsole.cells[at + 1] = attribute;
  }
  PresentSoon();
}

void BiosGetVideoMode(uint8_t& mode, uint8_t& activePage) {
  mode = Host().videoMode;
  activePage = 0;
}

uint8_t BiosVideoModeByte() { return Host().videoMode; }

namespace {

// The next fed key; when there is none, the answer rules' keys (a rule
// that spins ends the run), then the backend's.
int NextKey() {
  HostOptions& host = Host();
  // A rule that matches feeds its keys as fed keys.
  if (host.fedKeys.empty()) FeedAnswerRule();
  if (!host.fedKeys.empty()) {
    const int key = host.fedKeys.front();
    host.fedKeys.pop_front();
    return key;
  }
  PresentNow(std::chrono::steady_clock::now());
  const int key = CurrentBackend().ReadKeyByte();
  // Headless: the fed keys are used up. A terminal whose input has ended
  // is gone like a hung-up line.
  if (key == -1) {
    if (host.headless) FedKeysUsedUp();
    SayAtEnd("INSTALL: the terminal's input ended " + ScreenPlace() + "; ending with status 129");
    EndRun(EndKind::Interrupted, 129);
  }
  return key;
}

uint8_t ReadKeyFor(bool lineInput) {
  if (gClearScanOwed) {
    gClearScanOwed = false;
    return kScanClear;
  }
  KeyWaitBegins();
  for (;;) {
    PollBreak();
    const int key = NextKey();
    if (key == kFedCtrlC) {
      KeyRead(key);
      SayAtEnd("INSTALL: interrupted by Ctrl-C " + ScreenPlace() + "; ending with status 255");
      EndRun(EndKind::Interrupted, 255);
    }
    if (key == kFedClear) {
      KeyRead(key);
      if (!lineInput) continue;
      gClearScanOwed = true;
      return kExtendedKey;
    }
    if (key >= 0 && key <= 255) {
      KeyRead(key);
      return static_cast<uint8_t>(key);
    }
  }
}

}  // namespace

uint8_t ReadKey() { return ReadKeyFor(false); }

uint8_t ReadLineKey() { return ReadKeyFor(true); }

}  // namespace platform
