// The viewer's document: lines as the program's text files read them,
// whatever the block boundaries, the Ctrl-Z end, passing over lines, and
// the DOS name split of the document's name.
#include <random>

#include "tests/support/dos_fixture.h"
#include "viewer/document.h"

namespace {

using dos_testing::ScratchDrives;
using viewer::Document;

std::vector<std::string> AllLines(Document& document) {
  std::vector<std::string> lines;
  base::Text255 line;
  while (document.NextLine(line)) lines.push_back(line.str());
  return lines;
}

// The same file through the DOS layer's own text files: the reference for
// what a line is in this program.
std::vector<std::string> TextFileLines(const std::string& path) {
  std::vector<std::string> lines;
  platform::TextFile text;
  if (platform::TextOpenRead(path, text) != platform::kOk) return lines;
  std::string line;
  platform::Status status = platform::kOk;
  while (platform::TextReadLine(text, line, status)) lines.push_back(line);
  platform::TextClose(text);
  return lines;
}

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string kBlockMinusOne(Document::kBlockBytes - 1, 'x');
const std::string kKept(255, 'x');

const LinesCase kLinesCases[] = {
    {"empty file", "", {}},
    {"CR LF lines", "one\r\ntwo\r\n", {"one", "two"}},
    {"CR alone ends a line", "one\rtwo\r", {"one", "two"}},
    {"LF alone ends a line", "one\ntwo\nthree", {"one", "two", "three"}},
    {"last line without a line end", "one\r\ntwo", {"one", "two"}},
    {"a final CR LF starts no empty line", "one\r\n", {"one"}},
    {"blank lines count", "\r\n\r\nthree\r\n", {"", "", "three"}},
    {"a single line end is one empty line", "\r\n", {""}},
    {"Ctrl-Z in the middle ends the document", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
    {"Ctrl-Z at the start of a line", "one\r\n\x1Atwo\r\n", {"one"}},
    {"Ctrl-Z as the first byte", "\x1A" "one\r\n", {}},
    {"tabs and code page bytes are characters", "a\tb\xB0\xFF\r\n", {"a\tb\xB0\xFF"}},
    {"a long line keeps 255 characters", std::string(300, 'a') + "\r\nnext", {std::string(255, 'a'), "next"}},
    // The CR is the last byte of one block, its LF the first of the next.
    {"CR LF across a block boundary", kBlockMinusOne + "\r\nnext\r\n", {kKept, "next"}},
    {"Ctrl-Z first in a block", kBlockMinusOne + "\r\x1Alost\r\n", {kKept}},
    {"a line across a block boundary", "a\r\n" + std::string(Document::kBlockBytes, 'b') + "c\r\nd",
     {"a", std::string(255, 'b'), "d"}},
};

class DocumentTest : public ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Start();
  }
};

TEST_F(DocumentTest, LinesOfTheDocument) {
  for (const LinesCase& c : kLinesCases) {
    Write("c/DOC.TXT", c.bytes);
    Document document;
    ASSERT_EQ(document.Open("C:\\DOC.TXT"), platform::kOk) << c.what;
    EXPECT_EQ(AllLines(document), c.lines) << c.what;
    EXPECT_TRUE(document.AtEnd()) << c.what;
    document.Rewind();
    EXPECT_EQ(document.SkipLines(1000), static_cast<int64_t>(c.lines.size())) << c.what;
  }
}

// Random documents of CR, LF, Ctrl-Z and letters, across several blocks:
// the viewer's lines are the lines every other part of the program reads,
// and passing over lines lands on the line that reading would.
TEST_F(DocumentTest, LinesAreThoseOfTheProgramsTextFiles) {
  std::mt19937 random(20261221);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', ' ', '\x1A'};
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    size_t size = random() % (3 * Document::kBlockBytes);
    bool withCtrlZ = round % 3 == 0;
    while (bytes.size() < size) {
      char ch = alphabet[random() % (withCtrlZ ? 8 : 7)];
      if (ch == 'a') bytes.append(random() % 400, 'a');  // some lines above 255
      bytes += ch;
    }
    Write("c/DOC.TXT", bytes);
    std::vector<std::string> expected = TextFileLines("C:\\DOC.TXT");
    Document document;
    ASSERT_EQ(document.Open("C:\\DOC.TXT"), platform::kOk);
    ASSERT_EQ(AllLines(document), expected) << "round " << round;

    int64_t skip = expected.empty() ? 0 : static_cast<int64_t>(random() % expected.size());
    document.Rewind();
    ASSERT_EQ(document.SkipLines(skip), skip);
    base::Text255 line;
    if (expected.empty()) continue;
    ASSERT_TRUE(document.NextLine(line)) << "round " << round;
    EXPECT_EQ(line.str(), expected[static_cast<size_t>(skip)]) << "round " << round;
  }
}

TEST_F(DocumentTest, RewindStartsAgainAtTheFirstLine) {
  Write("c/DOC.TXT", "one\r\ntwo\r\nthree\r\n");
  Document document;
  ASSERT_EQ(document.Open("C:\\DOC.TXT"), platform::kOk);
  EXPECT_EQ(document.SkipLines(2), 2);
  document.Rewind();
  base::Text255 line;
  ASSERT_TRUE(document.NextLine(line));
  EXPECT_EQ(line.str(), "one");
  EXPECT_EQ(document.SkipLines(5), 2);
  EXPECT_FALSE(document.NextLine(line));
  EXPECT_TRUE(line.empty());
}

TEST_F(DocumentTest, AFileThatIsGoneReadsAsAnEmptyDocument) {
  Write("c/DOC.TXT", "one\r\n");
  Document document;
  ASSERT_EQ(document.Open("C:\\DOC.TXT"), platform::kOk);
  std::filesystem::remove(HostPath("c/DOC.TXT"));
  document.Rewind();
  EXPECT_TRUE(document.AtEnd());
  EXPECT_EQ(document.SkipLines(10), 0);
}

TEST_F(DocumentTest, OpenReportsTheDosStatus) {
  Document document;
  EXPECT_EQ(document.Open("C:\\MISSING.TXT"), platform::kFileNotFound);
  EXPECT_FALSE(document.IsOpen());
  EXPECT_TRUE(document.AtEnd());
  EXPECT_EQ(document.Open("C:\\NODIR\\DOC.TXT"), platform::kPathNotFound);
}

}  // namespace
