// The viewer's pages: what each page shows, the status row with its key
// help and counter, the keys that page, the bottom-right cell, and the
// dialog for a document that is not there.
#include "console/messages.h"
#include "console/screen.h"
#include "format/opcodes.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/screens_fixture.h"
#include "tests/support/viewer_fixture.h"
#include "platform/host.h"
#include "viewer/viewer.h"
#include "viewer/viewer_row.h"

namespace {

using namespace screens_testing;
using dos_testing::ScratchDrives;
using namespace viewer_testing;

class ViewerTest : public ScratchDrives {
 protected:
  void SetUp() override { ScratchDrives::SetUp(); }
  void TearDown() override {
    ResetInterpreterState();
    ScratchDrives::TearDown();
  }

  // Writes C:\DOC.TXT, starts a host with these keys and shows the
  // document; every key must have been read.
  viewer::ViewerResult Show(const std::string& document, const std::string& keys,
                            std::vector<std::string> options = {}, const std::string& name = "C:\\DOC.TXT") {
    Write("c/DOC.TXT", document);
    options.insert(options.end(), {"--keys", keys});
    Start(options);
    InitialiseModules();
    viewer::ViewerResult result = viewer::ShowDocument(name, kColours);
    EXPECT_TRUE(platform::Host().fedKeys.empty()) << platform::Host().fedKeys.size() << " keys were not read";
    return result;
  }

  static std::string Row(int row) { return TextAt(1, row, 80); }
};

// Row 25 as the key help and the counter lay it out: the message from its
// column, the counter from its own, blanks elsewhere (column 80 included).
std::string StatusRow(int entry, int messageColumn, const std::string& counter, int counterColumn) {
  std::string row(80, ' ');
  std::string message = GetMessage(entry).str();
  row.replace(static_cast<size_t>(messageColumn - 1), message.size(), message);
  row.replace(static_cast<size_t>(counterColumn - 1), counter.size(), counter);
  return row;
}

struct PageCase {
  const char* what;
  int lines;
  std::string keys;
  int firstLine;  // document line on row 1; 0 for a blank row
  int entry;
  int messageColumn;
  const char* counter;
};

const PageCase kPageCases[] = {
    {"24 lines: one page", 24, "<Esc>", 1, 0, 6, "1/1"},
    {"24 lines: paging does nothing", 24, "<PgDn><Down>QP32<PgUp><Up>IH98<Esc>", 1, 0, 6, "1/1"},
    {"25 lines: first of two", 25, "<Esc>", 1, 1, 5, "1/2"},
    {"25 lines: the second page", 25, "<PgDn><Esc>", 25, 2, 3, "2/2"},
    {"25 lines: no page behind the last", 25, "<PgDn><PgDn><Down><Esc>", 25, 2, 3, "2/2"},
    {"25 lines: back to the first", 25, "<PgDn><PgUp><Esc>", 1, 1, 5, "1/2"},
    {"72 lines: the middle page", 72, "<PgDn><Esc>", 25, 3, 4, "2/3"},
    {"72 lines: the last page", 72, "<PgDn><Down><Esc>", 49, 2, 3, "3/3"},
    {"72 lines: Q and P page forward", 72, "QP<Esc>", 49, 2, 3, "3/3"},
    {"72 lines: keypad 3 and 2 page forward", 72, "32<Esc>", 49, 2, 3, "3/3"},
    {"72 lines: I and H page back", 72, "QPI<Esc>", 25, 3, 4, "2/3"},
    {"72 lines: keypad 9 and 8 page back", 72, "QP98<Esc>", 1, 1, 5, "1/3"},
    {"72 lines: keys without effect are dropped", 72, "<F1><Home><End>q<Tab>x<Enter><0x01><PgDn><Esc>", 25, 3, 4,
     "2/3"},
    {"73 lines: a fourth page with one line", 73, "<PgDn><PgDn><PgDn><Esc>", 73, 2, 3, "4/4"},
    {"an empty document shows 1/1", 0, "<PgDn><Esc>", 0, 0, 6, "1/1"},
};

TEST_F(ViewerTest, PagesEntriesAndCounters) {
  for (const PageCase& c : kPageCases) {
    viewer::ViewerResult result = Show(Numbered(c.lines), c.keys);
    EXPECT_TRUE(result.shown) << c.what;
    EXPECT_EQ(result.searchKey, 0) << c.what;
    for (int row = 1; row <= 24; ++row) {
      int line = c.firstLine == 0 ? 0 : c.firstLine + row - 1;
      std::string expected = line == 0 || line > c.lines ? "" : "Line " + std::to_string(line);
      ASSERT_EQ(Row(row), Padded(expected)) << c.what << ", row " << row;
    }
    EXPECT_EQ(Row(25), StatusRow(c.entry, c.messageColumn, std::string(c.counter) + " ", 75)) << c.what;
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(AttrAt(column, 1), kTextAttr) << c.what << ", column " << column;
      ASSERT_EQ(AttrAt(column, 24), kTextAttr) << c.what << ", column " << column;
      ASSERT_EQ(AttrAt(column, 25), kPromptAttr) << c.what << ", column " << column;
    }
  }
}

TEST(ViewerPageCounter, StartsAtColumn75AndNeverReachesColumn80) {
  struct Case {
    int64_t page, pages;
    const char* text;
    int column;
  } cases[] = {
      {1, 1, "1/1 ", 75},        {3, 12, "3/12 ", 75},       {12, 15, "12/15", 75},
      {9, 99, "9/99 ", 75},      {99, 99, "99/99", 75},      {5, 128, "5/128", 75},
      {100, 128, "100/128", 73}, {127, 200, "127/200", 73}, {1000, 1000, "1000/1000", 71},
  };
  for (const Case& c : cases) {
    viewer::PageCounter counter = viewer::PageCounterFor(c.page, c.pages);
    EXPECT_EQ(counter.text, c.text) << c.page << "/" << c.pages;
    EXPECT_EQ(counter.column, c.column) << c.page << "/" << c.pages;
  }
  for (int64_t pages : {1, 9, 10, 99, 100, 127, 128, 999, 1000, 99999, 1234567})
    for (int64_t page : {int64_t{1}, pages / 2 + 1, pages}) {
      viewer::PageCounter counter = viewer::PageCounterFor(page, pages);
      EXPECT_LE(counter.column + static_cast<int>(counter.text.size()) - 1, 79) << page << "/" << pages;
    }
}

TEST(ViewerPageCount, TwentyFourLinesAPageAndAtLeastOne) {
  struct Case {
    int64_t lines, pages;
  } cases[] = {{0, 1}, {1, 1}, {24, 1}, {25, 2}, {48, 2}, {72, 3}, {73, 4}, {3048, 127}, {3049, 128}, {100000, 4167}};
  for (const Case& c : cases) EXPECT_EQ(viewer::PageCount(c.lines), c.pages) << c.lines;
}

// Beyond 127 pages the numbers go on: page 130 of 130 shows lines
// 3097..3120 and its counter ends in column 79.
TEST_F(ViewerTest, DocumentsBeyond127PagesShowTheirPageNumbers) {
  std::string keys;
  for (int i = 0; i < 129; ++i) keys += "<PgDn>";
  Show(Numbered(130 * 24), keys + "<Esc>");
  EXPECT_EQ(Row(1), Padded("Line 3097"));
  EXPECT_EQ(Row(24), Padded("Line 3120"));
  EXPECT_EQ(Row(25), StatusRow(2, 3, "130/130", 73));
}

TEST_F(ViewerTest, RowsShowTheFirst80CharactersOfTheirLine) {
  std::string exact(80, 'e');
  std::string longer = std::string(79, 'l') + "XYZ";
  Show(exact + "\r\n" + longer + "\r\na\tb\r\n\r\n" + "last line without a line end", "<Esc>");
  EXPECT_EQ(Row(1), exact);
  EXPECT_EQ(Row(2), longer.substr(0, 80));
  EXPECT_EQ(Row(3), Padded("a\tb"));  // a tab is one cell
  EXPECT_EQ(Row(4), Padded(""));
  EXPECT_EQ(Row(5), Padded("last line without a line end"));
  EXPECT_EQ(Row(25), StatusRow(0, 6, "1/1 ", 75));
}

TEST_F(ViewerTest, ACtrlZInTheMiddleEndsTheDocument) {
  Show(Numbered(30) + "\x1A" + Numbered(30), "<PgDn><PgDn><Esc>");
  EXPECT_EQ(Row(1), Padded("Line 25"));
  EXPECT_EQ(Row(6), Padded("Line 30"));
  EXPECT_EQ(Row(7), Padded(""));
  EXPECT_EQ(Row(25), StatusRow(2, 3, "2/2 ", 75));
}

TEST_F(ViewerTest, LinesEndingInLFAloneAreLines) {
  Show(Numbered(25, "\n"), "<PgDn><Esc>");
  EXPECT_EQ(Row(1), Padded("Line 25"));
  EXPECT_EQ(Row(25), StatusRow(2, 3, "2/2 ", 75));
}

// The cell in column 80 of row 25 is set without scrolling: row 1 still
// shows the first line and the cell has the prompt colours.
TEST_F(ViewerTest, TheBottomRightCellIsSetWithoutScrolling) {
  Write("c/DOC.TXT", Numbered(30));
  Start({"--keys", "<Esc>"});
  InitialiseModules();
  FillDistinct();
  viewer::ShowDocument("C:\\DOC.TXT", kColours);
  EXPECT_EQ(Row(1), Padded("Line 1"));
  EXPECT_EQ(CharAt(80, 25), ' ');
  EXPECT_EQ(AttrAt(80, 25), kPromptAttr);
  EXPECT_EQ(CharAt(79, 25), ' ');
}

TEST_F(ViewerTest, TheColoursOfAMonochromeDisplay) {
  Write("c/DOC.TXT", Numbered(3));
  Start({"--keys", "<Esc>"});
  InitialiseModules();
  Screen().ColourDisplay = false;
  viewer::ShowDocument("C:\\DOC.TXT", kColours);
  EXPECT_EQ(AttrAt(1, 1), 0x0F);   // white on blue: bright
  EXPECT_EQ(AttrAt(1, 25), 0x70);  // black on cyan: inverse
}

// READMEFILE.TEXT opens READMEFI.TEX.
TEST_F(ViewerTest, TheNameIsOpenedAsDosCutsIt) {
  Write("c/READMEFI.TEX", "the short name\r\n");
  Start({"--keys", "<Esc>"});
  InitialiseModules();
  viewer::ViewerResult result = viewer::ShowDocument("C:\\READMEFILE.TEXT", kColours);
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(Row(1), Padded("the short name"));
}

// A missing document: the dialog for every try; ESC gives up and leaves the
// screen as it was.
TEST_F(ViewerTest, AMissingDocumentAsksUntilTheUserGivesUp) {
  Start({"--keys", "<Enter><Enter>x<Esc>"});
  InitialiseModules();
  FillDistinct();
  Cells before = Snapshot();
  viewer::ViewerResult result = viewer::ShowDocument("C:\\DOCS\\MISSING.TXT", kColours);
  EXPECT_FALSE(result.shown);
  EXPECT_TRUE(platform::Host().fedKeys.empty());
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
}

// Any failed open brings the dialog of a missing file; ENTER tries again.
TEST_F(ViewerTest, AFailedOpenIsTriedAgainOnEnter) {
  viewer::ViewerResult result = Show(Numbered(3), "<Enter><Esc>", {"--fault", "open:1:152"});
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(Row(1), Padded("Line 1"));
}

// Read errors while measuring or drawing are not reported: the viewer shows
// what it could read, and no dialog takes a key.
TEST_F(ViewerTest, ReadErrorsAreNotReported) {
  struct Case {
    const char* what;
    const char* fault;
    std::string keys;
    const char* firstRow;
    const char* counter;
  } cases[] = {
      // The measuring pass reads nothing: one page, drawn from a good read.
      {"while measuring", "read:1:154", "<PgDn><Esc>", "Line 1", "1/1 "},
      // (Use 2 is the measuring pass's read at the end of the file.) The
      // first page reads nothing and shows blank rows; the next is read.
      {"while drawing", "read:3:154", "<Esc>", "", "1/3 "},
      {"while drawing, then paging", "read:3:154", "<PgDn><Esc>", "Line 25", "2/3 "},
  };
  for (const Case& c : cases) {
    Show(Numbered(72), c.keys, {"--fault", c.fault});
    EXPECT_EQ(Row(1), Padded(c.firstRow)) << c.what;
    EXPECT_EQ(TextAt(75, 25, 4), c.counter) << c.what;
  }
}

// The dialog as the user sees it: code 2, named by base name and
// extension.
TEST_F(ViewerTest, TheNotFoundDialogNamesTheCutName) {
  testing_support::ImageBuilder b;
  b.Add(format::op::ShowFile, {}, {"C:\\READMEFILE.TEXT"});
  std::string image = SaveImage(b, "viewer-dialog");
  testing_support::RunResult run =
      testing_support::RunInstall({"--image", image, "--drive", "C=" + HostPath("c"), "--keys", "<Enter>"});
  ASSERT_TRUE(run.dump.valid);
  EXPECT_EQ(run.exitStatus, 3);  // waiting in the dialog when the keys ran out
  EXPECT_NE(run.dump.rows[16].find("Cannot locate file: READMEFI.TEX"), std::string::npos) << run.dump.rows[16];
  EXPECT_NE(run.dump.rows[21].find("2"), std::string::npos);
  EXPECT_NE(run.dump.rows[22].find("Press ENTER to retry operation, ESC to quit"), std::string::npos);
}

}  // namespace
