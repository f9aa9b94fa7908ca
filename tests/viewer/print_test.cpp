// F8: the port prompt, the devices, the printout and the printer error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  b.Add(format::op::ViewerText, {15, 1});
  b.Add(format::op::ViewerPrompt, {0, 3});
  b.Add(format::op::ShowFile, {}, {"C:\\DOC.TXT"});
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
