// An installation extracting an archive into a directory that another
// process swaps with a link to a directory outside the drive, again and
// again, for as long as the installation runs: whatever the run says, no
// member lands outside the drive and no file there is overwritten, even
// with every overwrite question answered Y.
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <thread>

#include "format/opcodes.h"
#include "tests/support/actions_fixture.h"

namespace {

using namespace actions_testing;

constexpr int kMembers = 40;
constexpr int kRuns = 15;

std::string MemberName(int i) { return "M" + std::to_string(i) + ".DAT"; }

class ExtractionRaceTest : public ActionsTest {
 protected:
  // Y to every overwrite question, retry (Enter) to every failure.
  static std::string AnswerEverything() {
    std::string keys;
    for (int i = 0; i < 6 * kMembers; ++i) keys += "y<Enter>";
    return keys;
  }
  static ImageBuilder ExtractInto(const std::string& directory, const std::string& archive) {
    ImageBuilder b;
    b.Add(format::op::BatchBlock);
    b.Add(format::op::BatchDir, {}, {directory});
    b.Add(format::op::BatchExtract, {}, {archive});
    b.Add(format::op::BatchEnd);
    b.Add(format::op::End);
    return b;
  }
};

TEST_F(ExtractionRaceTest, ASwapOfTheDestinationForALinkOutsideNeverLetsAMemberOut) {
  std::vector<Member> members;
  for (int i = 0; i < kMembers; ++i) members.push_back({MemberName(i), Incompressible(3000, i + 1)});
  Write("a/DISK.ARC", PackArchive(members));
  Write("c/D/SUB/KEEP.TXT", "inside");
  // Outside: files under the members' names, which an escaped Y would overwrite.
  for (int i = 0; i < kMembers; i += 2) Write("outside/" + MemberName(i), "outside " + std::to_string(i));
  fs::create_directory_symlink(HostPath("outside"), HostPath("c/D/SWAP"));
  const std::string sub = HostPath("c/D/SUB");
  const std::string swap = HostPath("c/D/SWAP");
  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  std::thread swapper([&] {
    while (!stop.load())
      if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
  });
  const ImageBuilder b = ExtractInto("C:\\D\\SUB", "A:\\DISK.ARC");
  for (int run = 0; run < kRuns; ++run) RunChild(b, AnswerEverything());
  stop = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 0);
  std::vector<std::string> expected;
  for (int i = 0; i < kMembers; i += 2) expected.push_back(MemberName(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(List("outside"), expected);
  for (int i = 0; i < kMembers; i += 2)
    EXPECT_TRUE(Read("outside/" + MemberName(i)) == "outside " + std::to_string(i)) << MemberName(i) << " overwritten";
}

}  // namespace
