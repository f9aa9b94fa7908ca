// The DOSBox launcher's bytes: each instruction finds the data it names
// (the drive, the directory, the program, the parameter block with the
// command tail, the report's name), the memory it keeps holds its stack,
// and a tail too long for DOS is cut; the report read back.
#include "platform/dos/dosbox_launcher.h"

#include <gtest/gtest.h>

namespace {

// Searches the generated program for instruction bytes and follows the addresses behind them to
// the data. Those addresses count from the start of the segment, where a .COM program begins at
// 100h, so kLoadOffset comes off before program_ is indexed. Make must run first in a test,
// because WordBefore, Word and TextAt all read the program_ it fills. The last test needs no
// program and checks how the report's bytes are read back.
constexpr size_t kLoadOffset = 0x100;

class DosboxLauncherTest : public ::testing::Test {
 protected:
  std::string Make(std::string tail) {
    // Drive 3 is D:, counted from A: as 0.
    program_ = platform::LauncherProgram({"C:\\SETUP\\SETUP.EXE", std::move(tail), 3, "\\HARBOUR\\DATA", "Y:\\RESULT"});
    return program_;
  }
  // The word behind the first place where `opcode` is followed, after that
  // word, by `next`.
  uint16_t WordBefore(std::string_view opcode, std::string_view next) const {
    // The bound keeps both comparisons inside the program. With a one-byte opcode at i, the word
    // is at i + 1 and `next` must start at i + 3.
    for (size_t i = 0; i + opcode.size() + 2 + next.size() <= program_.size(); ++i)
      if (program_.compare(i, opcode.size(), opcode) == 0 &&
          program_.compare(i + opcode.size() + 2, next.size(), next) == 0)
        return Word(i + opcode.size());
    // Marks the test as failed but does not stop it.
    ADD_FAILURE() << "no such instruction";
    return 0;
  }
  uint16_t Word(size_t at) const {
    // The low byte comes first. The casts to uint8_t keep a byte of 80h or more from being
    // sign-extended into the other half.
    return static_cast<uint8_t>(program_.at(at)) | static_cast<uint16_t>(static_cast<uint8_t>(program_.at(at + 1)) << 8);
  }
  std::string TextAt(uint16_t address) const { return program_.c_str() + (address - kLoadOffset); }
  std::string program_;
};

TEST_F(DosboxLauncherTest, EachCallFindsItsData) {
  const std::string tailText = "/Q 50% & \"x\" >NUL";
  Make(tailText);
  EXPECT_EQ(program_.substr(program_.find("\xB2") + 1, 3), "\x03\xB4\x0E") << "drive D: is selected";
  EXPECT_EQ(TextAt(WordBefore("\xBA", "\xB4\x3B")), "\\HARBOUR\\DATA");
  EXPECT_EQ(TextAt(WordBefore("\xBA", "\xBB")), "C:\\SETUP\\SETUP.EXE");
  EXPECT_EQ(TextAt(WordBefore("\xBA", "\x31\xC9\xB4\x3C")), "Y:\\RESULT");
  // The explicit length is needed because the pattern holds a zero byte, where a plain C string
  // would end.
  const uint16_t block = WordBefore("\xBB", std::string_view("\xB8\x00\x4B", 3));
  EXPECT_EQ(Word(block - kLoadOffset), 0) << "the environment is the launcher's own";
  const uint16_t tail = Word(block + 2 - kLoadOffset);
  // A count byte, the text and a carriage return; the count of 17 leaves out the return.
  EXPECT_EQ(program_.substr(tail - kLoadOffset, tailText.size() + 2),
            static_cast<char>(tailText.size()) + tailText + "\r");
  EXPECT_EQ(Word(block + 6 - kLoadOffset), 0x5C);
  EXPECT_EQ(Word(block + 10 - kLoadOffset), 0x6C);
}

TEST_F(DosboxLauncherTest, BothReportsCallTheRoutineThatWritesTheReport) {
  Make("x");
  // The bytes found follow a three-byte instruction, so the routine starts 3 before them.
  const size_t routine = program_.find("\x31\xC9\xB4\x3C") - 3;  // its mov dx, report name
  std::vector<size_t> targets;
  // A call's distance counts from the instruction after it, hence at + 3. The cast to 16 bits lets
  // a backward distance wrap properly.
  for (size_t at = program_.find('\xE8'); at < routine; at = program_.find('\xE8', at + 3))
    targets.push_back(static_cast<uint16_t>(at + 3 + Word(at + 1)));
  EXPECT_EQ(targets, (std::vector<size_t>{routine, routine}));
  EXPECT_EQ(program_[program_.find("\xB4\x3E\xCD\x21", routine) + 4], '\xC3') << "the routine returns";
}

TEST_F(DosboxLauncherTest, TheSegmentsStoredAreThoseOfTheParameterBlock) {
  Make("");
  const uint16_t block = WordBefore("\xBB", std::string_view("\xB8\x00\x4B", 3));
  std::vector<uint16_t> stored;
  for (size_t at = program_.find("\x8C\x0E"); at != std::string::npos; at = program_.find("\x8C\x0E", at + 4))
    stored.push_back(Word(at + 2));
  // These are the segment halves of the far pointers at block + 2, + 6 and + 10, whose offset
  // halves are set in the program's bytes.
  EXPECT_EQ(stored, (std::vector<uint16_t>{static_cast<uint16_t>(block + 4), static_cast<uint16_t>(block + 8),
                                           static_cast<uint16_t>(block + 12)}));
}

TEST_F(DosboxLauncherTest, TheMemoryKeptHoldsTheProgramAndItsStack) {
  Make("x");
  const uint16_t stackTop = Word(1);
  const uint16_t paragraphs = WordBefore("\xBB", "\xB4\x4A");
  // At least 256 bytes must lie between the end of the program and the top of the stack.
  EXPECT_GE(stackTop, kLoadOffset + program_.size() + 256);
  // The size is kept in paragraphs of 16 bytes.
  EXPECT_GE(paragraphs * 16u, stackTop);
  EXPECT_EQ(stackTop % 2, 0);
}

TEST_F(DosboxLauncherTest, ATailLongerThanDosTakesIsCut) {
  Make(std::string(200, 'A'));
  const uint16_t block = WordBefore("\xBB", std::string_view("\xB8\x00\x4B", 3));
  const size_t tail = Word(block + 2 - kLoadOffset) - kLoadOffset;
  EXPECT_EQ(static_cast<uint8_t>(program_[tail]), platform::kCommandTailLimit);
  // The return must follow the cut text directly, right where the count byte says the text ends.
  EXPECT_EQ(program_[tail + 1 + platform::kCommandTailLimit], '\r');
}

TEST(DosboxLauncherReportTest, TwoBytesAreTheStartErrorAnythingElseNoReport) {
  // The length is given because a string made from the bare literal would be empty.
  EXPECT_EQ(platform::LauncherReport(std::string("\0\0", 2)), 0);
  EXPECT_EQ(platform::LauncherReport(std::string("\x02\0", 2)), 2);
  // Low byte first: 8 + 1 * 256 = 264, which is 108h.
  EXPECT_EQ(platform::LauncherReport(std::string("\x08\x01", 2)), 0x108);
  // 0 is a report of its own, so a missing one needs -1.
  EXPECT_EQ(platform::LauncherReport(""), -1);
  EXPECT_EQ(platform::LauncherReport(std::string("\0\0\0", 3)), -1);
}

}  // namespace
