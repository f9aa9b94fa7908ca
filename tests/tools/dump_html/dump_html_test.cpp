// build/dump_html, the renderer of scripts/pictures: a screen dump becomes
// an HTML page whose cell spans carry the PC text colours of each cell's
// attribute and the dump's code page 437 glyphs. The page is read back
// here, span by span, into 80 x 25 cells and compared with what the dump
// says, for a hand-made dump (chosen colours, glyphs and a cursor) and for
// a real dump of build/INSTALL.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_install.h"

namespace fs = std::filesystem;
using testing_support::RunProgram;

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidthPx = 8;  // dump_html's default cell

// The 16 PC text colours by number, as a colour display shows them.
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

struct RenderedCell {
  std::string glyph;  // UTF-8, entities decoded
  std::string foreground;
  std::string background;
  std::string classes;
};
using RenderedScreen = std::vector<std::vector<RenderedCell>>;

std::vector<std::string> SplitUtf8(const std::string& text) {
  std::vector<std::string> glyphs;
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80) ++length;
    glyphs.push_back(text.substr(at, length));
    at += length;
  }
  return glyphs;
}

std::string DecodeEntities(std::string text) {
  static const std::array<std::pair<const char*, const char*>, 3> kEntities = {
      {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}};
  for (const auto& [entity, character] : kEntities)
    for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::string(entity).size(), character);
  return text;
}

// Reads the page's rows back into cells; fails the test where a span's
// width does not match its text or a row does not hold 80 cells.
RenderedScreen ReadPage(const std::string& html) {
  static const std::regex kRow(R"(<div class="row">(.*?)</div>)");
  static const std::regex kSpan(
      R"re(<span(?: class="([^"]*)")? style="width:(\d+)px;color:(#[0-9a-f]{6});background-color:(#[0-9a-f]{6})">([^<]*)</span>)re");
  RenderedScreen screen;
  for (auto row = std::sregex_iterator(html.begin(), html.end(), kRow); row != std::sregex_iterator(); ++row) {
    std::vector<RenderedCell> cells;
    const std::string content = (*row)[1].str();
    size_t consumed = 0;
    for (auto span = std::sregex_iterator(content.begin(), content.end(), kSpan); span != std::sregex_iterator();
         ++span) {
      EXPECT_EQ(static_cast<size_t>(span->position()), consumed) << "something between spans in row " << screen.size() + 1;
      consumed = span->position() + span->length();
      std::vector<std::string> glyphs = SplitUtf8(DecodeEntities((*span)[5].str()));
      EXPECT_EQ(std::stoi((*span)[2].str()), static_cast<int>(glyphs.size()) * kCellWidthPx)
          << "a span's width is not its cells' in row " << screen.size() + 1;
      for (const std::string& glyph : glyphs)
        cells.push_back({glyph, (*span)[3].str(), (*span)[4].str(), (*span)[1].str()});
    }
    EXPECT_EQ(consumed, content.size()) << "row " << screen.size() + 1 << " holds more than spans";
    EXPECT_EQ(cells.size(), static_cast<size_t>(kColumns)) << "row " << screen.size() + 1;
    cells.resize(kColumns);
    screen.push_back(std::move(cells));
  }
  EXPECT_EQ(screen.size(), static_cast<size_t>(kRows));
  screen.resize(kRows, std::vector<RenderedCell>(kColumns));
  return screen;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dump in the format of --dump, built cell by cell: blank cells of
// attribute 07h until set.
class DumpBuilder {
 public:
  DumpBuilder() {
    for (auto& row : glyphs_) row.fill(" ");
    for (auto& row : attributes_) row.fill(0x07);
  }
  DumpBuilder& Put(int column, int row, const std::string& glyph, int attribute) {
    glyphs_[row - 1][column - 1] = glyph;
    attributes_[row - 1][column - 1] = attribute;
    return *this;
  }
  DumpBuilder& Cursor(int column, int row, bool shown) {
    cursor_ = "cursor " + std::to_string(column) + " " + std::to_string(row) + (shown ? " shown" : " hidden");
    return *this;
  }
  std::string Text() const {
    std::string text;
    for (const auto& row : glyphs_) {
      for (const std::string& glyph : row) text += glyph;
      text += "\n";
    }
    text += "--\n";
    static const char kHex[] = "0123456789abcdef";
    for (const auto& row : attributes_) {
      for (int attribute : row) {
        text += kHex[attribute >> 4];
        text += kHex[attribute & 15];
      }
      text += "\n";
    }
    return text + cursor_ + "\nslept 0\nexit 3\n";
  }

 private:
  std::array<std::array<std::string, kColumns>, kRows> glyphs_;
  std::array<std::array<int, kColumns>, kRows> attributes_;
  std::string cursor_ = "cursor 1 1 hidden";
};

class DumpHtml : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeScratchDir("dump-html"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Renders dump text to a page; the renderer's exit status in `status`.
  std::string Render(const std::string& dumpText, int& status) {
    const fs::path dump = dir_ / "screen.dump", page = dir_ / "screen.html";
    std::ofstream(dump, std::ios::binary) << dumpText;
    fs::remove(page);
    testing_support::RunResult r = RunProgram(DUMP_HTML_BINARY, {dump.string(), page.string()});
    status = r.exitStatus;
    stderr_ = r.stderrText;
    return fs::exists(page) ? ReadFile(page) : std::string();
  }

  fs::path dir_;
  std::string stderr_;
};

// Cells of the hand-made dump and what the page must show for each: the
// colours are the attribute's foreground (bits 0-3) and background (bits
// 4-6) in the PC palette, the blink bit only a class.
struct CellCase {
  const char* name;
  int column, row;
  const char* glyph;  // as the dump holds it
  int attribute;
  const char* foreground;
  const char* background;
  const char* classes;
};
constexpr CellCase kCells[] = {
    {"WhiteOnBlue", 1, 1, "A", 0x1f, "#ffffff", "#0000aa", ""},
    {"YellowOnRed", 2, 1, "B", 0x4e, "#ffff55", "#aa0000", ""},
    {"BlackOnLightGrey", 80, 1, "z", 0x70, "#000000", "#aaaaaa", ""},
    {"BrownOnCyan", 40, 13, "x", 0x36, "#aa5500", "#00aaaa", ""},
    {"DarkGreyOnMagenta", 79, 25, "y", 0x58, "#555555", "#aa00aa", ""},
    {"BlinkKeepsTheBackgroundDark", 3, 2, "!", 0xce, "#ffff55", "#aa0000", "blink"},
    {"BlinkWhiteOnLightGrey", 4, 2, "?", 0xff, "#ffffff", "#aaaaaa", "blink"},
    {"SmileyOf01h", 1, 3, "\u263a", 0x1e, "#ffff55", "#0000aa", ""},
    {"HouseOf7Fh", 2, 3, "\u2302", 0x1e, "#ffff55", "#0000aa", ""},
    {"MediumShadeOfB1h", 3, 3, "\u2592", 0x17, "#aaaaaa", "#0000aa", ""},
    {"DoubleCornerOfC9h", 4, 3, "\u2554", 0x1f, "#ffffff", "#0000aa", ""},
    {"SharpSOfE1h", 5, 3, "\u00df", 0x1f, "#ffffff", "#0000aa", ""},
    {"NoBreakSpaceOfFFh", 6, 3, "\u00a0", 0x1f, "#ffffff", "#0000aa", ""},
    {"LessThan", 7, 3, "<", 0x1f, "#ffffff", "#0000aa", ""},
    {"Ampersand", 8, 3, "&", 0x1f, "#ffffff", "#0000aa", ""},
    {"GreaterThan", 9, 3, ">", 0x1f, "#ffffff", "#0000aa", ""},
    {"CursorCell", 20, 10, "C", 0x0f, "#ffffff", "#000000", "cursor"},
    {"NextToTheCursor", 21, 10, "D", 0x0f, "#ffffff", "#000000", ""},
    {"BlankCell", 50, 20, " ", 0x07, "#aaaaaa", "#000000", ""},
};

TEST_F(DumpHtml, CellsOfAKnownDumpHaveTheirAttributesColoursAndTheirGlyphs) {
  DumpBuilder dump;
  for (const CellCase& c : kCells) dump.Put(c.column, c.row, c.glyph, c.attribute);
  dump.Cursor(20, 10, true);
  int status = -1;
  std::string html = Render(dump.Text(), status);
  ASSERT_EQ(status, 0) << stderr_;
  RenderedScreen screen = ReadPage(html);
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.name);
    const RenderedCell& cell = screen[c.row - 1][c.column - 1];
    EXPECT_EQ(cell.glyph, c.glyph);
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.background, c.background);
    EXPECT_EQ(cell.classes, c.classes);
  }
  // The glyphs that HTML would take as markup are written as entities.
  EXPECT_NE(html.find("&lt;&amp;&gt;"), std::string::npos);
}

TEST_F(DumpHtml, HiddenCursorMarksNoCell) {
  DumpBuilder dump;
  dump.Put(20, 10, "C", 0x0f).Cursor(20, 10, false);
  int status = -1;
  std::string html = Render(dump.Text(), status);
  ASSERT_EQ(status, 0) << stderr_;
  EXPECT_EQ(html.find("class=\"cursor\""), std::string::npos);
  EXPECT_EQ(ReadPage(html)[9][19].classes, "");
}

TEST_F(DumpHtml, EveryCellOfARealDumpOfTheProgramComesBackFromThePage) {
  // The demonstration's greeting: colours of many kinds, shade and
  // half-block glyphs.
  const fs::path dumpFile = dir_ / "install.dump";
  testing_support::RunResult run =
      RunProgram(INSTALL_BINARY, {"--headless", "--drive", "C=" + dir_.string(), "--keys", "x", "--dump", dumpFile.string()});
  testing_support::Dump dump;
  ASSERT_TRUE(testing_support::ParseDump(ReadFile(dumpFile), dump)) << run.stderrText;

  int status = -1;
  std::string html = Render(ReadFile(dumpFile), status);
  ASSERT_EQ(status, 0) << stderr_;
  RenderedScreen screen = ReadPage(html);
  int differences = 0;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const RenderedCell& cell = screen[row - 1][column - 1];
      int attribute = dump.Attribute(column, row);
      bool same = cell.glyph == dump.Text(column, row, 1) && cell.foreground == kPalette[attribute & 15] &&
                  cell.background == kPalette[(attribute >> 4) & 7];
      if (!same && ++differences <= 5)
        ADD_FAILURE() << "cell " << column << "," << row << ": page shows '" << cell.glyph << "' " << cell.foreground
                      << " on " << cell.background << ", dump has '" << dump.Text(column, row, 1) << "' attribute "
                      << attribute;
    }
  EXPECT_EQ(differences, 0);
}

// Broken dumps are refused with status 1 and no page.
struct BrokenDump {
  const char* name;
  std::string (*damage)(std::string);
};
const BrokenDump kBroken[] = {
    {"RowOfSeventyNineGlyphs", [](std::string t) { return t.erase(0, 1); }},
    {"RowOfEightyOneGlyphs", [](std::string t) { return t.insert(0, "x"); }},
    {"NoSeparator", [](std::string t) { return t.replace(t.find("\n--\n"), 4, "\n"); }},
    {"AttributeNotHex", [](std::string t) { return t.replace(t.find("\n--\n") + 4, 1, "g"); }},
    {"AttributeRowTooShort", [](std::string t) { return t.erase(t.find("\n--\n") + 4, 2); }},
    {"TwentyFourAttributeRows",
     [](std::string t) { return t.substr(0, t.find("\n--\n") + 4 + 24 * 161); }},
    {"BrokenUtf8", [](std::string t) { return t.replace(0, 1, "\xe2\x96"); }},
    {"Empty", [](std::string) { return std::string(); }},
};
void PrintTo(const BrokenDump& c, std::ostream* out) { *out << c.name; }

class DumpHtmlBroken : public DumpHtml, public ::testing::WithParamInterface<BrokenDump> {};

TEST_P(DumpHtmlBroken, IsRefusedAndWritesNoPage) {
  int status = -1;
  std::string html = Render(GetParam().damage(DumpBuilder().Text()), status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(html.empty());
  EXPECT_NE(stderr_.find("dump_html:"), std::string::npos);
}

std::string BrokenName(const ::testing::TestParamInfo<BrokenDump>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Dumps, DumpHtmlBroken, ::testing::ValuesIn(kBroken), BrokenName);

}  // namespace
