// The script image fetches and the interpreter's flow, run in-process where
// nothing ends the process and through build/INSTALL where something does.
#include <gtest/gtest.h>

#include "engine/handlers.h"
#include "format/opcodes.h"
#include "engine/script.h"
#include "engine/program_start_end.h"
#include "engine/variables.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "tests/support/image_builder.h"

using namespace base;
using namespace engine;

using testing_support::ImageBuilder;

namespace {

// These tests call the fetch functions directly, without running a script: each builds an image,
// loads it, sets the cursor in Interp() by hand and checks both the value fetched and where the
// cursor stops.
class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::StartHostForTest({}), "");
    InitialiseModules();
  }
  void Load(const ImageBuilder& builder) { LoadImage(builder.Build()); }
};

// A fill byte FEh is dropped only at the end of a line. Inside a line, as in the third one, it is
// text and stays.
TEST_F(FetchTest, TextLinesLoseOnlyTheirTrailingFillBytes) {
  ImageBuilder b;
  b.SetTextLine(0, "");
  b.SetTextLine(1, "AB\xFE\xFE");
  // The literal is in two pieces because a hex escape takes in every hex digit that follows:
  // "\xFEB" would be one escape, not FEh and a B.
  b.SetTextLine(2, "A\xFE" "B");
  Load(b);
  Interp().TextCursor = 0;
  EXPECT_EQ(NextText(), "");
  EXPECT_EQ(NextText(), "AB");
  EXPECT_EQ(NextText(), "A\xFE" "B");
  EXPECT_EQ(Interp().TextCursor, 3);
}

TEST_F(FetchTest, DecodeSetsBothCursorsFromBase250Operand) {
  ImageBuilder b;
  // 396 is 1 x 250 + 146, and 146 is 92h.
  b.AddRaw(format::op::TextAt, 396, 7);  // stored as 01h 92h
  format::image::Bytes bytes = b.Build();
  // An unused entry: FFh FFh FFh FFh, whose operand is 255 x 250 + 255.
  for (size_t i = 4; i < 8; ++i) bytes[format::image::kInstructionOffset + i] = 0xFF;
  LoadImage(bytes);
  const uint8_t* stored = Image().data() + format::image::kInstructionOffset;
  EXPECT_EQ(stored[1], 0x01);
  EXPECT_EQ(stored[2], 0x92);
  Instruction in = Decode();
  EXPECT_EQ(in.opcode, format::op::TextAt);
  EXPECT_EQ(in.operand, 396);
  EXPECT_EQ(Interp().ParamCursor, 396);
  EXPECT_EQ(Interp().TextCursor, 7);
  // The instruction pointer counts bytes, not entries, so 4 is the second four-byte entry, the one
  // filled with FFh above.
  Interp().InstructionPointer = 4;
  EXPECT_EQ(Decode().operand, 64005);
}

// Fetching the last byte, 959, leaves the cursor at 960 without a fault; only another fetch from
// there would raise it.
TEST_F(FetchTest, ParamsAreFetchedInOrderUpToTheLastByte) {
  ImageBuilder b;
  b.SetParam(958, 1);
  b.SetParam(959, 2);
  Load(b);
  Interp().ParamCursor = 958;
  EXPECT_EQ(NextParam(), 1);
  EXPECT_EQ(NextParam(), 2);
  EXPECT_EQ(Interp().ParamCursor, 960);
}

TEST_F(FetchTest, TheSameLineFetchedTwiceIsReadAfresh) {
  ImageBuilder b;
  b.SetTextLine(0, "$USERVAR1");
  Load(b);
  Interp().TextCursor = 0;
  EXPECT_EQ(NextText(), "");
  Vars().UserVar1 = "C:\\GAMES";
  Interp().TextCursor = 0;
  EXPECT_EQ(NextText(), "C:\\GAMES");  // the value at the moment of the fetch
}

using FetchDeathTest = FetchTest;

// EXPECT_EXIT runs its statement in a child process, so a cursor moved in one check is unchanged
// for the next.
TEST_F(FetchDeathTest, EveryFetchOutsideTheImageIsTheRangeFault) {
  ImageBuilder b;
  b.AddRaw(format::op::End, 0, 200);
  Load(b);
  EXPECT_EXIT({ Interp().ParamCursor = 960; NextParam(); }, ::testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT({ Interp().ParamCursor = -1; NextParam(); }, ::testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT({ Interp().TextCursor = 200; NextText(); }, ::testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT({ Interp().InstructionPointer = 937; Decode(); }, ::testing::ExitedWithCode(201), "");
  EXPECT_EXIT({ Interp().InstructionPointer = -4; Decode(); }, ::testing::ExitedWithCode(201), "");
  // Text index 200 decodes; only the text fetch is the fault.
  EXPECT_EXIT({ Decode(); NextText(); }, ::testing::ExitedWithCode(201), "");
  // 128 is one more than a signed byte holds, so the fault here comes from the value, not from the
  // cursor.
  b.SetParam(0, 128);
  Load(b);
  EXPECT_EXIT({ Interp().ParamCursor = 0; NextSignedParam(); }, ::testing::ExitedWithCode(201), "");
}

}  // namespace

namespace {

TEST_F(FetchTest, BeepSoundsTenTimesItsPitchForThreeHundredMilliseconds) {
  ImageBuilder b;
  b.SetParam(0, 100);
  b.SetParam(1, 1);
  b.SetParam(2, 2);
  Load(b);
  // The tone count and pitch are what the console shows after the row, so the order matters: pitch
  // 1 leaves the 1000 Hz and the count of 1 from the row before.
  struct Case {
    int16_t paramAt;
    uint32_t tones;
    uint16_t hz;
  } cases[] = {{0, 1, 1000}, {1, 1, 1000}, {2, 2, 20}};  // pitch 1: no tone, the wait all the same
  uint64_t slept = platform::Console().sleptMs;
  for (const Case& c : cases) {
    Interp().ParamCursor = c.paramAt;
    OpBeep();
    slept += 300;
    EXPECT_EQ(platform::Console().sleptMs, slept);
    EXPECT_EQ(platform::Console().toneCount, c.tones);
    EXPECT_EQ(platform::Console().lastToneHz, c.hz);
  }
}

}  // namespace
