// Text files: where lines end, where the file ends, and line writing.
#include <gtest/gtest.h>

#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

using platform::TextFile;

// Text files are written on a scratch drive and read back, to fix where a line ends, where the
// file ends and how much of a line is kept. The reading tests hand raw bytes to a helper that
// opens, reads to the end and closes, and compare the lines it returns. The writing tests go the
// other way and look at the host file while the text is still open. The last one calls the
// functions on texts that are closed or open for the other direction.
class DosTextTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Start();
  }

  std::vector<std::string> ReadLines(const std::string& bytes) {
    Write("c/TEXT.TXT", bytes);
    TextFile text;
    EXPECT_EQ(platform::TextOpenRead("C:\\TEXT.TXT", text), 0);
    std::vector<std::string> lines;
    std::string line;
    // TextReadLine returns false both at the end of the file and on an error; only the status
    // tells which, so it must still be 0 after the loop.
    platform::Status status = 0;
    while (platform::TextReadLine(text, line, status)) lines.push_back(line);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(platform::TextClose(text), 0);
    return lines;
  }
};

using Lines = std::vector<std::string>;

TEST_F(DosTextTest, LinesEndAtCrCrLfOrALoneLf) {
  // CR and LF make one line end only in that order: "A\n\r\nB" has two and yields an empty line
  // between. A last line needs no end, and an end at the very end adds no empty line. The byte 1A
  // ends the file even within a line, so "B" before it still counts. Its literal is split because
  // a following B or C would be read as part of the hex escape. The length 5 keeps the NUL in the
  // string.
  const std::pair<std::string, Lines> cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB\nC\rD", {"A", "B", "C", "D"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\n\nB", {"A", "", "B"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\n\r\nB", {"A", "", "B"}},
      {"A", {"A"}},
      {"A\r\n", {"A"}},
      {"\r\n", {""}},
      {"", {}},
      {"A\r\nB\x1A" "C\r\nD\r\n", {"A", "B"}},
      {"A\r\n\x1A" "B", {"A"}},
      {"\x1A" "A\r\n", {}},
      {std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
  };
  for (const auto& [bytes, lines] : cases) EXPECT_EQ(ReadLines(bytes), lines) << testing::PrintToString(bytes);
}

TEST_F(DosTextTest, LongLinesKeepTheir255FirstCharacters) {
  // What exceeds 255 characters is dropped up to the line end, not returned as a further line, so
  // NEXT comes second.
  EXPECT_EQ(ReadLines(std::string(300, 'x') + "\r\nNEXT"), (Lines{std::string(255, 'x'), "NEXT"}));
  EXPECT_EQ(ReadLines(std::string(5000, 'y') + "\nNEXT\n"), (Lines{std::string(255, 'y'), "NEXT"}));
  EXPECT_EQ(ReadLines(std::string(255, 'z') + "\r"), (Lines{std::string(255, 'z')}));
}

TEST_F(DosTextTest, ACrLfSplitAcrossReadsIsOneLineEnd) {
  // The CR stands at offset `before`. For reads of 4096 bytes, 4095 and 8191 leave it last in one
  // block with the LF first in the next, and 4096 puts both at the start of a block.
  for (size_t before : {4095u, 4096u, 8191u}) {
    SCOPED_TRACE(before);
    EXPECT_EQ(ReadLines(std::string(before, 'x') + "\r\nB\r\n"), (Lines{std::string(255, 'x'), "B"}));
  }
}

// A file written on this host with LF line ends keeps every line: read as
// one line it would be cut to 255 characters and lose the rest when written
// back.
TEST_F(DosTextTest, AnLfOnlyFileReadsAsItsLines) {
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 12; ++i) {
    expected.push_back("SET VAR" + std::to_string(i) + "=" + std::string(40, 'v'));
    bytes += expected.back() + "\n";
  }
  // The twelve lines make 602 bytes, well over the 255 kept of a single line.
  EXPECT_EQ(ReadLines(bytes), expected);
}

TEST_F(DosTextTest, WritingEndsLinesWithCrLf) {
  TextFile text;
  ASSERT_EQ(platform::TextCreate("C:\\out.txt", text), 0);
  EXPECT_EQ(platform::TextWrite(text, "AB"), 0);
  EXPECT_EQ(platform::TextWriteLine(text, "CD"), 0);
  EXPECT_EQ(platform::TextWriteLine(text, ""), 0);
  EXPECT_EQ(platform::TextWriteLine(text, std::string(5000, 'l')), 0);
  // The flush brings the text to the host file while it is still open, which the next check relies
  // on.
  EXPECT_EQ(platform::TextFlush(text), 0);
  EXPECT_EQ(Read("c/OUT.TXT"), "ABCD\r\n\r\n" + std::string(5000, 'l') + "\r\n");
  EXPECT_EQ(platform::TextWriteLine(text, "END"), 0);
  EXPECT_EQ(platform::TextClose(text), 0);
  EXPECT_EQ(Read("c/OUT.TXT"), "ABCD\r\n\r\n" + std::string(5000, 'l') + "\r\nEND\r\n");
  // The first close ends the use of the text, so a second close and a late write both report
  // kFileNotOpen.
  EXPECT_EQ(platform::TextClose(text), platform::kFileNotOpen);
  EXPECT_EQ(platform::TextWriteLine(text, "late"), platform::kFileNotOpen);
}

TEST_F(DosTextTest, LinesReachADeviceAtOnce) {
  Start({"--device", "COM1=" + HostPath("port.out")});
  TextFile text;
  ASSERT_EQ(platform::TextCreate("COM1", text), 0);
  EXPECT_EQ(platform::TextWriteLine(text, "first"), 0);
  // No flush or close comes before this check, unlike with the disk file above.
  EXPECT_EQ(Read("port.out"), "first\r\n");
  EXPECT_EQ(platform::TextWrite(text, "\x0C"), 0);
  EXPECT_EQ(Read("port.out"), "first\r\n\x0C");
  EXPECT_EQ(platform::TextClose(text), 0);
  // Only COM1 was given a host file at the start, so LPT2 already fails when it is opened.
  EXPECT_EQ(platform::TextCreate("LPT2", text), platform::kWriteFault);
}

TEST_F(DosTextTest, MisuseGivesFileNotOpen) {
  TextFile text;
  std::string line = "old";
  platform::Status status = 0;
  EXPECT_FALSE(platform::TextReadLine(text, line, status));
  EXPECT_EQ(status, platform::kFileNotOpen);
  // A failed open leaves the text closed, so the read after it reports kFileNotOpen and not the
  // error of the open.
  EXPECT_EQ(platform::TextOpenRead("C:\\MISSING.TXT", text), platform::kFileNotFound);
  EXPECT_FALSE(platform::TextReadLine(text, line, status));
  EXPECT_EQ(status, platform::kFileNotOpen);
  ASSERT_EQ(platform::TextCreate("C:\\W.TXT", text), 0);
  // A text made for writing is open, yet reading from it gives the same status as a closed one.
  EXPECT_FALSE(platform::TextReadLine(text, line, status));
  EXPECT_EQ(status, platform::kFileNotOpen);
  platform::TextClose(text);
}

}  // namespace
