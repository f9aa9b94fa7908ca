// What a run says when it ends before the script's own end, and what it
// leaves: one line naming what ended it and where, one naming what it had
// made (and that the installation is incomplete when it made anything),
// on standard error, with the exit status unchanged; the file being written
// at that moment removed, everything finished kept. The script's own end
// and the header display say nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "format/opcodes.h"
#include "tests/support/image_builder.h"
#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunInstall;
using testing_support::RunMkinst;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// An installation disk (A:) with an archive of one member and a note, and
// a hard disk (C:) with a start-up file; the script installs all three
// kinds of thing, then goes on with `tail`.
constexpr const char* kInstallPart =
    "start:\n"
    "  title white blue \"Tool Setup\"\n"
    "  batch\n"
    "    directory \"C:\\APP\"\n"
    "    extract \"A:\\DATA.ARC\"\n"
    "    copy \"A:\\NOTE.TXT\"\n"
    "  end_batch\n"
    "  edit_startup\n"
    "    file \"C:\\AUTOEXEC.BAT\"\n"
    "    backup \"AUTOEXEC.OLD\"\n"
    "    add_path \"C:\\APP\"\n"
    "  end_edit\n";

constexpr const char* kMadeAll =
    "INSTALL: by then this run had made 1 directory (C:\\APP) and 2 files, and edited 1 start-up file "
    "(with 1 backup); the installation is incomplete.\n";

struct Disks {
  ScratchDir dir{"early-end"};
  Disks() {
    fs::create_directories(dir.File("a"));
    fs::create_directories(dir.File("c"));
    fs::create_directories(dir.File("src"));
    WriteBinaryFile(dir.File("src/ONE.TXT"), "member one\r\n");
    WriteBinaryFile(dir.File("a/NOTE.TXT"), "a note\r\n");
    WriteBinaryFile(dir.File("c/AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
    EXPECT_EQ(RunMkinst({"pack", dir.File("a/DATA.ARC"), dir.File("src/ONE.TXT")}).exitStatus, 0);
  }
  std::string Compile(const std::string& source) const {
    WriteBinaryFile(dir.File("s.inst"), source);
    RunResult compiled = RunMkinst({"compile", dir.File("s.inst"), "-o", dir.File("s.img"), "--quiet"});
    EXPECT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
    return dir.File("s.img");
  }
  RunResult Run(const std::string& image, std::vector<std::string> more) const {
    // The first key passes the start-up screen.
    std::vector<std::string> args = {"--image", image, "--drive", "A=" + dir.File("a"), "--drive",
                                     "C=" + dir.File("c"), "--keys", "x"};
    args.insert(args.end(), more.begin(), more.end());
    return RunInstall(args);
  }
  bool Has(const std::string& relative) const { return fs::exists(dir.File(relative)); }
};

struct EndCase {
  const char* what;
  const char* tail;  // the script after the installing part
  std::vector<std::string> args;
  int status;
  std::string firstLine;  // empty: nothing said at all
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class EarlyEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EarlyEndTest, SaysWhatEndedTheRunAndWhatItHadMade) {
  const EndCase& c = GetParam();
  Disks disks;
  RunResult run = disks.Run(disks.Compile(std::string(kInstallPart) + c.tail), c.args);
  EXPECT_EQ(run.exitStatus, c.status);
  EXPECT_EQ(run.stderrText, c.firstLine.empty() ? std::string() : c.firstLine + kMadeAll);
  // Whatever ended the run, what was finished stays.
  EXPECT_EQ(ReadBinaryFile(disks.dir.File("c/APP/ONE.TXT")), "member one\r\n");
  EXPECT_EQ(ReadBinaryFile(disks.dir.File("c/APP/NOTE.TXT")), "a note\r\n");
  EXPECT_TRUE(disks.Has("c/AUTOEXEC.OLD"));
  EXPECT_FALSE(disks.Has("c/FMODTEMP.X2X"));
}

const EndCase kEndCases[] = {
    {"the script's own end", "  end\n", {}, 0, ""},
    {"a quit at a dialog",
     "  batch\n    copy \"A:\\MISSING.TXT\"\n  end_batch\n  end\n",
     {"--keys", "<Esc>"},
     0,
     "INSTALL: the installation was quit at dialog 2 (A:\\MISSING.TXT); ending with status 0\n"},
    {"a quit with its own status",
     "  batch\n    copy \"A:\\MISSING.TXT\"\n  end_batch\n  end\n",
     {"--keys", "<Esc>", "--quit-status", "9"},
     9,
     "INSTALL: the installation was quit at dialog 2 (A:\\MISSING.TXT); ending with status 9\n"},
    {"a failed check",
     "  need_space 99999999\n  check_space \"C:\\APP\"\n  end\n",
     {"--free", "C=1000", "--keys", "<Esc>"},
     0,
     "INSTALL: the installation was quit at dialog 221; ending with status 0\n"},
    {"the fed keys used up", "  wait_key ENTER\n  end\n", {}, 3,
     "INSTALL: the fed keys are used up at the screen titled \"Tool Setup\"; ending with status 3\n"},
    {"Ctrl-C among the fed keys", "  wait_key ENTER\n  end\n", {"--keys", "<C-c>"}, 255,
     "INSTALL: interrupted by Ctrl-C at the screen titled \"Tool Setup\"; ending with status 255\n"},
    {"the step limit", "loop:\n  if_key 0 loop\n  end\n",
     {"--max-steps", "500"}, 4,
     "INSTALL: the step limit (--max-steps 500) is reached at the screen titled \"Tool Setup\"; ending with "
     "status 4\n"},
};

INSTANTIATE_TEST_SUITE_P(Ends, EarlyEndTest, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& param) {
                           std::string name;
                           for (const char* p = param.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST(EarlyEnd, BeforeAnythingIsMadeSaysSoWithoutCallingItIncomplete) {
  Disks disks;
  RunResult run = disks.Run(disks.Compile("  title white blue \"Welcome\"\n  wait_key ENTER\n  end\n"), {});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.stderrText,
            "INSTALL: the fed keys are used up at the screen titled \"Welcome\"; ending with status 3\n"
            "INSTALL: nothing had been installed by then.\n");
}

TEST(EarlyEnd, TheHeaderDisplaySaysNothing) {
  Disks disks;
  RunResult run = disks.Run(disks.Compile("  end\n"), {"\xF8"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.stderrText, "");
}

// A script-written file whose lines cannot be written: given up at its
// dialog, or cut off there by the end of the fed keys, it is not left (a
// removal the disk refuses once is tried again at the end).
TEST(EarlyEnd, AScriptWrittenFileThatFailedIsNotLeft) {
  struct Case {
    const char* what;
    const char* keys;
    int status;
    std::string stderrText;
    bool deleteRefused = false;
  } cases[] = {
      {"quit at its dialog", "<Esc>", 0,
       "INSTALL: the installation was quit at dialog 101; ending with status 0\n"
       "INSTALL: nothing had been installed by then.\n"},
      {"the fed keys used up at its dialog", "", 3,
       "INSTALL: the fed keys are used up at the screen titled \"Notes\"; ending with status 3\n"
       "INSTALL: nothing had been installed by then; removed the half-written C:\\RUN.BAT.\n"},
      {"quit at its dialog, the first removal refused", "<Esc>", 0,
       "INSTALL: the installation was quit at dialog 101; ending with status 0\n"
       "INSTALL: nothing had been installed by then; removed the half-written C:\\RUN.BAT.\n", true},
      {"the fed keys used up, the removal refused", "", 3,
       "INSTALL: the fed keys are used up at the screen titled \"Notes\"; ending with status 3\n"
       "INSTALL: nothing had been installed by then; could not remove the half-written C:\\RUN.BAT.\n", true},
  };
  for (const Case& c : cases) {
    Disks disks;
    const std::string image = disks.Compile(
        "  title white blue \"Notes\"\n  write_file \"C:\\RUN.BAT\"\n    line \"@ECHO OFF\"\n  end_write\n  end\n");
    std::vector<std::string> args = {"--fault", "write:1:101", "--keys", c.keys};
    if (c.deleteRefused) args.insert(args.end(), {"--fault", "delete:1:5"});
    RunResult run = disks.Run(image, args);
    EXPECT_EQ(run.exitStatus, c.status) << c.what;
    EXPECT_EQ(run.stderrText, c.stderrText) << c.what;
    // Only a disk that refuses every removal keeps it, and is said to.
    const bool kept = c.stderrText.find("could not remove") != std::string::npos;
    EXPECT_EQ(disks.Has("c/RUN.BAT"), kept) << c.what;
  }
}

// A run-time stop while a script-written file is open (its line count lies
// behind the parameter pool): the empty file goes.
TEST(EarlyEnd, ARunTimeStopRemovesTheFileBeingWritten) {
  Disks disks;
  testing_support::ImageBuilder b;
  b.SetTextLine(0, "C:\\PART.TXT");
  b.AddRaw(format::op::WriteFile, 960, 0);
  b.Add(format::op::End);
  ASSERT_TRUE(b.Save(disks.dir.File("fault.img")));
  RunResult run = disks.Run(disks.dir.File("fault.img"), {});
  EXPECT_EQ(run.exitStatus, 201);
  EXPECT_NE(run.stderrText.find("INSTALL: Runtime error 201 at "), std::string::npos) << run.stderrText;
  EXPECT_NE(run.stderrText.find(" at the screen with a blank title row; ending with status 201\n"
                                "INSTALL: nothing had been installed by then; removed the half-written "
                                "C:\\PART.TXT.\n"),
            std::string::npos)
      << run.stderrText;
  EXPECT_FALSE(disks.Has("c/PART.TXT"));
}

}  // namespace
