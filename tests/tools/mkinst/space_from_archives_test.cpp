// need_space "PATTERN"...: the compiler counts the bytes that the archives
// named unpack to, relative to the script, and shows the count in its
// summary; what it cannot count is an error of the line.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// disk/ONE.ARC (11 + 5,000 bytes), disk/TWO.ARC (70,000 bytes) and a file
// that is no archive, under the script's directory.
class SpaceFromArchives : public ::testing::Test {
 protected:
  // The archives are made by mkinst itself, and a failed pack ends the test before its body runs.
  // NOTES.TXT lies among them but does not match *.ARC, so it counts only where a script names it.
  void SetUp() override {
    fs::create_directories(dir_.File("files"));
    fs::create_directories(dir_.File("disk"));
    WriteBinaryFile(dir_.File("files/A.TXT"), "hello world");
    WriteBinaryFile(dir_.File("files/B.DAT"), std::string(5000, 'b'));
    WriteBinaryFile(dir_.File("files/C.DAT"), std::string(70000, 'c'));
    ASSERT_EQ(RunMkinst({"pack", dir_.File("disk/ONE.ARC"), dir_.File("files/A.TXT"), dir_.File("files/B.DAT")}).exitStatus, 0);
    ASSERT_EQ(RunMkinst({"pack", dir_.File("disk/TWO.ARC"), dir_.File("files/C.DAT")}).exitStatus, 0);
    WriteBinaryFile(dir_.File("disk/NOTES.TXT"), "plain text\n");
  }
  // The script is written over s.inst on each call, in the directory that holds disk, so the
  // patterns resolve from there. Callers that compare two images must give each its own name.
  testing_support::RunResult Compile(const std::string& source, const std::string& image = "s.img") {
    WriteBinaryFile(dir_.File("s.inst"), source);
    return RunMkinst({"compile", dir_.File("s.inst"), "-o", dir_.File(image)});
  }
  ScratchDir dir_{"mkinst-space"};
};

// One amount in two spellings, by archives and by number.
struct Counted {
  const char* what;
  const char* archives;  // the texts behind need_space
  const char* count;     // the same image's need_space with the number
  const char* summary;   // the summary's line for it
};

// Each case compiles twice, once with the archives named and once with the number written out.
// Equal images show that the count is settled while compiling and that nothing of the pattern
// reaches the image.
TEST_F(SpaceFromArchives, CountsWhatTheArchivesUnpackToIntoTheSameImage) {
  // The pattern adds both archives, 5,011 + 70,000 = 75,011. In the last case T?O.ARC matches
  // TWO.ARC again, and the sum stays 70,000 instead of 140,000.
  const Counted cases[] = {
      {"one archive", "\"disk/ONE.ARC\"", "5011", "need_space 5,011 bytes, what 1 archive unpacks to"},
      {"a pattern", "\"disk/*.ARC\"", "75011", "need_space 75,011 bytes, what 2 archives unpack to"},
      {"an archive named twice is counted once", "\"disk/TWO.ARC\" \"disk/T?O.ARC\"", "70000",
       "need_space 70,000 bytes, what 1 archive unpacks to"},
  };
  for (const Counted& c : cases) {
    auto counted = Compile(std::string("need_space ") + c.archives + "\ncheck_space \"C:\"\n", "counted.img");
    ASSERT_EQ(counted.exitStatus, 0) << c.what << ": " << counted.stderrText;
    // The newline at the end of the text sought pins the end of the summary line, so nothing may
    // follow the count.
    EXPECT_NE(counted.stdoutText.find(dir_.File("s.inst") + ":1: " + c.summary + "\n"), std::string::npos)
        << c.what << ": " << counted.stdoutText;
    auto written = Compile(std::string("need_space ") + c.count + "\ncheck_space \"C:\"\n", "written.img");
    ASSERT_EQ(written.exitStatus, 0) << c.what;
    // A number the script gives itself is not repeated in the summary.
    EXPECT_EQ(written.stdoutText.find("need_space"), std::string::npos) << c.what;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary images.
    EXPECT_TRUE(ReadBinaryFile(dir_.File("counted.img")) == ReadBinaryFile(dir_.File("written.img"))) << c.what;
  }
}

TEST_F(SpaceFromArchives, QuietLeavesTheCountOut) {
  // Written here because Compile has no way to pass --quiet.
  WriteBinaryFile(dir_.File("s.inst"), "need_space \"disk/ONE.ARC\"\n");
  auto run = RunMkinst({"compile", dir_.File("s.inst"), "-o", dir_.File("s.img"), "--quiet"});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(run.stdoutText, "");
}

// says is a part of standard error, not the whole of it.
struct Refused {
  const char* what;
  const char* line;
  const char* says;
};

TEST_F(SpaceFromArchives, WhatCannotBeCountedIsAnErrorOfItsLine) {
  const Refused cases[] = {
      {"a missing archive", "need_space \"disk/GONE.ARC\"", ":2: need_space: \"disk/GONE.ARC\" names no file"},
      {"a pattern that matches nothing", "need_space \"disk/*.ZIP\"", ":2: need_space: \"disk/*.ZIP\" names no file"},
      {"a file that is no archive", "need_space \"disk/NOTES.TXT\"", "disk/NOTES.TXT: is not an archive"},
      {"a directory", "need_space \"disk\"", ":2: need_space: "},
      {"one good and one missing", "need_space \"disk/ONE.ARC\" \"disk/NO.ARC\"", "\"disk/NO.ARC\" names no file"},
  };
  for (const Refused& c : cases) {
    // Each case starts without an image, so one written by an earlier case cannot fail a later
    // one; removing a missing file is no error.
    fs::remove(dir_.File("s.img"));
    auto run = Compile(std::string("clear\n") + c.line + "\n");
    EXPECT_EQ(run.exitStatus, 1) << c.what;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << c.what << ": " << run.stderrText;
    // The text sought for NOTES.TXT begins with the archive's path and holds no line number, so
    // the script's line is checked apart for every case.
    EXPECT_NE(run.stderrText.find(dir_.File("s.inst") + ":2: "), std::string::npos) << c.what << ": " << run.stderrText;
    EXPECT_FALSE(fs::exists(dir_.File("s.img"))) << c.what;
  }
}

// The script lies one directory deeper and the compiler is started without a change of directory,
// so ../disk reaches the archive only when it is taken from the script's own place.
TEST_F(SpaceFromArchives, PathsAreTheScriptsNotTheCurrentDirectorys) {
  fs::create_directories(dir_.File("elsewhere"));
  WriteBinaryFile(dir_.File("elsewhere/s.inst"), "need_space \"../disk/ONE.ARC\"\n");
  auto run = RunMkinst({"compile", dir_.File("elsewhere/s.inst"), "-o", dir_.File("s.img")});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stdoutText.find("need_space 5,011 bytes"), std::string::npos) << run.stdoutText;
}

}  // namespace
