// What an unattended run of INSTALL leaves for its author: the trace
// (--trace), the record of the keys read (--record) that --keys-file
// replays, the exit status of a quit (--quit-status), and the message that
// names the screen when the fed keys are used up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "tests/support/case_names.h"
#include "tests/support/mkinst_support.h"

namespace {

using testing_support::ReadBinaryFile;
using testing_support::RunInstall;
using testing_support::RunMkinst;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compiles `source` into DIR/NAME.img and returns the image's path.
std::string Image(const ScratchDir& dir, const std::string& source, const std::string& name = "s") {
  WriteBinaryFile(dir.File(name + ".inst"), source);
  RunResult compiled = RunMkinst({"compile", dir.File(name + ".inst"), "-o", dir.File(name + ".img"), "--quiet"});
  EXPECT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
  return dir.File(name + ".img");
}

// The example installer's disk (its archive, release notes and label) and
// hard disk (with an AUTOEXEC.BAT to edit), and its image.
struct ExampleSetup {
  ScratchDir dir{"run-records-example"};
  std::string image = dir.File("example.img");

  ExampleSetup() {
    std::filesystem::create_directories(dir.File("disk"));
    std::filesystem::create_directories(dir.File("hd"));
    std::filesystem::create_directories(dir.File("product"));
    WriteBinaryFile(dir.File("product/STARFLD.EXE"), "the program");
    WriteBinaryFile(dir.File("disk/README.TXT"), "Release notes\r\n");
    WriteBinaryFile(dir.File("hd/AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
    EXPECT_EQ(RunMkinst({"pack", dir.File("disk/STARFLD.ARC"), dir.File("product/STARFLD.EXE")}).exitStatus, 0);
    RunResult compiled =
        RunMkinst({"compile", std::string(SOURCE_DIR) + "/installers/example.inst", "-o", image, "--quiet"});
    EXPECT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
  }
  std::vector<std::string> Args(std::vector<std::string> more) const {
    std::vector<std::string> args = {"--image", image, "--drive", "A=" + dir.File("disk"), "--drive",
                                     "C=" + dir.File("hd"), "--label", "A=STARFIELD", "--free", "C=9000000"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

// Every key the installation asks for: the banner, the welcome screen, both
// paths as offered, Yes in the menu, the last screen, and ESC for the viewer.
constexpr const char* kExampleKeys = "x<Enter><Enter><Enter><Enter><Enter><Esc>";

TEST(Trace, ListsEveryInstructionOfTheExampleInstallerInTheOrderRun) {
  ExampleSetup setup;
  RunResult run = RunInstall(setup.Args({"--keys", kExampleKeys, "--trace", setup.dir.File("trace")}));
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  std::vector<std::string> lines = Lines(ReadBinaryFile(setup.dir.File("trace")));
  // Offset and word of each line, as mkinst dump names the instructions:
  // straight through to the menu, its Yes calls add_to_path at 232, whose
  // return comes back behind end_menu at 184.
  const char* expected[] = {
      "banner",
      "0 boot_drive", "4 clear", "8 desktop", "12 title", "16 status", "20 window", "24 write", "28 write",
      "32 write", "36 wait_key", "40 if_key", "44 back_to_desktop", "48 window", "52 write", "56 input",
      "60 if_key", "64 set_var1", "68 back_to_desktop", "72 window", "76 write", "80 input", "84 if_key",
      "88 set_var2", "92 need_dos", "96 need_space", "100 check_space", "104 open_log", "108 back_to_desktop",
      "112 window", "116 write", "120 batch", "124 volume", "128 directory", "132 status_field", "136 extract",
      "140 copy", "144 end_batch", "148 write_file", "152 back_to_desktop", "156 window", "160 write",
      "164 write", "168 menu", "172 item", "176 item", "180 end_menu", "232 edit_startup", "236 file",
      "240 backup", "244 add_path", "248 end_edit", "252 return", "184 back_to_desktop", "188 window",
      "192 write", "196 write", "200 wait_key", "204 clear", "208 viewer_colours", "212 prompt_colours",
      "216 view", "220 clear", "224 chdir", "228 end", "exit 0"};
  std::vector<std::string> heads;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    heads.push_back(first == "banner" || first == "exit" ? (second.empty() || first == "banner" ? first : first + " " + second)
                                                         : first + " " + second);
  }
  EXPECT_EQ(heads, std::vector<std::string>(std::begin(expected), std::end(expected)));

  // What came of the instructions: keys, expanded texts, variables, jumps.
  auto lineAt = [&](const std::string& head) {
    for (size_t i = 0; i < heads.size(); ++i)
      if (heads[i] == head) return lines[i];
    return std::string();
  };
  EXPECT_EQ(lineAt("banner"), "banner key x");
  EXPECT_EQ(lineAt("0 boot_drive"), "   0 boot_drive $BOOTDRIVE=\"C:\\\"");
  EXPECT_EQ(lineAt("36 wait_key"), "  36 wait_key key <Enter>");
  EXPECT_EQ(lineAt("80 input"), "  80 input \"C:\\STARFLD\" key <Enter> $INPUTRESULT=\"C:\\STARFLD\"");
  EXPECT_EQ(lineAt("88 set_var2"), "  88 set_var2 \"C:\\STARFLD\" $USERVAR2=\"C:\\STARFLD\"");
  EXPECT_EQ(lineAt("192 write"), " 192 write \"Starfield is installed in C:\\STARFLD.\"");
  std::string menuEnd = lineAt("180 end_menu");
  EXPECT_NE(menuEnd.find("key <Enter> $CHOICERESULT=\"YES\" jump 232"), std::string::npos) << menuEnd;
  EXPECT_NE(lineAt("252 return").find("jump 184"), std::string::npos);
  EXPECT_EQ(lineAt("40 if_key").find("jump"), std::string::npos);  // ENTER: no jump
  // The bytes the space check used: the required space, the drive's free
  // space against it.
  EXPECT_EQ(lineAt("96 need_space"), "  96 need_space 1500000 bytes");
  EXPECT_EQ(lineAt("100 check_space"), " 100 check_space \"C:\\STARFLD\" C: 9000000 free, 1500000 needed");
  // The start-up edit ends by naming the file it edited and its backup,
  // not only the temporary file it wrote through.
  const std::string editEnd = lineAt("248 end_edit");
  const std::string summary = " edited C:\\AUTOEXEC.BAT backup C:\\AUTOEXEC.STF";
  ASSERT_GE(editEnd.size(), summary.size()) << editEnd;
  EXPECT_EQ(editEnd.substr(editEnd.size() - summary.size()), summary) << editEnd;
}

TEST(Trace, ShowsTheJumpOfAnEscAndTheQuitOfAFailedCheck) {
  ScratchDir dir("trace-quit");
  std::string image = Image(dir,
                            "again:\n  wait_key ENTER ESC\n  if_key ESC check\n  if_key ENTER again\n"
                            "check:\n  need_dos 9 0\n  end\n");
  RunResult run = RunInstall({"--image", image, "--keys", "x<Enter><Esc><Enter><Esc>", "--trace", dir.File("t")});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  std::vector<std::string> lines = Lines(ReadBinaryFile(dir.File("t")));
  ASSERT_GE(lines.size(), 3u);
  std::vector<std::string> expected = {
      "banner key x",
      "   0 wait_key key <Enter>",
      "   4 if_key",
      "   8 if_key jump 0",
      "   0 wait_key key <Esc>",
      "   4 if_key jump 12",
  };
  ASSERT_GE(lines.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
  // The version check's dialog waits for ESC, and the run ends.
  EXPECT_EQ(lines[expected.size()], "  12 need_dos key <Enter> key <Esc> dialog 225 answered quit quit");
  EXPECT_EQ(lines.back(), "exit 0");
  EXPECT_EQ(lines.size(), expected.size() + 2);
}

TEST(Trace, NamesTheFilesAndDirectoriesCreatedAndEndsWithTheStatus) {
  ScratchDir dir("trace-files");
  std::filesystem::create_directories(dir.File("c"));
  std::string trace = dir.File("trace");
  ASSERT_EQ(platform::StartHostForTest({"--drive", "C=" + dir.File("c"), "--trace", trace}), "");
  ASSERT_TRUE(platform::TraceEnabled());
  platform::TraceBegin("   0 step");
  ASSERT_EQ(platform::DosMakeDirectory("C:\\GAME"), platform::kOk);
  platform::DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\GAME\\a.txt", file), platform::kOk);
  ASSERT_EQ(platform::DosClose(file), platform::kOk);
  // A failed create is not one.
  EXPECT_NE(platform::DosCreate("C:\\NOWHERE\\B.TXT", file), platform::kOk);
  platform::TraceBegin("   4 next");
  EXPECT_EQ(platform::CloseRunRecords(7), "");
  EXPECT_EQ(ReadBinaryFile(trace), "   0 step made directory C:\\GAME created C:\\GAME\\a.txt\n   4 next\nexit 7\n");
  EXPECT_FALSE(platform::TraceEnabled());
}

TEST(Trace, IsNotWrittenWithoutTheOption) {
  ScratchDir dir("trace-none");
  ASSERT_EQ(platform::StartHostForTest({"--drive", "C=" + dir.File("")}), "");
  EXPECT_FALSE(platform::TraceEnabled());
  platform::TraceBegin("   0 step");  // nothing to write to: no effect
  EXPECT_EQ(platform::CloseRunRecords(0), "");
}

TEST(Record, WritesEveryKeyReadInTheKeysNotation) {
  ScratchDir dir("record-notation");
  // Eight key waits that take any of ten keys; the 0 of an extended key and
  // its scan code are two reads and one key.
  std::string image = Image(dir,
                            "wait_key 0 ENTER ESC 65\nwait_key 72 0 0 0\nwait_key 60 0 0 0\nwait_key 0 0 0 0\n"
                            "wait_key 133 0 0 0\nwait_key 32 0 0 0\nwait_key 9 0 0 0\nwait_key 1 0 0 0\nend\n");
  std::string record = dir.File("keys");
  RunResult run = RunInstall({"--image", image, "--keys", "<lt><Up><lt><F11> <Tab><0x01>", "--record", record});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  // The banner's key is '<'; then <Up> for the 0 and 72 of the first two
  // waits, '<' (60), <F11> for 0 and 133, a blank, a tab and byte 1.
  EXPECT_EQ(ReadBinaryFile(record), "<lt><Up><lt><F11> <Tab><0x01>\n");
}

TEST(Record, PutsEachEnterAtALineEndAndReplaysTheRunWithKeysFile) {
  ExampleSetup setup;
  // Edits in the source field (Home, Del, a typed letter) and in the
  // destination field, then the menu's No (Right, ENTER).
  std::string keys = "x<Enter><Home><Del>B<Enter><BS><BS>XY<Enter><Right><Enter><Enter><Esc>";
  std::string record = setup.dir.File("keys");
  RunResult first = RunInstall(setup.Args({"--keys", keys, "--record", record}));
  ASSERT_TRUE(first.dump.valid) << first.stderrText;
  // Every key was read, the viewer's ESC last.
  EXPECT_EQ(ReadBinaryFile(record), "x<Enter>\n<Home><Del>B<Enter>\n<BS><BS>XY<Enter>\n<Right><Enter>\n<Enter>\n<Esc>\n");
  EXPECT_EQ(first.exitStatus, 0) << first.stderrText;

  RunResult replay = RunInstall(setup.Args({"--keys-file", record}));
  ASSERT_TRUE(replay.dump.valid) << replay.stderrText;
  EXPECT_EQ(replay.exitStatus, first.exitStatus);
  EXPECT_EQ(replay.dump.rows, first.dump.rows);
  EXPECT_EQ(replay.dump.attributes, first.dump.attributes);
}

TEST(Record, RecordsCtrlCAndAnExtendedKeyCutShort) {
  ScratchDir dir("record-ctrl-c");
  std::string image = Image(dir, "wait_key 0 0 0 0\nwait_key 0 0 0 0\nend\n");
  std::string record = dir.File("keys");
  RunResult run = RunInstall({"--image", image, "--keys", "x<C-c>", "--record", record});
  EXPECT_EQ(run.exitStatus, 255);
  EXPECT_EQ(ReadBinaryFile(record), "x<C-c>\n");

  // The scan code of the extended key is never read: the 0 alone is
  // recorded, so that a replay reads the same bytes.
  RunResult cut = RunInstall({"--image", image, "--keys", "x<0x00>", "--record", record});
  EXPECT_EQ(cut.exitStatus, 3);
  EXPECT_EQ(ReadBinaryFile(record), "x<0x00>\n");
}

// A <Clear> that a key wait passes over is still recorded, and keys fed by
// an answer rule are recorded as read keys, the trace naming the rule.
TEST(Record, RecordsClearAndTheKeysOfAnswerRules) {
  ScratchDir dir("record-rules");
  // After the banner, a wait for Y, then one for Z.
  std::string image = Image(dir, "wait_key 89 89 89 89\nwait_key 90 90 90 90\nend\n");
  std::string record = dir.File("keys"), trace = dir.File("trace");
  RunResult run = RunInstall({"--image", image, "--keys", "x<Clear>Y", "--answer", " =<Clear>Z", "--record", record,
                              "--trace", trace});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(ReadBinaryFile(record), "x<Clear>Y<Clear>Z\n");
  EXPECT_NE(ReadBinaryFile(trace).find("answer --answer ' =<Clear>Z' key <Clear> key Z"), std::string::npos)
      << ReadBinaryFile(trace);
}

struct QuitCase {
  const char* what;
  std::string source;
  std::string keys;
  bool quits;  // false: the script's own end
};

std::ostream& operator<<(std::ostream& out, const QuitCase& c) { return out << c.what; }

class QuitStatus : public testing::TestWithParam<QuitCase> {};

TEST_P(QuitStatus, IsTheStatusOfAQuitOnlyAndZeroByDefault) {
  const QuitCase& c = GetParam();
  ScratchDir dir("quit-status");
  std::string image = Image(dir, c.source);
  std::vector<std::string> base = {"--image", image, "--keys", c.keys, "--free", "C=1000"};
  RunResult plain = RunInstall(base);
  EXPECT_EQ(plain.exitStatus, 0) << plain.stderrText;
  EXPECT_EQ(plain.dump.exitStatus, 0);

  base.insert(base.end(), {"--quit-status", "9"});
  RunResult asked = RunInstall(base);
  EXPECT_EQ(asked.exitStatus, c.quits ? 9 : 0) << asked.stderrText;
  EXPECT_EQ(asked.dump.exitStatus, c.quits ? 9 : 0);
  if (c.quits) {
    // The quit's own screen: cleared to light grey on black.
    EXPECT_EQ(asked.dump.Text(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(asked.dump.Attribute(1, 1), 0x07);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitStatus,
    testing::Values(QuitCase{"DOS version too old", "need_dos 9 0\nwrite 1 1 white blue \"went on\"\nend\n", "x<Esc>", true},
                    QuitCase{"DOS version dialog waits for ESC", "need_dos 9 0\nend\n", "x<Enter>q<Esc>", true},
                    QuitCase{"not enough free space", "need_space 5000\ncheck_space \"C:\\\"\nend\n", "x<Esc>", true},
                    QuitCase{"a completed run", "need_dos 3 0\nneed_space 500\ncheck_space \"C:\\\"\nend\n", "x", false}),
    [](const testing::TestParamInfo<QuitCase>& param) { return testing_support::CaseName(param.index, param.param.what); });

TEST(QuitStatus, LeavesTheOtherStatusesAlone) {
  ScratchDir dir("quit-status-others");
  std::string image = Image(dir, "wait_key ENTER 0 0 0\nend\n");
  // Fed keys used up, --max-steps and Ctrl-C keep their own statuses.
  EXPECT_EQ(RunInstall({"--image", image, "--keys", "x", "--quit-status", "9"}).exitStatus, 3);
  EXPECT_EQ(RunInstall({"--image", image, "--keys", "x<Enter>", "--quit-status", "9", "--max-steps", "1"}).exitStatus, 4);
  EXPECT_EQ(RunInstall({"--image", image, "--keys", "x<C-c>", "--quit-status", "9"}).exitStatus, 255);
}

TEST(RunRecordOptions, RefuseWrongValues) {
  ScratchDir dir("run-records-options");
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.File("fifo"), dir.File("link-to-fifo"));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--quit-status", "256"}, "INSTALL: --quit-status 256: wants 0..255\n"},
      {{"--quit-status", "-1"}, "INSTALL: --quit-status -1: wants 0..255\n"},
      {{"--quit-status", "x"}, "INSTALL: --quit-status x: wants 0..255\n"},
      {{"--trace", dir.File("missing/trace")}, "INSTALL: --trace " + dir.File("missing/trace") + ": cannot create it\n"},
      {{"--record", dir.Path()}, "INSTALL: --record " + dir.Path() + ": cannot create it\n"},
      // What is no regular file is refused at once, as --dump refuses it:
      // a FIFO without a reader would hold the start for ever.
      {{"--trace", dir.File("fifo")}, "INSTALL: --trace " + dir.File("fifo") + ": not a regular file\n"},
      {{"--record", dir.File("fifo")}, "INSTALL: --record " + dir.File("fifo") + ": not a regular file\n"},
      {{"--trace", dir.File("link-to-fifo")}, "INSTALL: --trace " + dir.File("link-to-fifo") + ": not a regular file\n"},
      {{"--record", "/dev/null"}, "INSTALL: --record /dev/null: not a regular file\n"},
      {{"--trace", "/dev/null"}, "INSTALL: --trace /dev/null: not a regular file\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunInstall(c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.stderrText, c.message);
    EXPECT_FALSE(run.dump.valid);
  }
}

// A program the script runs inherits none of the run's own files: the trace,
// the key record, the dump, the device the log goes to, the wake pipe. It
// lists what it holds (descriptor and target) into C:\FDS.OUT.
TEST(RunRecordFiles, AreNotInheritedByTheProgramsAScriptRuns) {
  ScratchDir dir("run-records-inherit");
  std::filesystem::create_directories(dir.File("c"));
  const std::string program = dir.File("c/LISTFD.EXE");
  WriteBinaryFile(program, "#!/bin/sh\nexec find /proc/self/fd -mindepth 1 -printf '%f %l\\n' > '" +
                               dir.File("c/FDS.OUT") + "' 2>&1\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  std::string image = Image(dir, "open_log \"LPT1\"\nrun \"C:\\LISTFD.EXE\"\nend\n");
  const std::string trace = dir.File("trace"), record = dir.File("record"), dump = dir.File("dump"),
                    printer = dir.File("printer");
  RunResult run = RunInstall({"--image", image, "--drive", "C=" + dir.File("c"), "--keys", "x", "--trace", trace,
                              "--record", record, "--dump", dump, "--device", "LPT1=" + printer});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  std::ifstream in(dir.File("c/FDS.OUT"));
  int seen = 0;
  for (std::string line; std::getline(in, line); ++seen) {
    const int fd = std::stoi(line);
    const std::string target = line.substr(line.find(' ') + 1);
    for (const std::string& own : {trace, record, dump, printer})
      EXPECT_NE(target, std::filesystem::weakly_canonical(own).string()) << line;
    if (fd > 2) {
      EXPECT_NE(target.rfind("pipe:", 0), 0u) << line;
      EXPECT_NE(target.rfind("anon_inode:", 0), 0u) << line;
    }
  }
  EXPECT_GE(seen, 3);  // the program ran and listed at least its standard files
}

TEST(FedKeys, UsedUpNamesTheScreensTitleRow) {
  ExampleSetup setup;
  RunResult run = RunInstall(setup.Args({"--keys", "x<Enter>"}));
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.stderrText,
            "INSTALL: the fed keys are used up at the screen titled \"Starfield 1.0 Installation\"; ending with "
            "status 3\nINSTALL: nothing had been installed by then.\n");
  EXPECT_EQ(run.dump.exitStatus, 3);
}

TEST(FedKeys, UsedUpAtAScreenWithoutATitleSaysSo) {
  ScratchDir dir("fed-keys-blank");
  std::string image = Image(dir, "clear\nwait_key ENTER\nend\n");
  RunResult run = RunInstall({"--image", image, "--keys", "x"});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.stderrText,
            "INSTALL: the fed keys are used up at the screen with a blank title row; ending with status 3\n"
            "INSTALL: nothing had been installed by then.\n");
}

}  // namespace
