// What the actions do when the disk or the archive lets them down: a
// damaged member, a disk that fills up while extracting or copying, a
// destination that cannot be created, a script file whose lines cannot be
// written. Each shows its dialog, and the disk holds no partial file and
// the log no line for a copy that failed.
#include "actions/archive_extraction.h"
#include "actions/copy_file.h"
#include "format/opcodes.h"
#include "tests/support/actions_fixture.h"

namespace {

using namespace actions_testing;

class ActionFailuresTest : public ActionsTest {
 protected:
  static ImageBuilder Batch(const std::vector<std::pair<uint8_t, std::string>>& items) {
    ImageBuilder b;
    b.Add(format::op::CreateLog, {}, {"C:\\INSTALL.LOG"});
    b.Add(format::op::BatchBlock);
    b.Add(format::op::BatchDir, {}, {"C:\\APP"});
    for (const auto& [opcode, text] : items) b.Add(opcode, {}, {text});
    b.Add(format::op::BatchEnd);
    b.Add(format::op::End);
    return b;
  }
  std::string Log() const { return Read("c/INSTALL.LOG"); }
};

// A member whose stream cannot be decoded, the one before it whole.
struct DamageCase {
  std::string label;
  std::string archive;
};

std::vector<DamageCase> DamagedArchives() {
  const std::string good = PackArchive({{"GOOD.TXT", "a whole member"}});
  const std::string bad = PackArchive({{"BAD.DAT", Incompressible(20000, 7)}});
  std::string corrupt = bad;
  corrupt[8] = '\xFF';  // the first code of the stream: far above the table
  corrupt[9] = '\xFF';
  return {
      {"archive cut inside a stream", good + bad.substr(0, bad.size() / 2)},
      {"archive cut right behind a name", good + bad.substr(0, 8)},
      {"corrupt stream", good + corrupt},
  };
}

TEST_F(ActionFailuresTest, ADamagedMemberIsReportedByNameAndRemoved) {
  for (const DamageCase& c : DamagedArchives()) {
    SCOPED_TRACE(c.label);
    fs::remove_all(HostPath("c"));
    fs::create_directories(HostPath("c"));
    Write("a/DISK.ARC", c.archive);
    const ImageBuilder b = Batch({{format::op::BatchExtract, "A:\\DISK.ARC"}});
    RunResult run = RunChild(b, "");
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(DialogTitle(run.dump), "Compressed file error BAD.DAT");
    EXPECT_EQ(DialogCode(run.dump), "223");
    // Only quitting is offered (ENTER does nothing); afterwards the good
    // member is whole and the damaged one gone. Its log line stands before
    // its data, as always.
    fs::remove_all(HostPath("c/APP"));
    run = RunChild(b, "<Enter><Esc>");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(List("c/APP"), std::vector<std::string>{"GOOD.TXT"});
    EXPECT_EQ(Read("c/APP/GOOD.TXT"), "a whole member");
    EXPECT_EQ(Log(),
              "Created directory: C:\\APP\r\n"
              "Extracted file: C:\\APP\\GOOD.TXT\r\n"
              "Extracted file: C:\\APP\\BAD.DAT\r\n");
  }
}

TEST_F(ActionFailuresTest, ADamagedMemberComesBackAsAQuitFromTheAction) {
  // In the action itself: the quit is the caller's to act on, the archive is
  // closed and the decoder's tables are given back.
  for (const DamageCase& c : DamagedArchives()) {
    SCOPED_TRACE(c.label);
    fs::remove_all(HostPath("c/APP"));
    fs::create_directories(HostPath("c/APP"));
    Write("a/DISK.ARC", c.archive);
    StartDrives("<Esc>");
    const actions::ExtractResult result = actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {});
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(platform::HeapUsedBytes(), 0u);
    EXPECT_EQ(List("c/APP"), std::vector<std::string>{"GOOD.TXT"});
  }
}

// 200 KB that do not compress, behind a small member, on a disk that takes
// 64 KB a file.
constexpr rlim_t kDiskRoom = 64 * 1024;

TEST_F(ActionFailuresTest, ADiskThatFillsUpWhileExtractingIsReportedAndLeavesNoPartialFile) {
  Write("a/DISK.ARC", PackArchive({{"SMALL.TXT", "fits"}, {"BIG.DAT", Incompressible(200000)}}));
  const ImageBuilder b = Batch({{format::op::BatchExtract, "A:\\DISK.ARC"}});
  RunResult run = RunChild(b, "", {}, kDiskRoom);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(DialogTitle(run.dump), "This disk is full!");
  EXPECT_EQ(DialogCode(run.dump), "101");
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{"SMALL.TXT"});
  EXPECT_EQ(Read("c/APP/SMALL.TXT"), "fits");
}

TEST_F(ActionFailuresTest, ADiskThatFillsUpWhileCopyingIsReportedWithoutALogLine) {
  Write("a/SMALL.TXT", "fits");
  Write("a/BIG.DAT", Incompressible(200000));
  const ImageBuilder b = Batch({{format::op::BatchCopy, "A:\\SMALL.TXT"}, {format::op::BatchCopy, "A:\\BIG.DAT"}});
  RunResult run = RunChild(b, "", {}, kDiskRoom);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(DialogTitle(run.dump), "This disk is full!");
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{"SMALL.TXT"});
  fs::remove_all(HostPath("c/APP"));
  run = RunChild(b, "<Esc>", {}, kDiskRoom);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{"SMALL.TXT"});
  EXPECT_EQ(Log(),
            "Created directory: C:\\APP\r\n"
            "Copied file: C:\\APP\\SMALL.TXT\r\n");
}

TEST_F(ActionFailuresTest, ADestinationThatCannotBeCreatedIsReported) {
  // A directory stands where the file would go: DOS refuses to create it.
  Write("a/ONE.TXT", "1");
  Write("a/DISK.ARC", PackArchive({{"ONE.TXT", "2"}}));
  fs::create_directories(HostPath("c/APP/ONE.TXT"));
  for (const auto& item : std::vector<std::pair<uint8_t, std::string>>{{format::op::BatchCopy, "A:\\ONE.TXT"},
                                                                      {format::op::BatchExtract, "A:\\DISK.ARC"}}) {
    SCOPED_TRACE(item.second);
    const RunResult run = RunChild(Batch({item}), "");
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(DialogTitle(run.dump), "Access denied");
    EXPECT_EQ(DialogCode(run.dump), "5");
    EXPECT_TRUE(fs::is_directory(HostPath("c/APP/ONE.TXT")));
    EXPECT_EQ(Log(), "Directory exists: C:\\APP\r\n");
  }
}

TEST_F(ActionFailuresTest, AScriptFileWhoseLinesCannotBeWrittenIsReported) {
  // A printer that takes nothing: the existence question first (a device is
  // always there), then the failed write.
  ImageBuilder b;
  b.Add(format::op::WriteFile, {2}, {"LPT1", "first line", "second line"});
  b.Add(format::op::End);
  RunResult run = RunChild(b, "Y", {"--device", "LPT1=/dev/full"});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(DialogTitle(run.dump), "Printer error");
  EXPECT_EQ(DialogCode(run.dump), "160");
  // On a disk that fills up.
  ImageBuilder big;
  std::vector<std::string> texts = {"C:\\BIG.BAT"};
  for (int i = 0; i < 150; ++i) texts.push_back(std::string(80, static_cast<char>('A' + i % 26)));
  big.Add(format::op::WriteFile, {150}, texts);
  big.Add(format::op::End);
  run = RunChild(big, "", {}, 8 * 1024);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(DialogTitle(run.dump), "This disk is full!");
  EXPECT_EQ(DialogCode(run.dump), "101");
}

}  // namespace
