// F4: the search field, the pages of results and the continue prompt.
#include <filesystem>

#include "console/line_editor.h"
#include "format/opcodes.h"
#include "platform/host.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/screens_fixture.h"
#include "tests/support/viewer_commands_fixture.h"
#include "tests/support/viewer_fixture.h"
#include "viewer/search.h"
#include "viewer/viewer.h"
#include "viewer/viewer_row.h"

namespace {

using namespace screens_testing;
using namespace viewer_testing;

// ---------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------

TEST(ViewerSearchText, TrailingBlanksAreRemoved) {
  EXPECT_EQ(viewer::SearchTextOf("Line 1      "), "Line 1");
  EXPECT_EQ(viewer::SearchTextOf("  a b  "), "  a b");
  EXPECT_EQ(viewer::SearchTextOf("     "), "");
  EXPECT_EQ(viewer::SearchTextOf(""), "");
}

// Each case: the keys, and what must hold afterwards. The keys are exactly
// those that the search reads (every page with an occurrence takes one),
// then ESC for the viewer: one key too few or too many fails the check that
// all were read, or leaves the wrong page on the screen.
struct SearchCase {
  const char* what;
  int lines;
  std::string keys;
  int firstLine;  // on row 1 at the end: the page that was current
  uint8_t fieldKey;
};

const SearchCase kSearchCases[] = {
    {"a text that does not occur shows every page without a stop", 72, "<F4>nowhere<Enter><Esc>", 1, 13},
    {"the search is case-sensitive", 72, "<F4>line<Enter><Esc>", 1, 13},
    {"an empty text stops on every page", 72, "<F4><Enter>xyz<Esc>", 1, 13},
    {"blanks only are an empty text", 72, "<F4>   <Enter>xyz<Esc>", 1, 13},
    {"an occurrence on one page stops there only", 72, "<F4>Line 30<Enter>x<Esc>", 1, 13},
    {"occurrences on two pages", 72, "<F4>Line 5<Enter>xy<Esc>", 1, 13},  // 5, 50..59
    {"ESC at the continue prompt ends the search", 72, "<PgDn><F4>Line<Enter><Esc><Esc>", 25, 13},
    {"ESC in the field searches all the same", 72, "<F4>Line 7<Esc>xy<Esc>", 1, 27},  // 7, 70..72
    {"an extended key at the continue prompt goes on, its scan code pages", 72,
     "<F4>Line 1<Enter><PgDn><Esc>", 25, 13},  // 1, 10..19 on page 1; the scan code turns the page
    {"the greater-than sign searches like F4", 24, ">Line 2<Enter>x<Esc>", 1, 13},
    {"the search covers the document from its first line", 72, "<PgDn><PgDn><F4>Line 1<Enter>x<Esc>", 49, 13},
    {"an empty document has nothing to search", 0, "<F4><Enter><Esc>", 0, 13},
};

TEST_F(ViewerCommandsTest, SearchPagesAndStops) {
  for (const SearchCase& c : kSearchCases) {
    viewer::ViewerResult result = Show(Numbered(c.lines), c.keys);
    EXPECT_EQ(result.searchKey, c.fieldKey) << c.what;
    std::string first = c.firstLine == 0 ? "" : "Line " + std::to_string(c.firstLine);
    EXPECT_EQ(Row(1), Padded(first)) << c.what;
    EXPECT_EQ(AttrAt(1, 1), kTextAttr) << c.what;  // redrawn: no highlight left
    int page = c.firstLine == 0 ? 1 : (c.firstLine - 1) / 24 + 1;
    EXPECT_EQ(TextAt(75, 25, 4), viewer::PageCounterFor(page, viewer::PageCount(c.lines)).text) << c.what;
    EXPECT_NE(Row(25).find(" Press: "), std::string::npos) << c.what;
  }
}

// The search field: columns 28..57 of row 25, black on light grey, after
// the prompt without its dashes; the cursor shown in it.
TEST_F(ViewerCommandsTest, TheSearchField) {
  testing_support::RunResult run = RunViewer(Numbered(30), "<F4>ab");
  ASSERT_TRUE(run.dump.valid);
  EXPECT_EQ(run.dump.Text(1, 25, 27), " Enter text to search for: ");
  EXPECT_EQ(run.dump.Text(28, 25, 2), "ab");
  for (int column = 1; column <= 27; ++column) EXPECT_EQ(run.dump.Attribute(column, 25), kPromptAttr) << column;
  for (int column = 28; column <= 57; ++column) EXPECT_EQ(run.dump.Attribute(column, 25), 0x70) << column;
  EXPECT_EQ(run.dump.Attribute(58, 25), kPromptAttr);
  EXPECT_EQ(run.dump.cursorColumn, 30);
  EXPECT_EQ(run.dump.cursorRow, 25);
  EXPECT_TRUE(run.dump.cursorShown);
}

TEST_F(ViewerCommandsTest, TheSearchPromptSetsUpTheLineEditor) {
  Write("c/DOC.TXT", Numbered(3));
  Start({"--keys", "<F4><Esc><Esc><Esc>"});  // ESC in the field, at the continue prompt, in the viewer
  InitialiseModules();
  LineEditorBlock& field = LineEditor();
  field.EditText = "left over";
  viewer::ShowDocument("C:\\DOC.TXT", kColours);
  EXPECT_EQ(field.EditX, 28);
  EXPECT_EQ(field.EditY, 25);
  EXPECT_EQ(field.EditWidth, 30);
  EXPECT_EQ(field.EditFg, 0);
  EXPECT_EQ(field.EditBg, 7);
  EXPECT_EQ(field.EditText.str(), std::string(30, ' '));
}

// A page of results: the first occurrence in each row in the prompt
// colours, the rest of the row in the text colours, and the continue prompt.
TEST_F(ViewerCommandsTest, APageOfResultsHighlightsTheFirstOccurrenceInEachRow) {
  std::string document = "no match here\r\n"
                         "twice: ab and ab\r\n"
                         "ab at the start\r\n" +
                         std::string(78, '.') + "ab\r\n" +  // ends in column 80
                         std::string(79, '.') + "ab\r\n";   // reaches past column 80: not found
  testing_support::RunResult run = RunViewer(document, "<F4>ab<Enter>");
  ASSERT_TRUE(run.dump.valid);
  EXPECT_EQ(run.exitStatus, 3);  // waiting at the continue prompt
  EXPECT_EQ(run.dump.Text(1, 25, 80), Padded(" Press a key to continue display of search results, ESC to stop"));
  struct Hit {
    int row, column;  // 0: no occurrence in the row
  } hits[] = {{1, 0}, {2, 8}, {3, 1}, {4, 79}, {5, 0}, {6, 0}};
  for (const Hit& hit : hits) {
    for (int column = 1; column <= 80; ++column) {
      bool highlighted = hit.column != 0 && column >= hit.column && column < hit.column + 2;
      ASSERT_EQ(run.dump.Attribute(column, hit.row), highlighted ? kPromptAttr : kTextAttr)
          << "row " << hit.row << ", column " << column;
    }
  }
  EXPECT_EQ(run.dump.Text(8, 2, 2), "ab");
}

}  // namespace
