// The edited file is whole at every moment: watched while the edit runs in
// another process, and after that process is killed in the middle of
// writing the new content.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "format/opcodes.h"
#include "tests/support/startup_edit_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ImageBuilder;

class StartupEditKillTest : public startup_testing::ScratchDisk {
 protected:
  void SetUp() override {
    ScratchDisk::SetUp();
    for (int i = 0; original_.size() < kFileBytes; ++i) {
      std::string line = "ECHO line " + std::to_string(i) + " of a start-up file that takes its time";
      original_ += line + "\r\n";
      edited_ += line + "\r\n";
      if (i % 1000 == 0) {
        original_ += "PATH C:\\DOS\r\n";
        edited_ += "PATH C:\\DOS;C:\\TOOLS;\r\n";
      }
    }
    Write("c/AUTOEXEC.BAT", original_);
    ImageBuilder b;
    b.Add(format::op::EditBlock);
    b.Add(format::op::EditFile, {}, {"C:\\AUTOEXEC.BAT"});
    b.Add(format::op::EditPath, {}, {"C:\\TOOLS"});
    b.Add(format::op::EditEnd);
    b.Add(format::op::End);
    ASSERT_TRUE(b.Save(HostPath("edit.img")));
  }

  // Starts INSTALL on the image without waiting for it.
  pid_t Spawn() {
    std::vector<std::string> args = {INSTALL_BINARY, "--headless", "--image", HostPath("edit.img"), "--keys", "<Enter>"};
    std::vector<std::string> drives = Drives();
    args.insert(args.end(), drives.begin(), drives.end());
    pid_t child = fork();
    if (child == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return child;
  }

  static bool Ended(pid_t child, int& status) { return waitpid(child, &status, WNOHANG) == child; }

  off_t SizeOf(const std::string& relative) const {
    struct stat info {};
    return ::stat(HostPath(relative).c_str(), &info) == 0 ? info.st_size : -1;
  }

  static constexpr size_t kFileBytes = 6 * 1024 * 1024;
  std::string original_, edited_;
};

TEST_F(StartupEditKillTest, WatchedWhileTheEditRunsTheFileIsAlwaysOldOrNewWhole) {
  pid_t child = Spawn();
  ASSERT_GT(child, 0);
  const off_t oldSize = static_cast<off_t>(original_.size()), newSize = static_cast<off_t>(edited_.size());
  int status = 0, looks = 0;
  bool ended = false;
  while (!ended) {
    ended = Ended(child, status);
    off_t size = SizeOf("c/AUTOEXEC.BAT");
    ASSERT_TRUE(size == oldSize || size == newSize) << "the file was " << size << " bytes long";
    ++looks;
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), edited_);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  RecordProperty("looks", looks);
}

TEST_F(StartupEditKillTest, KilledWhileWritingTheNewContentTheFileKeepsItsOldContent) {
  pid_t child = Spawn();
  ASSERT_GT(child, 0);
  // Half of the new content written beside the file, then the kill.
  int status = 0;
  bool ended = false;
  while (!(ended = Ended(child, status)) && SizeOf("c/FMODTEMP.X2X") < static_cast<off_t>(edited_.size() / 2))
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  if (Exists("c/FMODTEMP.X2X")) {
    // Killed before the new content was put in place.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Read("c/AUTOEXEC.BAT"), original_);
  } else {
    // The edit was done before the kill came: then it is whole.
    EXPECT_EQ(Read("c/AUTOEXEC.BAT"), edited_);
    GTEST_SKIP() << "the edit ended before the kill";
  }
}

}  // namespace
