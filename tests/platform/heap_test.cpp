// The program heap's limit of 260,000 bytes: blocks come from the cap, the
// most the screens can hold at once fits beside the decoder's tables, and an
// exhausted heap ends the run with run-time error 203 and its report, never
// a crash.
#include <iostream>
#include <vector>

#include "codec/codec_stream_io.h"
#include "codec/lzw_codec.h"
#include "console/choice_menu.h"
#include "console/window.h"
#include "platform/platform.h"
#include "tests/support/screens_fixture.h"

namespace {

using namespace screens_testing;

WindowRecord FullScreen(bool framed) {
  WindowRecord w;
  InitWindow(w);
  w.X = 1;
  w.Y = 1;
  w.Width = 127;  // the largest a script can ask for; the screen clips it
  w.Height = 127;
  w.Framed = framed;
  w.Shadow = true;
  return w;
}

class HeapLimits : public InProcess {};

// Six windows, a dialog and a menu of ten buttons, each as large as a
// script can make it, and the decoder's tables at 14 bits, all at once.
TEST_F(HeapLimits, TheLargestScreensAndTheDecoderFitTogether) {
  uint32_t before = platform::HeapUsedBytes();
  std::vector<WindowRecord> open;
  for (int i = 0; i < engine::kMaxWindows; ++i) open.push_back(FullScreen(true));
  WindowRecord dialog;
  InitWindow(dialog);
  dialog.X = 3, dialog.Y = 18, dialog.Width = 75, dialog.Height = 5, dialog.Framed = true, dialog.Shadow = false;
  open.push_back(dialog);
  for (int i = 0; i < console::kMaxMenuItems; ++i) open.push_back(FullScreen(false));
  for (WindowRecord& w : open) OpenWindow(w);
  const uint32_t screens = platform::HeapUsedBytes() - before;
  ASSERT_EQ(codec::LzwInit(14, &codec::HeapGetBlock), codec::kLzwReady);
  const uint32_t peak = platform::HeapUsedBytes();
  std::cout << "screens " << screens << " bytes, with the decoder's tables " << peak << " of "
            << platform::kHeapLimitBytes << " bytes\n";
  RecordProperty("screenBytes", static_cast<int>(screens));
  RecordProperty("peakHeapBytes", static_cast<int>(peak));
  EXPECT_LT(peak, platform::kHeapLimitBytes);
  codec::LzwRelease(&codec::HeapFreeBlock);
  for (auto it = open.rbegin(); it != open.rend(); ++it) CloseWindow(*it);
  EXPECT_EQ(platform::HeapUsedBytes(), before);
}

TEST_F(HeapLimits, AnExhaustedHeapEndsTheRunWithRuntimeError203) {
  EXPECT_EXIT(
      {
        platform::HeapGetMem(platform::kHeapLimitBytes - platform::HeapUsedBytes() - 100);
        WindowRecord w = FullScreen(true);
        OpenWindow(w);
      },
      ::testing::ExitedWithCode(203), "Runtime error 203");
}

}  // namespace

namespace {

TEST(ProgramHeap, BlocksComeFromA260000ByteCapAndExhaustionIsError203) {
  ASSERT_EQ(platform::StartHostForTest({}), "");
  uint32_t before = platform::HeapUsedBytes();
  void* a = platform::HeapGetMem(90205);
  void* b = platform::HeapGetMem(4000);
  EXPECT_EQ(platform::HeapUsedBytes(), before + 94205);
  platform::HeapFreeMem(a, 90205);
  platform::HeapFreeMem(b, 4000);
  EXPECT_EQ(platform::HeapUsedBytes(), before);
  EXPECT_EXIT(
      {
        platform::HeapGetMem(200000);
        platform::HeapGetMem(60001);
      },
      ::testing::ExitedWithCode(203), "Runtime error 203");
}

}  // namespace
