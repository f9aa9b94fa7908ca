// The --result file's JSON: read back with a strict reader, every key of
// the host interface with its value, each way a run ends with its name,
// DOS paths in code page 437 shown in UTF-8, and texts that need escaping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "tests/support/strict_json.h"

namespace {

using platform::EndKind;
using testing_support::JsonValue;

// A failed parse is reported but does not stop the test, so the value returned may then be
// incomplete.
JsonValue Read(const platform::RunSummary& summary) {
  JsonValue value;
  std::string error;
  EXPECT_TRUE(testing_support::ParseStrictJson(platform::FormatResult(summary), value, error))
      << error << "\n" << platform::FormatResult(summary);
  return value;
}

std::vector<std::string> Strings(const JsonValue* list) {
  std::vector<std::string> texts;
  // A missing key gives a list that no test expects, so the comparison fails with a readable text
  // and no null pointer is followed.
  if (list == nullptr) return {"(missing)"};
  for (const JsonValue& item : list->items) texts.push_back(item.text);
  return texts;
}

platform::RunSummary Sample() {
  platform::RunSummary summary;
  summary.status = 3;
  summary.end = EndKind::KeysUsedUp;
  summary.screen.assign(25, std::string(80, ' '));
  // Shorter than the other rows and with both characters that JSON must escape, so each test built
  // on this sample also covers a row that is not padded.
  summary.screen[0] = "Title \"quoted\" with a \\ back slash";
  summary.made.directories = {"C:\\GAME", "C:\\GAME\\DATA"};
  summary.made.files = {"C:\\GAME\\A.EXE", "C:\\AUTOEXEC.BAT"};
  summary.made.removed = {"C:\\GAME\\DATA\\PART.DAT"};
  summary.made.log = "C:\\GAME\\INSTALL.LOG";
  return summary;
}

TEST(ResultFile, EveryKeyWithItsValue) {
  const platform::RunSummary summary = Sample();
  const JsonValue result = Read(summary);
  ASSERT_EQ(result.kind, JsonValue::Kind::Object);
  // Compared as a list, so the order of the keys is fixed as well as their names.
  EXPECT_EQ(result.keys, (std::vector<std::string>{"status", "end", "screen", "directories", "files", "removed", "log"}));
  EXPECT_EQ(result.Find("status")->text, "3");
  EXPECT_EQ(result.Find("end")->text, "keys-used-up");
  EXPECT_EQ(Strings(result.Find("screen")), summary.screen);
  EXPECT_EQ(Strings(result.Find("directories")), summary.made.directories);
  EXPECT_EQ(Strings(result.Find("files")), summary.made.files);
  EXPECT_EQ(Strings(result.Find("removed")), summary.made.removed);
  EXPECT_EQ(result.Find("log")->text, "C:\\GAME\\INSTALL.LOG");
}

TEST(ResultFile, NoLogIsNullAndEmptyListsAreEmptyArrays) {
  // The log and the three lists stay as the summary is constructed; only the screen is filled in.
  platform::RunSummary summary;
  summary.screen.assign(25, "");
  const JsonValue result = Read(summary);
  EXPECT_EQ(result.Find("log")->kind, JsonValue::Kind::Null);
  for (const char* key : {"directories", "files", "removed"}) {
    ASSERT_NE(result.Find(key), nullptr) << key;
    EXPECT_EQ(result.Find(key)->kind, JsonValue::Kind::Array) << key;
    EXPECT_TRUE(result.Find(key)->items.empty()) << key;
  }
}

struct EndCase {
  EndKind kind;
  const char* name;
};

// Restart shares the name "normal" with Normal. The table is kept by hand: a new kind of end is
// tested only once it has a row here.
const EndCase kEnds[] = {
    {EndKind::Normal, "normal"},           {EndKind::Header, "header"},
    {EndKind::Restart, "normal"},          {EndKind::Quit, "quit"},
    {EndKind::KeysUsedUp, "keys-used-up"}, {EndKind::MaxSteps, "max-steps"},
    {EndKind::Interrupted, "interrupted"}, {EndKind::RuntimeError, "runtime-error"},
};

TEST(ResultFile, EachWayARunEndsHasItsName) {
  for (const EndCase& c : kEnds) {
    platform::RunSummary summary = Sample();
    summary.end = c.kind;
    EXPECT_EQ(Read(summary).Find("end")->text, c.name) << c.name;
  }
}

// Serves two tables. In the one for screen rows, dosPath holds the row's own UTF-8 bytes, not code
// page 437.
struct TextCase {
  const char* what;
  std::string dosPath;  // code page 437 bytes
  std::string utf8;     // as the result shows it
};

// Byte 0x81 is U+00FC, written C3 BC, and 0x9A is U+00DC, written C3 9C. The literals are split
// before "BER" because B and E are hexadecimal digits and would be read as part of the escape.
const TextCase kPaths[] = {
    {"code page 437 letters", "C:\\M\x81SIK\\\x9A" "BER.TXT", "C:\\M\xC3\xBCSIK\\\xC3\x9C" "BER.TXT"},
    {"a box-drawing glyph", "C:\\\xB1", "C:\\\xE2\x96\x92"},
    {"a control byte shows its glyph", "C:\\\x01", "C:\\\xE2\x98\xBA"},
    {"quotes and back slashes", "C:\\\"A\"", "C:\\\"A\""},
};

TEST(ResultFile, DosPathsAreShownInUtf8) {
  for (const TextCase& c : kPaths) {
    platform::RunSummary summary = Sample();
    summary.made.files = {c.dosPath};
    EXPECT_EQ(Strings(Read(summary).Find("files")), std::vector<std::string>{c.utf8}) << c.what;
  }
}

// Each byte of a bad sequence is replaced by itself with EF BF BD: ED A0 80, which would be
// U+D800, gives three replacements and the y behind it is kept, while E2 96 without its third byte
// gives two.
const TextCase kRows[] = {
    {"control characters are escaped", "a\x01" "b\x1F", "a\x01" "b\x1F"},
    {"a lone surrogate becomes the replacement character", "x\xED\xA0\x80y",
     "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},
    {"a cut-off sequence becomes the replacement character", "x\xE2\x96", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
};

TEST(ResultFile, ScreenRowsStayUtf8) {
  for (const TextCase& c : kRows) {
    platform::RunSummary summary = Sample();
    summary.screen[5] = c.dosPath;
    EXPECT_EQ(Read(summary).Find("screen")->items[5].text, c.utf8) << c.what;
  }
}

TEST(ResultFile, TheScreenRowsAreTheDumpsRows) {
  ASSERT_EQ(platform::StartHostForTest({}), "");
  // Column 3 of row 2, both counted from 1, so the text lands in rows[1] behind two blanks.
  platform::GotoXY(3, 2);
  platform::WriteText("Destination \xB1");
  const std::vector<std::string> rows = platform::ScreenRows();
  ASSERT_EQ(rows.size(), 25u);
  const std::string dump = platform::FormatDump(0);
  std::string joined;
  for (const std::string& row : rows) joined += row + "\n";
  // Only the start of the dump is compared, since more may follow the rows.
  EXPECT_EQ(dump.substr(0, joined.size()), joined);
  // Two blanks, the 12 characters of "Destination " and one glyph fill 15 columns. The glyph takes
  // three bytes but one column, so the padding is counted in columns, not bytes.
  EXPECT_EQ(rows[1], "  Destination \xE2\x96\x92" + std::string(80 - 15, ' '));
  // The screen text has line ends between its rows but none behind the last, so the final one is
  // cut off.
  EXPECT_EQ(platform::ScreenText(), joined.substr(0, joined.size() - 1));
}

}  // namespace
