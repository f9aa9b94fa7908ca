// F4 and F8: the search field, the pages of results and the continue
// prompt; the port prompt, the devices, the printout and the printer error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "console/line_editor.h"
#include "engine/opcodes.h"
#include "platform/host.h"
#include "tests/dos_fixture.h"
#include "tests/screens_fixture.h"
#include "tests/viewer_fixture.h"
#include "viewer/print.h"
#include "viewer/search.h"
#include "viewer/viewer.h"
#include "viewer/viewer_row.h"

namespace {

using namespace screens_testing;
using dos_testing::ScratchDrives;
using namespace viewer_testing;

class ViewerCommandsTest : public ScratchDrives {
 protected:
  void TearDown() override {
    ResetInterpreterState();
    ScratchDrives::TearDown();
  }

  // Shows C:\DOC.TXT with these keys; every key must have been read.
  viewer::ViewerResult Show(const std::string& document, const std::string& keys,
                            std::vector<std::string> options = {}) {
    Write("c/DOC.TXT", document);
    options.insert(options.end(), {"--keys", keys});
    Start(options);
    InitialiseModules();
    viewer::ViewerResult result = viewer::ShowDocument("C:\\DOC.TXT", kColours);
    EXPECT_TRUE(platform::Host().fedKeys.empty()) << platform::Host().fedKeys.size() << " keys were not read";
    return result;
  }

  // Runs build/INSTALL on an image that shows C:\DOC.TXT in kColours, with
  // these keys after the banner's; its dump is the screen where the keys ran
  // out.
  testing_support::RunResult RunViewer(const std::string& document, const std::string& keys) {
    Write("c/DOC.TXT", document);
    testing_support::ImageBuilder b;
    b.Add(op::ViewerText, {15, 1});
    b.Add(op::ViewerPrompt, {0, 3});
    b.Add(op::ShowFile, {}, {"C:\\DOC.TXT"});
    std::string image = SaveImage(b, "viewer-commands");
    return testing_support::RunInstall(
        {"--image", image, "--drive", "C=" + HostPath("c"), "--keys", "<Enter>" + keys});
  }

  static std::string Row(int row) { return TextAt(1, row, 80); }
};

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

// ---------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------

TEST(ViewerPrinterPorts, LettersAToEInEitherCase) {
  struct Case {
    uint8_t key;
    const char* device;
  } cases[] = {{'A', "LPT1"}, {'b', "LPT2"}, {'C', "LPT3"}, {'d', "COM1"}, {'E', "COM2"}, {'F', ""},
               {'f', ""},     {0, ""},       {27, ""},      {'@', ""},     {'1', ""},     {0xE1, ""}};
  for (const Case& c : cases) EXPECT_EQ(viewer::PrinterPortFor(c.key), c.device) << int(c.key);
}

TEST_F(ViewerCommandsTest, ThreeLinesToAFileMappedLpt2) {
  Show("one\r\ntwo\r\nthree\r\n", "<F8>b<Esc>", {"--device", "LPT2=" + HostPath("lpt2.out")});
  EXPECT_EQ(Read("lpt2.out"), "one\r\ntwo\r\nthree\r\n\x0C\r\n");
  EXPECT_EQ(Row(1), Padded("one"));
  EXPECT_EQ(TextAt(75, 25, 4), "1/1 ");
}

// Every letter reaches its own device; the printout is the whole document
// whatever page is shown, its lines as the file holds them (up to 255
// characters, not cut to 80 or filled).
TEST_F(ViewerCommandsTest, EachPortPrintsTheWholeDocument) {
  const char* devices[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2"};
  std::vector<std::string> options;
  for (const char* device : devices) options.insert(options.end(), {"--device", std::string(device) + "=" + HostPath(device)});
  std::string longLine(300, 'w');
  std::string document = Numbered(30) + longLine + "\r\nlast";
  Show(document, "<PgDn><F8>a<F8>B<F8>c<F8>D<F8>e<Esc>", options);
  std::string expected = Numbered(30) + std::string(255, 'w') + "\r\nlast\r\n\x0C\r\n";
  for (const char* device : devices) EXPECT_EQ(Read(device), expected) << device;
  EXPECT_EQ(Row(1), Padded("Line 25"));  // the page shown before
}

TEST_F(ViewerCommandsTest, TheDeviceIsAppendedTo) {
  Write("lpt1.out", "earlier\r\n");
  Show("one\r\n", "<F8>a<Esc>", {"--device", "LPT1=" + HostPath("lpt1.out")});
  EXPECT_EQ(Read("lpt1.out"), "earlier\r\none\r\n\x0C\r\n");
}

TEST_F(ViewerCommandsTest, AnEmptyDocumentPrintsAFormFeed) {
  Show("", "<F8>a<Esc>", {"--device", "LPT1=" + HostPath("lpt1.out")});
  EXPECT_EQ(Read("lpt1.out"), "\x0C\r\n");
}

// Any key but A..E prints nothing. An extended key answers with its 0; its
// scan code then reaches the viewer: PgDn cancels the printing and turns
// the page.
TEST_F(ViewerCommandsTest, OtherKeysAtThePortPromptPrintNothing) {
  Show(Numbered(30), "<F8><Esc><F8>f<F8>1<F8><PgDn><Esc>", {"--device", "LPT1=" + HostPath("lpt1.out")});
  EXPECT_FALSE(Exists("lpt1.out"));
  EXPECT_EQ(Row(1), Padded("Line 25"));
}

TEST_F(ViewerCommandsTest, ThePortPrompt) {
  testing_support::RunResult run = RunViewer(Numbered(3), "<F8>");
  ASSERT_TRUE(run.dump.valid);
  EXPECT_EQ(run.dump.Text(1, 25, 80),
            " Please select a printer port:  A=LPT1  B=LPT2  C=LPT3  D=COM1  E=COM2" + std::string(10, ' '));
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(run.dump.Attribute(column, 25), kPromptAttr) << column;
}

// An unmapped port does not open: the "Printer error" dialog once (any key
// closes it), nothing printed, and the viewer goes on.
TEST_F(ViewerCommandsTest, AnUnmappedPortBringsThePrinterErrorOnce) {
  Show(Numbered(30), "<F8>cx<PgDn><Esc>", {"--device", "LPT1=" + HostPath("lpt1.out")});
  EXPECT_FALSE(Exists("lpt1.out"));
  EXPECT_EQ(Row(1), Padded("Line 25"));
}

TEST_F(ViewerCommandsTest, ThePrinterErrorDialog) {
  testing_support::RunResult run = RunViewer(Numbered(3), "<F8>c");
  ASSERT_TRUE(run.dump.valid);
  EXPECT_NE(run.dump.rows[16].find("Printer error"), std::string::npos) << run.dump.rows[16];
  EXPECT_NE(run.dump.rows[18].find("INSTALL cannot access your printer."), std::string::npos);
  EXPECT_NE(run.dump.rows[21].find("160"), std::string::npos);
  EXPECT_NE(run.dump.rows[22].find("Press any key to continue"), std::string::npos);
}

// A printer mapped to a FIFO that nobody reads: the device cannot be opened
// at once, which is the printer error, never a wait in the open.
TEST_F(ViewerCommandsTest, APrinterFifoWithoutAReaderIsThePrinterError) {
  ASSERT_EQ(::mkfifo(HostPath("printer").c_str(), 0600), 0);
  Show(Numbered(30), "<F8>ax<PgDn><Esc>", {"--device", "LPT1=" + HostPath("printer")});
  EXPECT_EQ(Row(1), Padded("Line 25"));
}

// A printer that stops taking lines holds the printing in its write, as a
// printer off line does; the signals that end the program still end it,
// with their own statuses.
TEST_F(ViewerCommandsTest, ASignalEndsARunWaitingForThePrinter) {
  // Far more than a pipe holds, so that the writer is left waiting.
  Write("c/DOC.TXT", Numbered(40000));
  testing_support::ImageBuilder b;
  b.Add(op::ViewerText, {15, 1});
  b.Add(op::ViewerPrompt, {0, 3});
  b.Add(op::ShowFile, {}, {"C:\\DOC.TXT"});
  const std::string image = SaveImage(b, "viewer-printer-waits");
  const std::string fifo = HostPath("printer");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    int signo;
    int status;
  } cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGINT, 255}, {SIGHUP, 128 + SIGHUP}};
  for (const auto& c : cases) {
    // The reader is there, and reads nothing.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    std::vector<std::string> args = {INSTALL_BINARY, "--headless", "--image", image, "--drive", "C=" + HostPath("c"),
                                     "--device", "LPT1=" + fifo, "--keys", "<Enter><F8>a"};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // Waits until the pipe is full (less room than a line), or the run ended.
    int waiting = 0, status = 0;
    bool ended = false;
    while (!ended && ::ioctl(reader, FIONREAD, &waiting) == 0 && waiting < capacity - 300) {
      ::poll(nullptr, 0, 5);
      ended = ::waitpid(child, &status, WNOHANG) == child;
    }
    ASSERT_FALSE(ended) << "signal " << c.signo << ": the run ended before the printer was full";
    ASSERT_EQ(::kill(child, c.signo), 0);
    // A guard, not a measure: a run that stays in its write is a fault.
    for (int looks = 0; looks < 3000 && !ended; ++looks) {
      ended = ::waitpid(child, &status, WNOHANG) == child;
      if (!ended) ::poll(nullptr, 0, 10);
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    ::close(reader);
    ASSERT_TRUE(ended) << "signal " << c.signo << ": the run stayed in the printer's write";
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << c.signo;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << "signal " << c.signo;
  }
}

// A device that takes nothing: the dialog for every line that fails; any
// key goes on with the next line, ESC stops (the form feed is still tried,
// and its failure is not reported).
TEST_F(ViewerCommandsTest, EveryFailedLineBringsTheDialogUntilEsc) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::vector<std::string> full = {"--device", "LPT1=/dev/full"};
  Show("one\r\ntwo\r\nthree\r\n", "<F8>axyz<Esc>", full);         // three lines, three dialogs
  Show("one\r\ntwo\r\nthree\r\n", "<F8>ax<Esc><Esc>", full);      // ESC at the second
  Show("one\r\ntwo\r\nthree\r\n", "<F8>a<Esc>QI<Esc>", full);     // ESC at the first; the viewer goes on
  Show("", "<F8>a<Esc>", full);                                     // only the form feed: no dialog
}

// Failures the DOS layer is made to give: a line the device refuses is
// reported and not sent again; a device that does not open is reported
// once; the closing form feed's failure is not reported.
TEST_F(ViewerCommandsTest, WhatTheDeviceRefuses) {
  struct Case {
    const char* what;
    const char* fault;
    std::string keys;
    const char* printed;  // nullptr: the device never opened
  } cases[] = {
      {"the second line", "write:2:160", "<F8>ax<Esc>", "one\r\nthree\r\n\x0C\r\n"},
      {"the second line, ESC in its dialog", "write:2:160", "<F8>a<Esc><Esc>", "one\r\n\x0C\r\n"},
      {"the form feed", "write:4:160", "<F8>a<Esc>", "one\r\ntwo\r\nthree\r\n"},
      {"the device does not open", "create:1:5", "<F8>ax<Esc>", nullptr},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(HostPath("lpt1.out"));
    Show("one\r\ntwo\r\nthree\r\n", c.keys, {"--device", "LPT1=" + HostPath("lpt1.out"), "--fault", c.fault});
    if (c.printed == nullptr) {
      EXPECT_FALSE(Exists("lpt1.out")) << c.what;
    } else {
      EXPECT_EQ(Read("lpt1.out"), c.printed) << c.what;
    }
  }
}

}  // namespace
