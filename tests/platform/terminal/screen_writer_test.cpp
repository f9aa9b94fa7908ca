// The terminal's ANSI writer: the bytes it sends for the screen memory, and
// that a terminal fed with them shows exactly the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "platform/terminal/screen_writer.h"

namespace {

using platform::ConsoleState;
using platform::ScreenWriter;
using platform::TerminalTraits;

// Renders console pictures through one ScreenWriter per test and compares the bytes left in `out`.
// The tests rely on the writer remembering, from one Render to the next, what the terminal already
// shows: a first Render sets that state, `out` is cleared, the console is changed, and the next
// Render leaves just the difference. The last test feeds such output to MiniTerminal, which
// rebuilds the screen for a cell by cell comparison.
ConsoleState BlankConsole() {
  ConsoleState console;
  for (size_t i = 0; i < console.cells.size(); i += 2) {
    console.cells[i] = ' ';
    console.cells[i + 1] = 0x07;
  }
  console.shapeStart |= 0x20;  // hidden, so that cursor output stays out of the way
  return console;
}

// Column and row count from 1, and a cell is a character byte followed by its attribute: column 10
// of row 5 starts at (4 * 80 + 9) * 2 = 658. There is no bounds check; text past column 80 runs on
// into the next row, and the caller must stay inside the 2000 cells.
void Put(ConsoleState& console, int column, int row, std::string_view text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1 + static_cast<int>(i)) * 2);
    console.cells[at] = static_cast<uint8_t>(text[i]);
    console.cells[at + 1] = attribute;
  }
}

// Covers code points below 0x10000, which is enough for the glyphs of code page 437. For example
// U+2554 becomes E2 95 94.
std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

TEST(TerminalScreen, AttributesBecomeAnsiColours) {
  struct Case {
    // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blinks. PC and
    // ANSI swap red and blue, so in 0x4E background 4 turns into 41 and foreground 14 (6 plus
    // bright) into 93.
    uint8_t attribute;
    const char* sgr;
    const char* sgrWithoutBright;
  };
  const Case cases[] = {
      {0x07, "\033[0;37;40m", "\033[0;37;40m"},        // grey on black
      {0x1F, "\033[0;97;44m", "\033[0;1;37;44m"},      // white on blue
      {0x4E, "\033[0;93;41m", "\033[0;1;33;41m"},      // yellow on red
      {0x06, "\033[0;33;40m", "\033[0;33;40m"},        // brown
      {0x03, "\033[0;36;40m", "\033[0;36;40m"},        // cyan
      {0x08, "\033[0;90;40m", "\033[0;1;30;40m"},      // dark grey
      {0x70, "\033[0;30;47m", "\033[0;30;47m"},        // black on grey
      {0x25, "\033[0;35;42m", "\033[0;35;42m"},        // magenta on green
      {0x9E, "\033[0;93;44;5m", "\033[0;1;33;44;5m"},  // blinking yellow on blue
      {0xF0, "\033[0;30;47;5m", "\033[0;30;47;5m"},    // bit 7 blinks, no bright background
  };
  ScreenWriter bright(TerminalTraits{});
  TerminalTraits eight;
  // Without bright colours the writer must use bold with the plain colour: 97 becomes 1;37.
  eight.brightColours = false;
  ScreenWriter bold(eight);
  for (const Case& c : cases) {
    // The cast makes a failure print the attribute as a number instead of a character.
    EXPECT_EQ(bright.SgrFor(c.attribute), c.sgr) << int(c.attribute);
    EXPECT_EQ(bold.SgrFor(c.attribute), c.sgrWithoutBright) << int(c.attribute);
  }
}

TEST(TerminalScreen, OnlyChangedCellsAreSent) {
  ScreenWriter writer(TerminalTraits{});
  ConsoleState console = BlankConsole();
  std::string out;
  writer.Render(console, out);
  // Searching backwards from position 0 can match nowhere but at 0, so this is a "starts with"
  // check.
  EXPECT_EQ(out.rfind("\033[0m\033[H\033[2J", 0), 0u) << "the first picture starts from a clear screen";

  out.clear();
  writer.Render(console, out);
  EXPECT_EQ(out, "") << "nothing changed, nothing sent";

  Put(console, 10, 5, "Hello", 0x1F);
  out.clear();
  writer.Render(console, out);
  EXPECT_EQ(out, "\033[5;10H\033[0;97;44mHello");

  // The attribute is the one "Hello" left in force, so no colour sequence is expected, even though
  // it was set in an earlier Render. The cells come out in screen order, "A" first, not in the
  // order they were put.
  Put(console, 80, 25, "!", 0x1F);
  Put(console, 1, 1, "A", 0x1F);
  out.clear();
  writer.Render(console, out);
  EXPECT_EQ(out, "\033[1;1HA\033[25;80H!");
}

TEST(TerminalScreen, CodePage437IsSentAsUnicode) {
  ScreenWriter writer(TerminalTraits{});
  ConsoleState console = BlankConsole();
  std::string out;
  writer.Render(console, out);
  // The zero byte stands between changed cells. It is drawn as a space, so the run goes on without
  // a second cursor move.
  const uint8_t bytes[] = {0xC9, 0xCD, 0xBB, 0x01, 0x81, 0xB0, 0x00, 0xFF};
  for (size_t i = 0; i < sizeof bytes; ++i) console.cells[i * 2] = bytes[i];
  out.clear();
  writer.Render(console, out);
  std::string expected = "\033[1;1H";
  for (uint8_t b : bytes) expected += b == 0 ? " " : Utf8(platform::Cp437ToUnicode(b));
  EXPECT_EQ(out, expected);
  EXPECT_NE(out.find("\xe2\x95\x94"), std::string::npos);  // the double-line corner
}

TEST(TerminalScreen, CursorFollowsTheConsole) {
  ScreenWriter writer(TerminalTraits{});
  ConsoleState console = BlankConsole();
  console.shapeStart = 6;  // shown
  console.cursorX = 3;
  console.cursorY = 4;
  std::string out;
  writer.Render(console, out);
  // The cursor is placed before it is shown, and the sequence takes the row first: cursorX 3 and
  // cursorY 4 give 4;3.
  EXPECT_TRUE(out.ends_with("\033[4;3H\033[?25h")) << out;

  out.clear();
  writer.Render(console, out);
  EXPECT_EQ(out, "");

  console.cursorX = 70;
  out.clear();
  writer.Render(console, out);
  // The cursor is already visible, so a move alone is due; the show sequence is not repeated.
  EXPECT_EQ(out, "\033[4;70H");

  console.shapeStart |= 0x20;
  out.clear();
  writer.Render(console, out);
  EXPECT_EQ(out, "\033[?25l");
}

TEST(TerminalScreen, InvalidateRedrawsEverything) {
  ScreenWriter writer(TerminalTraits{});
  ConsoleState console = BlankConsole();
  std::string out;
  writer.Render(console, out);
  writer.Invalidate();
  out.clear();
  writer.Render(console, out);
  EXPECT_EQ(out.rfind("\033[0m\033[H\033[2J", 0), 0u);
  // 80 x 25 blanks are sent although the screen has just been cleared, because their attribute has
  // to reach the terminal too. The control sequences hold no spaces that could disturb the count.
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 2000);
}

TEST(TerminalScreen, SmallTerminalGetsACentredNotice) {
  ScreenWriter writer(TerminalTraits{});
  std::string out;
  writer.RenderTooSmall(60, 20, out);
  const std::string notice = "Please enlarge the terminal to at least 80 x 25.";
  // Two lines in 20 rows start at row 10; the notice is centred in 60 columns.
  EXPECT_NE(out.find("\033[10;7H" + notice), std::string::npos) << out;
  // This line has 18 characters: (60 - 18) / 2 leaves 21 columns free, so it starts at column 22.
  // The 48 characters of the notice leave 6 and start at column 7.
  EXPECT_NE(out.find("\033[11;22HIt is now 60 x 20."), std::string::npos) << out;
  EXPECT_NE(out.find("\033[?25l"), std::string::npos);

  out.clear();
  writer.RenderTooSmall(20, 10, out);
  // Words are looked up one at a time because the places where the notice breaks are not fixed
  // here.
  for (const char* word : {"Please", "enlarge", "least", "80", "25."})
    EXPECT_NE(out.find(word), std::string::npos) << word;
  EXPECT_EQ(out.find(notice), std::string::npos) << "wrapped into lines of 20";

  // Once large enough again, the whole screen comes back.
  ConsoleState console = BlankConsole();
  out.clear();
  writer.Render(console, out);
  EXPECT_EQ(out.rfind("\033[0m\033[H\033[2J", 0), 0u);
}

// A terminal just capable enough to follow the writer: cursor positioning,
// SGR and UTF-8 text, with autowrap off.
class MiniTerminal {
 public:
  // Splits the bytes into control sequences and glyphs and applies them in order. Cursor and
  // attribute carry over between calls, as the writer expects of a real terminal.
  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\033') {
        // These five letters end the sequences understood here. A sequence with another final
        // letter would swallow text up to the next match, so add the letter when the writer gains
        // one.
        size_t end = bytes.find_first_of("HJmlh", i + 1);
        ASSERT_NE(end, std::string::npos);
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      // The lead byte gives the glyph's length; four-byte sequences are not handled.
      size_t length = (bytes[i] & 0x80) == 0 ? 1 : (bytes[i] & 0xE0) == 0xC0 ? 2 : 3;
      cells_[static_cast<size_t>(row_ * 80 + column_)] = {bytes.substr(i, length), attribute_};
      // The column sticks at 79, so a writer that counted on wrapping into the next row would
      // overwrite the last cell and fail the comparison.
      if (column_ < 79) ++column_;
      i += length;
    }
  }
  const std::pair<std::string, int>& Cell(int index) const { return cells_[static_cast<size_t>(index)]; }

 private:
  void Control(const std::string& params, char final) {
    std::vector<int> n;
    int value = 0;
    // The added semicolon closes the last number: "5;10" gives 5 and 10, and empty parameters give
    // a single 0. The '?' of the cursor sequences is skipped.
    for (char c : params + ";") {
      if (c == ';') {
        n.push_back(value);
        value = 0;
      } else if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
      }
    }
    if (final == 'H') {
      row_ = params.empty() ? 0 : n[0] - 1;
      column_ = params.empty() ? 0 : n[1] - 1;
    } else if (final == 'J') {
      // Attribute -1 equals no attribute byte, so a cell that is not sent after a clear is noticed
      // even when it is blank.
      for (auto& cell : cells_) cell = {" ", -1};
    } else if (final == 'm') {
      attribute_ = Attribute(n);
    }
  }
  // Reverses the writer's bright-colour form: 0;93;44;5 gives 0x0E, 0x10 and 0x80, together 0x9E.
  // It starts from 0 each time, so a sequence has to state the whole attribute. Bold is not read
  // as bright.
  static int Attribute(const std::vector<int>& n) {
    constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI -> PC colour
    if (n.size() == 1) return -1;  // plain reset
    int attribute = 0;
    for (int v : n) {
      if (v >= 30 && v <= 37) attribute |= kPc[v - 30];
      if (v >= 90 && v <= 97) attribute |= kPc[v - 90] | 8;
      if (v >= 40 && v <= 47) attribute |= kPc[v - 40] << 4;
      if (v == 5) attribute |= 0x80;
    }
    return attribute;
  }

  std::array<std::pair<std::string, int>, 2000> cells_;
  int row_ = 0, column_ = 0, attribute_ = -1;
};

TEST(TerminalScreen, TerminalShowsExactlyTheScreenAfterManyChanges) {
  ScreenWriter writer(TerminalTraits{});
  MiniTerminal terminal;
  ConsoleState console = BlankConsole();
  // The fixed seed makes a failing frame repeatable.
  std::mt19937 random(437);
  for (int frame = 0; frame < 40; ++frame) {
    // Every fifth frame, from frame 0, makes 2000 random changes, and the others 0 to 59. Cells
    // may be drawn twice, so even a big frame leaves some untouched.
    int changes = frame % 5 == 0 ? 2000 : static_cast<int>(random() % 60);
    for (int k = 0; k < changes; ++k) {
      size_t cell = random() % 2000;
      console.cells[cell * 2] = static_cast<uint8_t>(random());
      console.cells[cell * 2 + 1] = static_cast<uint8_t>(random());
    }
    // A forced redraw halfway checks that the writer's memory and the terminal still agree
    // afterwards.
    if (frame == 20) writer.Invalidate();
    std::string out;
    writer.Render(console, out);
    terminal.Feed(out);
    for (int i = 0; i < 2000; ++i) {
      uint8_t ch = console.cells[static_cast<size_t>(i) * 2];
      std::string glyph = ch == 0 ? " " : Utf8(platform::Cp437ToUnicode(ch));
      ASSERT_EQ(terminal.Cell(i).first, glyph) << "frame " << frame << " cell " << i;
      ASSERT_EQ(terminal.Cell(i).second, console.cells[static_cast<size_t>(i) * 2 + 1])
          << "frame " << frame << " cell " << i;
    }
  }
}

}  // namespace
