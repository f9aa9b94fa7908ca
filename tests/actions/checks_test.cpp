// The checks before anything is installed: required space, free space on the
// drive named in a path, and the DOS version.
#include <filesystem>

#include "format/opcodes.h"
#include "engine/variables.h"
#include "tests/support/screens_fixture.h"

using namespace base;
using namespace engine;

namespace {

using namespace screens_testing;
using testing_support::ImageBuilder;
using testing_support::RunInstall;
using testing_support::RunResult;
namespace fs = std::filesystem;

// Drives C: and D: are scratch directories reporting small and large free
// space; other letters do not exist.
class ChecksTest : public InProcess {
 protected:
  void SetUp() override {
    root_ = testing_support::MakeScratchDir("checks");
    fs::create_directories(root_ + "/c");
    fs::create_directories(root_ + "/d");
  }
  void TearDown() override {
    InProcess::TearDown();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::vector<std::string> Drives() const {
    return {"--drive", "C=" + root_ + "/c", "--drive", "D=" + root_ + "/d", "--free", "C=1000", "--free",
            "D=5000000"};
  }
  // The digits of 5,000,000, units first.
  static void Require5Million(ImageBuilder& b) { b.Add(format::op::RequiredSpace, {0, 0, 0, 0, 0, 0, 5, 0}); }
  // A script that checks `path` and then records that it went on.
  static ImageBuilder CheckScript(const std::string& path) {
    ImageBuilder b;
    Require5Million(b);
    b.Add(format::op::CheckSpace, {}, {path});
    b.Add(format::op::SetUserVar1, {}, {"went on"});
    b.Add(format::op::End);
    return b;
  }
  RunResult RunFailing(const ImageBuilder& b, const std::string& keys, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--image", SaveImage(b, "checks"), "--keys", "<Enter>" + keys};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunInstall(args);
  }
  std::string root_;
};

TEST_F(ChecksTest, RequiredSpaceIsEightDigitsUnitsFirst) {
  struct Case {
    std::vector<uint8_t> digits;
    int32_t bytes;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 5, 0}, 5000000},
      {{0, 0, 0, 0, 4, 0, 0, 0}, 40000},
      {{5, 2, 1, 0, 0, 0, 0, 0}, 125},
      {{9, 9, 9, 9, 9, 9, 9, 9}, 99999999},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // Bytes above 9 are added in 32-bit arithmetic as they stand.
      {{10, 0, 0, 0, 0, 0, 0, 0}, 10},
      {{0, 0, 0, 0, 0, 0, 0, 255}, static_cast<int32_t>(static_cast<uint32_t>(2550000000u))},
  };
  for (const Case& c : cases) {
    ImageBuilder b;
    b.Add(format::op::RequiredSpace, {1, 1, 1, 1, 1, 1, 1, 1});  // a value the next one replaces
    b.Add(format::op::RequiredSpace, c.digits);
    b.Add(format::op::End);
    RunInProcess(b, "");
    EXPECT_EQ(Interp().RequiredBytes, c.bytes) << c.bytes;
  }
}

TEST_F(ChecksTest, NoRequiredSpaceSkipsTheCheckWithoutFetchingItsText) {
  ImageBuilder b;
  b.AddRaw(format::op::CheckSpace, 0, 250);  // text index 250: a fetch would be a range fault
  b.Add(format::op::RequiredSpace, {0, 0, 0, 0, 0, 0, 0, 0});
  b.AddRaw(format::op::CheckSpace, 0, 250);
  b.Add(format::op::SetUserVar1, {}, {"went on"});
  b.Add(format::op::End);
  RunInProcess(b, "", Drives());
  EXPECT_EQ(Vars().UserVar1.str(), "went on");
}

TEST_F(ChecksTest, PassesOnTheDriveNamedInThePath) {
  // D: has exactly the 5,000,000 bytes required; C: has 1,000.
  for (const char* path : {"D:\\GAMES", "d:\\games", "A:\\SETUP;D:\\GAMES", "C:\\X;D:\\Y", "xd:"}) {
    RunInProcess(CheckScript(path), "", Drives());
    EXPECT_EQ(Vars().UserVar1.str(), "went on") << path;
  }
  // Without a drive in the path it is C:, whatever the current drive.
  std::vector<std::string> bigC = Drives();
  bigC.insert(bigC.end(), {"--free", "C=5000001", "--free", "D=0", "--cwd", "D:\\"});
  RunInProcess(CheckScript("GAMES"), "", bigC);
  EXPECT_EQ(Vars().UserVar1.str(), "went on");
}

struct FailingCheck {
  const char* what;
  const char* path;
  int code;
  const char* title;
};

TEST_F(ChecksTest, TooLittleSpaceOrNoSuchDriveShowsItsDialogAndEndsTheRun) {
  const FailingCheck cases[] = {
      {"no drive in the path: C, not the current D", "GAMES", 221, "Not enough free space on disk"},
      {"the last letter in alphabetical order wins", "C:\\X;A:\\Y", 221, "Not enough free space on disk"},
      {"a drive that does not exist", "Q:\\DATA", 5, "Access denied"},
  };
  std::vector<std::string> onD = Drives();
  onD.insert(onD.end(), {"--cwd", "D:\\"});
  for (const FailingCheck& c : cases) {
    ImageBuilder b = CheckScript(c.path);
    // While the dialog waits.
    RunResult shown = RunFailing(b, "", onD);
    ASSERT_EQ(shown.exitStatus, 3) << c.what;
    const testing_support::Dump& d = shown.dump;
    EXPECT_NE(d.Text(2, 17, 77).find(c.title), std::string::npos) << c.what;
    EXPECT_EQ(d.Text(74, 22, 3), std::to_string(c.code) + (c.code < 10 ? "\u2588\u2588" : "")) << c.what;
    EXPECT_EQ(d.Text(68, 17, 7), c.code == 221 ? "5000000" : "       ") << c.what;
    // Only ESC closes it, and the run ends as a quit does: cleared in light
    // grey on black, cursor shown, status 0.
    RunResult quit = RunFailing(b, "<Enter>y<Esc>", onD);
    EXPECT_EQ(quit.exitStatus, 0) << c.what;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(quit.dump.Text(1, row, 80), std::string(80, ' ')) << c.what;
    EXPECT_EQ(quit.dump.Attribute(40, 12), 0x07);
    EXPECT_TRUE(quit.dump.cursorShown);
  }
}

TEST_F(ChecksTest, DosVersionIsComparedMajorThenMinor) {
  struct Case {
    const char* dos;
    uint8_t major, minor;
    bool passes;
  } cases[] = {
      {"3.30", 3, 30, true}, {"3.20", 3, 30, false}, {"6.22", 5, 0, true},  {"6.22", 6, 22, true},
      {"6.22", 6, 23, false}, {"6.22", 7, 0, false}, {"5.0", 4, 99, true}, {"6.22", 0, 0, true},
  };
  for (const Case& c : cases) {
    ImageBuilder b;
    b.Add(format::op::DosVersion, {c.major, c.minor});
    b.Add(format::op::SetUserVar1, {}, {"went on"});
    b.Add(format::op::End);
    std::string what = std::string("DOS ") + c.dos + " against " + std::to_string(c.major) + "." +
                       std::to_string(c.minor);
    if (c.passes) {
      RunInProcess(b, "", {"--dos-version", c.dos});
      EXPECT_EQ(Vars().UserVar1.str(), "went on") << what;
      continue;
    }
    RunResult shown = RunFailing(b, "", {"--dos-version", c.dos});
    ASSERT_EQ(shown.exitStatus, 3) << what;
    EXPECT_NE(shown.dump.Text(2, 17, 77).find("Incompatible DOS version"), std::string::npos) << what;
    EXPECT_EQ(shown.dump.Text(74, 22, 3), "225") << what;
    RunResult quit = RunFailing(b, "<Enter><Esc>", {"--dos-version", c.dos});
    EXPECT_EQ(quit.exitStatus, 0) << what;
    EXPECT_EQ(quit.dump.Text(1, 17, 80), std::string(80, ' ')) << what;
  }
}

}  // namespace
