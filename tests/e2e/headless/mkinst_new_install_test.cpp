// mkinst new from end to end: a product tree made here becomes a disk, the
// disk's own INSTALL installs it headless, and the installed tree is the
// product tree byte for byte; the start-up file has the program on its
// PATH and its backup, the log lists what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::RunProgram;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// Every entry under `root`, relative, directories with a trailing "/", sorted.
std::vector<std::string> Entries(const fs::path& root) {
  std::vector<std::string> entries;
  for (const auto& item : fs::recursive_directory_iterator(root))
    entries.push_back(fs::relative(item.path(), root).generic_string() + (item.is_directory() ? "/" : ""));
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string Bytes(size_t count, unsigned seed) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 7);
  return bytes;
}

class MkinstNewInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program and its README at the top, data two folders deep, an
    // empty folder and an empty file.
    for (const char* folder : {"DATA/MAPS", "DOCS", "SPARE"}) fs::create_directories(product_ / folder);
    WriteBinaryFile((product_ / "TIDE.EXE").string(), Bytes(40000, 1));
    WriteBinaryFile((product_ / "README.TXT").string(), "Tide Clock 2.0\r\nRead me first.\r\n");
    WriteBinaryFile((product_ / "DATA/PORTS.DAT").string(), Bytes(150000, 2));
    WriteBinaryFile((product_ / "DATA/EMPTY.DAT").string(), "");
    WriteBinaryFile((product_ / "DATA/MAPS/NORTH.MAP").string(), std::string(9000, 'N'));
    WriteBinaryFile((product_ / "DOCS/MANUAL.DOC").string(), "The manual.\r\n");
    fs::create_directories(hd_);
    WriteBinaryFile((hd_ / "AUTOEXEC.BAT").string(), kAutoexec);
  }
  RunResult Install(const std::string& keys) {
    return RunProgram((disk_ / "INSTALL").string(),
                      {"--headless", "--drive", "A=" + disk_.string(), "--drive", "C=" + hd_.string(), "--label",
                       "A=TIDE CLOCK", "--cwd", "A:\\", "--keys", keys},
                      true);
  }

  static constexpr const char* kAutoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
  ScratchDir scratch_{"mkinst-new"};
  fs::path product_ = fs::path(scratch_.Path()) / "product";
  fs::path disk_ = fs::path(scratch_.Path()) / "disk";
  fs::path hd_ = fs::path(scratch_.Path()) / "hd";
};

TEST_F(MkinstNewInstall, TheDiskInstallsTheProductTreeByteForByte) {
  const RunResult made = RunMkinst({"new", product_.string(), "-o", disk_.string(), "--name", "Tide Clock 2.0"});
  ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
  // The space check counted every byte of the product.
  EXPECT_NE(made.stdoutText.find("need_space 199,045 bytes, what 4 archives unpack to"), std::string::npos)
      << made.stdoutText;
  EXPECT_EQ(Entries(disk_), (std::vector<std::string>{"DATA.ARC", "DATA.SUM", "DOCS.ARC", "DOCS.SUM", "INSTALL",
                                                      "INSTALL.INST", "MAPS.ARC", "MAPS.SUM", "TIDECLOC.ARC",
                                                      "TIDECLOC.SUM"}));
  for (const char* archive : {"DATA.ARC", "DOCS.ARC", "MAPS.ARC", "TIDECLOC.ARC"})
    EXPECT_EQ(RunMkinst({"verify", (disk_ / archive).string()}).exitStatus, 0) << archive;

  // Welcome, source, destination, the menu's full installation, the done
  // screen (and the banner before them); ESC to the README and ESC out of it.
  const RunResult run = Install("<Enter><Enter><Enter><Enter><Enter><Enter><Esc><Esc>");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  const fs::path installed = hd_ / "TIDECLOC";
  ASSERT_EQ(Entries(installed), Entries(product_));
  for (const std::string& entry : Entries(product_)) {
    if (entry.back() == '/') continue;
    EXPECT_TRUE(ReadBinaryFile((installed / entry).string()) == ReadBinaryFile((product_ / entry).string())) << entry;
  }
  EXPECT_EQ(ReadBinaryFile((hd_ / "AUTOEXEC.BAT").string()), "@ECHO OFF\r\nPATH C:\\DOS;C:\\TIDECLOC;\r\n");
  EXPECT_EQ(ReadBinaryFile((hd_ / "AUTOEXEC.TID").string()), kAutoexec);
  const std::string log = ReadBinaryFile((hd_ / "TIDECLOC.LOG").string());
  for (const char* line : {"Extracted file: C:\\TIDECLOC\\TIDE.EXE", "Extracted file: C:\\TIDECLOC\\DATA\\MAPS\\NORTH.MAP",
                           "Created directory: C:\\TIDECLOC\\SPARE", "Backup file: "})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(MkinstNewInstall, TheMinimalInstallationTakesTheTopFilesOnly) {
  ASSERT_EQ(RunMkinst({"new", product_.string(), "-o", disk_.string(), "--label", "TIDE CLOCK"}).exitStatus, 0);
  const RunResult run = Install("<Enter><Enter><Enter><Enter><Down><Enter><Enter><Esc><Esc>");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  // The folder's name gave the directory: "product".
  EXPECT_EQ(Entries(hd_ / "PRODUCT"), (std::vector<std::string>{"README.TXT", "TIDE.EXE"}));
}

}  // namespace
