// F8: the port prompt, the devices, the printout and the printer error.
#include <filesystem>
#include <string>

#include "tests/support/viewer_commands_fixture.h"
#include "tests/support/viewer_fixture.h"
#include "viewer/print.h"

namespace {

using namespace screens_testing;
using namespace viewer_testing;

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
