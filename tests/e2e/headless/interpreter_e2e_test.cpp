// The interpreter end to end: build/INSTALL runs an image headless with fed
// keys and leaves its screen, its sleep total and its exit status in a dump.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "format/image.h"
#include "format/opcodes.h"
#include "tests/support/image_builder.h"
#include "tests/support/run_install.h"

using testing_support::ImageBuilder;
using testing_support::RunInstall;
using testing_support::RunResult;

namespace {

std::string Save(const ImageBuilder& builder) {
  static int counter = 0;
  std::string path = testing_support::MakeScratchDir("interp") + "/t" + std::to_string(counter++) + ".img";
  EXPECT_TRUE(builder.Save(path));
  return path;
}

RunResult RunImage(const ImageBuilder& builder, const std::string& keys, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--image", Save(builder), "--keys", keys};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunInstall(args);
}

// The worked example of the image layout, byte for byte.
ImageBuilder WorkedExample() {
  ImageBuilder b;
  b.AddRaw(format::op::ClearScreen, 0, 0);
  b.AddRaw(format::op::TextAt, 0, 0);
  b.AddRaw(format::op::KeyWait, 4, 0);
  b.AddRaw(format::op::BranchOnKey, 8, 0);
  b.AddRaw(format::op::Pause, 11, 0);
  b.AddRaw(format::op::End, 0, 0);
  const uint8_t params[] = {0x0A, 0x05, 0x0F, 0x01, 0x0D, 0x1B, 0x00, 0x00, 0x1B, 0x00, 0x14, 0x02};
  for (int i = 0; i < 12; ++i) b.SetParam(i, params[i]);
  b.SetTextLine(0, "Hello");
  return b;
}

TEST(InterpreterE2E, WorkedExampleEnterPausesTwoSecondsEscSkipsThePause) {
  RunResult enter = RunImage(WorkedExample(), "<Enter><Enter>");
  ASSERT_TRUE(enter.dump.valid) << enter.stderrText;
  EXPECT_EQ(enter.exitStatus, 0);
  EXPECT_EQ(enter.dump.Text(10, 5, 5), "Hello");
  EXPECT_EQ(enter.dump.Attribute(10, 5), 0x1F);  // white on blue
  EXPECT_EQ(enter.dump.Text(1, 1, 80), std::string(80, ' '));  // the banner was cleared away
  EXPECT_EQ(enter.dump.sleptMs, 2000u);
  EXPECT_TRUE(enter.dump.cursorShown);

  RunResult esc = RunImage(WorkedExample(), "<Enter><Esc>");
  EXPECT_EQ(esc.exitStatus, 0);
  EXPECT_EQ(esc.dump.sleptMs, 0u);
  EXPECT_EQ(esc.dump.Text(10, 5, 5), "Hello");
}

TEST(InterpreterE2E, BannerIsThreeInverseLinesThenAKeyThenTheScript) {
  ImageBuilder b;
  b.Add(format::op::End);
  RunResult r = RunImage(b, "x");
  ASSERT_TRUE(r.dump.valid);
  EXPECT_EQ(r.exitStatus, 0);
  // A new line first: the banner starts on row 2, 19 inverse cells a row.
  for (int row = 2; row <= 4; ++row) {
    for (int column = 1; column <= 19; ++column) EXPECT_EQ(r.dump.Attribute(column, row), 0x70) << column << "," << row;
    EXPECT_EQ(r.dump.Attribute(20, row), 0x07);
  }
  EXPECT_EQ(r.dump.Text(2, 2, 18), "Script INSTALL 1.0");
  EXPECT_EQ(r.dump.Text(2, 3, 17), "Text-mode install");
  EXPECT_EQ(r.dump.Text(3, 4, 16), "Any key to begin");
  EXPECT_EQ(r.dump.cursorRow, 5);
  // Without the key the run ends in the banner's wait with status 3.
  EXPECT_EQ(RunImage(b, "").exitStatus, 3);
}

TEST(InterpreterE2E, AnExtendedKeyAtTheBannerLeavesItsScanCodeForTheNextRead) {
  ImageBuilder b;
  b.Add(format::op::KeyWait, {72, 72, 72, 72});  // only the scan code of Up can end it
  auto branch = b.Add(format::op::BranchOnKey, {72, 0, 0});
  b.Add(format::op::End);
  b.SetTarget(branch.paramAt + 1, b.Add(format::op::Pause, {1}).offset);
  RunResult r = RunImage(b, "<Up>");  // the banner takes the 0
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.dump.sleptMs, 1000u);
}

TEST(InterpreterE2E, CallsNestFourDeepAndReturnBehindTheCall) {
  // main: call A; beep 2; end.  A: call B ... four levels; the fifth call
  // does nothing and execution continues behind it.
  ImageBuilder b;
  auto call1 = b.Add(format::op::Call, {0, 0});
  b.Add(format::op::Pause, {1});  // 1 s after the outermost return
  b.Add(format::op::End);
  std::vector<ImageBuilder::Added> calls;
  for (int level = 2; level <= 5; ++level) {
    b.SetTarget(call1.paramAt, b.NextOffset());
    call1 = b.Add(format::op::Call, {0, 0});
    b.Add(format::op::Beep, {100});  // 300 ms on the way back from each level
    b.Add(format::op::Return);
  }
  b.SetTarget(call1.paramAt, 0);  // the fifth call would restart the script
  RunResult r = RunImage(b, "x");
  EXPECT_EQ(r.exitStatus, 0);
  // Four calls nest; the fifth is refused (its target, offset 0, is never
  // taken), so four levels beep on the way back, then the 1 s pause.
  EXPECT_EQ(r.dump.sleptMs, 4 * 300u + 1000u);
}

TEST(InterpreterE2E, BranchOnKeyComparesWithLastKeyZeroBeforeAnyWait) {
  ImageBuilder b;
  auto branch = b.Add(format::op::BranchOnKey, {0, 0, 0});
  b.Add(format::op::Pause, {5});
  int end = b.Add(format::op::End).offset;
  b.SetTarget(branch.paramAt + 1, end);
  EXPECT_EQ(RunImage(b, "x").dump.sleptMs, 0u);
  b.SetParam(branch.paramAt, 27);
  EXPECT_EQ(RunImage(b, "x").dump.sleptMs, 5000u);
}

TEST(InterpreterE2E, PauseAndBeepOnlyAddUpHeadless) {
  ImageBuilder b;
  b.Add(format::op::Pause, {3});
  b.Add(format::op::Beep, {100});
  b.Add(format::op::Beep, {1});   // no tone, the wait all the same
  b.Add(format::op::Pause, {70});  // above 65 seconds: still whole seconds
  b.Add(format::op::End);
  EXPECT_EQ(RunImage(b, "x").dump.sleptMs, 3000u + 300u + 300u + 70000u);
}

TEST(InterpreterE2E, RestartOpcodesEndWithTheirOwnStatusAndNeverRestartTheHost) {
  ImageBuilder warm;
  warm.Add(format::op::WarmRestart);
  RunResult w = RunImage(warm, "x");
  EXPECT_EQ(w.exitStatus, 5);
  EXPECT_NE(w.stderrText.find("warm restart"), std::string::npos);
  ImageBuilder cold;
  cold.Add(format::op::ColdRestart);
  RunResult c = RunImage(cold, "x");
  EXPECT_EQ(c.exitStatus, 6);
  EXPECT_NE(c.stderrText.find("cold restart"), std::string::npos);
}

TEST(InterpreterE2E, RangeFaultStopsAtOnceWithItsReportOnTheScreen) {
  ImageBuilder b;
  b.AddRaw(format::op::Pause, 960, 0);  // its parameter lies behind the pool
  b.Add(format::op::End);
  RunResult r = RunImage(b, "x");
  EXPECT_EQ(r.exitStatus, 201);
  ASSERT_TRUE(r.dump.valid);
  EXPECT_EQ(r.dump.Text(1, 5, 21), "Runtime error 201 at ");
  EXPECT_FALSE(r.dump.cursorShown);
  EXPECT_NE(r.stderrText.find("Runtime error 201"), std::string::npos);
}

TEST(InterpreterE2E, JumpTargetsOutsideTheTableEndOrFault) {
  ImageBuilder b;
  auto call = b.Add(format::op::Call, {0, 0});
  b.SetTarget(call.paramAt, 940);  // behind the table: the run ends normally
  EXPECT_EQ(RunImage(b, "x").exitStatus, 0);
  b.SetParam(call.paramAt, 250);  // 62,500: negative as a signed offset
  b.SetParam(call.paramAt + 1, 0);
  EXPECT_EQ(RunImage(b, "x").exitStatus, 201);
}

TEST(InterpreterE2E, MaxStepsEndsALoopingScriptWithStatusFour) {
  ImageBuilder b;
  auto call = b.Add(format::op::BranchOnKey, {0, 0, 0});  // LastKey 0: jumps to itself
  b.SetTarget(call.paramAt + 1, 0);
  RunResult r = RunImage(b, "x", {"--max-steps", "1000"});
  EXPECT_EQ(r.exitStatus, 4);
  EXPECT_TRUE(r.dump.valid);
}

TEST(InterpreterE2E, HeaderDisplayWordPrintsTheHeaderAndEnds) {
  ImageBuilder b;
  b.Add(format::op::Pause, {9});
  RunResult r = RunInstall({"--image", Save(b), "--", "\xF8"});
  EXPECT_EQ(r.exitStatus, 0);
  ASSERT_TRUE(r.dump.valid);
  EXPECT_EQ(r.dump.Text(1, 2, 34), std::string(format::image::kHeaderText));
  EXPECT_EQ(r.dump.Attribute(1, 2), 0x1F);
  EXPECT_EQ(r.dump.sleptMs, 0u);
  EXPECT_TRUE(r.dump.cursorShown);
  EXPECT_EQ(r.dump.Text(1, 3, 6), "      ");  // no banner
}

TEST(InterpreterE2E, CtrlCEndsWith255) {
  ImageBuilder b;
  b.Add(format::op::End);
  EXPECT_EQ(RunImage(b, "<C-c>").exitStatus, 255);
}

// Whatever the bytes of an image, a run ends with one of the statuses of an
// orderly end: never a crash, never a hang.
TEST(InterpreterE2E, RandomImagesEndInAnOrderlyWay) {
  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    ImageBuilder b;
    format::image::Bytes bytes = b.Build();
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> opcodeIndex(0, 51);
    for (size_t i = 0; i < format::image::kInstructionBytes; ++i) {
      bool opcodeByte = i % 4 == 0;
      bytes[format::image::kInstructionOffset + i] =
          static_cast<uint8_t>(opcodeByte && round % 2 == 0 ? format::OpcodeTable[static_cast<size_t>(opcodeIndex(random))] : byte(random));
    }
    for (size_t i = 0; i < format::image::kParamBytes; ++i) bytes[format::image::kParamOffset + i] = static_cast<uint8_t>(byte(random) % (round % 3 == 0 ? 256 : 40));
    std::string path = testing_support::MakeScratchDir("fuzz") + "/r.img";
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string scratch = testing_support::MakeScratchDir("fuzzdrive");
    RunResult r = RunInstall({"--image", path, "--drive", "C=" + scratch, "--keys", "<Enter>y<Esc>n<Enter><Down>",
                              "--max-steps", "5000", "--device", "LPT1=" + scratch + "/lpt1"});
    EXPECT_TRUE(r.exitStatus == 0 || r.exitStatus == 3 || r.exitStatus == 4 || r.exitStatus == 5 ||
                r.exitStatus == 6 || r.exitStatus == 201 || r.exitStatus == 203)
        << "round " << round << " status " << r.exitStatus << " " << r.stderrText;
    EXPECT_TRUE(r.dump.valid) << "round " << round;
  }
}

}  // namespace
