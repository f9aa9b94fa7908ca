// The demonstration end to end: build/INSTALL with its own embedded script
// (installers/demo.inst), the installation disk the build packs into
// build/demo/disk as A: with its label, and a scratch C: holding the sample
// AUTOEXEC.BAT, driven headless with fed keys along the whole road. The
// installed tree is compared with the payload the disk was packed from, byte
// for byte; each screen is checked where the run stops at it for a key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/run_install.h"

namespace fs = std::filesystem;
using testing_support::RunInstall;
using testing_support::RunResult;

namespace {

const fs::path kDemoDir = fs::path(INSTALL_BINARY).parent_path() / "demo";
const fs::path kDisk = kDemoDir / "disk";
const fs::path kPayload = kDemoDir / "payload";

// Each archive of the disk and the directory below the destination it goes
// into ("" for the destination itself), in the installation's order.
struct ArchivePlace {
  const char* archive;
  const char* directory;
};
constexpr ArchivePlace kFull[] = {{"PROGRAM", ""},       {"TIDES", "TIDES"},   {"DRIVERS", "DRIVERS"},
                                  {"STATIONS", "STATIONS"}, {"CHARTS", "CHARTS"}, {"FONTS", "FONTS"},
                                  {"SAMPLES", "SAMPLES"}};
constexpr size_t kMinimalParts = 3;  // PROGRAM, TIDES, DRIVERS

// The keys of the road: the banner's key, the greeting, the list of parts,
// the source and destination prompts as offered; then the menu's choice;
// then the completion message, the closing screen and the manual.
const std::string kToMenu = "x<Enter><Enter><Enter><Enter>";
const std::string kFullChoice = "<Enter>";
const std::string kMinimalChoice = "<Down><Enter>";
const std::string kToEnd = "<Enter><Esc><Esc>";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Entries(const fs::path& directory, bool directories) {
  std::set<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error))
    if (entry.is_directory() == directories) names.insert(entry.path().filename().string());
  return names;
}

// Every file of the payload directory is in `installed` with the same
// bytes, and `installed` holds no other file than those and `extra`.
void ExpectSameFiles(const fs::path& payload, const fs::path& installed, std::set<std::string> extra = {}) {
  std::set<std::string> expected = Entries(payload, false);
  ASSERT_FALSE(expected.empty()) << payload << " is empty: was the demo disk built?";
  for (const std::string& name : expected)
    EXPECT_TRUE(ReadBytes(payload / name) == ReadBytes(installed / name)) << (installed / name) << " differs";
  expected.insert(extra.begin(), extra.end());
  EXPECT_EQ(Entries(installed, false), expected) << installed;
}

// Whether any row of the screen holds the text.
bool Shows(const testing_support::Dump& dump, const std::string& text) {
  for (const std::string& row : dump.rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// The number the script gives need_space.
std::optional<long long> RequiredSpaceInScript() {
  std::ifstream in(fs::path(SOURCE_DIR) / "installers" / "demo.inst");
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find("need_space ");
    if (at == std::string::npos || line.find('#') < at) continue;
    std::string digits;
    for (char c : line.substr(at + 11))
      if (c >= '0' && c <= '9') digits += c;
    return std::stoll(digits);
  }
  return std::nullopt;
}

class DemoInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = testing_support::MakeScratchDir("demo-c");
    autoexec_ = ReadBytes(kDemoDir / "AUTOEXEC.BAT");
    ASSERT_FALSE(autoexec_.empty()) << "was the demo disk built?";
    // The boot drive comes from COMSPEC; the demo's is C:.
    if (const char* comspec = std::getenv("COMSPEC")) savedComspec_ = comspec;
    setenv("COMSPEC", "C:\\COMMAND.COM", 1);
  }
  void TearDown() override {
    if (savedComspec_) setenv("COMSPEC", savedComspec_->c_str(), 1);
    else unsetenv("COMSPEC");
    fs::remove_all(c_);
  }

  // Every run starts from a C: that holds only the sample AUTOEXEC.BAT and
  // what `prepare_` puts there.
  RunResult Run(const std::string& keys, std::vector<std::string> extra = {}) {
    fs::remove_all(c_);
    fs::create_directories(c_);
    fs::copy_file(kDemoDir / "AUTOEXEC.BAT", c_ / "AUTOEXEC.BAT");
    if (prepare_) prepare_();
    std::vector<std::string> args = {"--drive", "A=" + kDisk.string(), "--drive", "C=" + c_.string(),
                                     "--label", "A=HARBOUR 1",         "--cwd",   "A:\\",
                                     "--keys",  keys};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunInstall(args);
  }

  void ExpectInstalled(const fs::path& destination, size_t parts) {
    ExpectSameFiles(kPayload / kFull[0].archive, destination, {"HARBOUR.BAT"});
    std::set<std::string> directories;
    for (size_t i = 1; i < parts; ++i) {
      ExpectSameFiles(kPayload / kFull[i].archive, destination / kFull[i].directory);
      directories.insert(kFull[i].directory);
    }
    EXPECT_EQ(Entries(destination, true), directories);
  }

  fs::path c_;
  std::string autoexec_;
  std::optional<std::string> savedComspec_;
  std::function<void()> prepare_;
};

TEST_F(DemoInstall, FullInstallationWithTheOfferedPathsInstallsEveryArchiveAndEditsAutoexec) {
  RunResult r = Run(kToMenu + kFullChoice + kToEnd);
  ASSERT_TRUE(r.dump.valid) << r.stderrText;
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;

  ExpectInstalled(c_ / "HARBOUR", std::size(kFull));
  EXPECT_EQ(Entries(c_, false), (std::set<std::string>{"AUTOEXEC.BAT", "AUTOEXEC.HAR"}));
  EXPECT_EQ(Entries(c_, true), std::set<std::string>{"HARBOUR"});

  // The backup is the file as it was; the edit added the destination to
  // PATH and made the old tide clock's line a remark, nothing else.
  EXPECT_TRUE(ReadBytes(c_ / "AUTOEXEC.HAR") == autoexec_);
  EXPECT_EQ(ReadBytes(c_ / "AUTOEXEC.BAT"),
            "@ECHO OFF\r\n"
            "PROMPT $P$G\r\n"
            "PATH C:\\DOS;C:\\UTILS;C:\\HARBOUR;\r\n"
            "SET TEMP=C:\\TEMP\r\n"
            "REM C:\\OLDTIDE\\TIDECLK.COM /R\r\n"
            "KEYB UK\r\n");
  EXPECT_EQ(ReadBytes(c_ / "HARBOUR" / "HARBOUR.BAT"),
            "@ECHO OFF\r\n"
            "REM Starts Harbour Almanac 1.0; written by its installation.\r\n"
            "C:\\HARBOUR\\ALMANAC.COM %1 %2\r\n");

  // The last screen: cleared after the manual, the cursor shown at the top.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(r.dump.Text(1, row, 80), std::string(80, ' ')) << "row " << row;
    for (int column = 1; column <= 80; column += 13) EXPECT_EQ(r.dump.Attribute(column, row), 0x07);
  }
  EXPECT_EQ(r.dump.cursorColumn, 1);
  EXPECT_EQ(r.dump.cursorRow, 1);
  EXPECT_TRUE(r.dump.cursorShown);
}

TEST_F(DemoInstall, MinimalInstallationInstallsTheFirstThreeArchivesOnly) {
  RunResult r = Run(kToMenu + kMinimalChoice + kToEnd);
  ASSERT_TRUE(r.dump.valid) << r.stderrText;
  EXPECT_EQ(r.exitStatus, 0);
  ExpectInstalled(c_ / "HARBOUR", kMinimalParts);
  EXPECT_NE(ReadBytes(c_ / "AUTOEXEC.BAT").find("PATH C:\\DOS;C:\\UTILS;C:\\HARBOUR;\r\n"), std::string::npos);
}

TEST_F(DemoInstall, TypedDestinationReachesTheBatchTheStartUpEditAndTheBatchFile) {
  // The field offers C:\HARBOUR; typing writes over it from its start, and
  // the trailing blanks are dropped from the result.
  RunResult r = Run("x<Enter><Enter><Enter>C:\\BOATS  <Enter>" + kFullChoice + kToEnd);
  ASSERT_TRUE(r.dump.valid) << r.stderrText;
  EXPECT_EQ(r.exitStatus, 0);
  ExpectInstalled(c_ / "BOATS", std::size(kFull));
  EXPECT_EQ(Entries(c_, true), std::set<std::string>{"BOATS"});
  EXPECT_NE(ReadBytes(c_ / "AUTOEXEC.BAT").find("PATH C:\\DOS;C:\\UTILS;C:\\BOATS;\r\n"), std::string::npos);
  EXPECT_NE(ReadBytes(c_ / "BOATS" / "HARBOUR.BAT").find("C:\\BOATS\\ALMANAC.COM %1 %2\r\n"), std::string::npos);
}

TEST_F(DemoInstall, RequiredSpaceIsThePayloadsSizeAndOneByteLessStopsBeforeAnythingIsWritten) {
  uintmax_t payloadBytes = 0;
  for (const ArchivePlace& place : kFull)
    for (const fs::directory_entry& entry : fs::directory_iterator(kPayload / place.archive))
      payloadBytes += entry.file_size();
  std::optional<long long> required = RequiredSpaceInScript();
  ASSERT_TRUE(required.has_value());
  EXPECT_EQ(static_cast<uintmax_t>(*required), payloadBytes) << "need_space in installers/demo.inst";

  RunResult tooSmall = Run(kToMenu, {"--free", "C=" + std::to_string(payloadBytes - 1)});
  ASSERT_TRUE(tooSmall.dump.valid);
  EXPECT_TRUE(Shows(tooSmall.dump, "Not enough free space on disk"));
  EXPECT_EQ(Entries(c_, true), std::set<std::string>{});

  RunResult enough = Run(kToMenu, {"--free", "C=" + std::to_string(payloadBytes)});
  ASSERT_TRUE(enough.dump.valid);
  EXPECT_EQ(enough.dump.Text(17, 7, 40), "What shall be installed into C:\\HARBOUR?");
}

TEST_F(DemoInstall, AnExistingFileStopsTheExtractionAtItsNameAndNKeepsIt) {
  prepare_ = [this] {
    fs::create_directories(c_ / "HARBOUR" / "TIDES");
    std::ofstream(c_ / "HARBOUR" / "TIDES" / "KESTREL.TID") << "my own notes";
  };

  RunResult asking = Run(kToMenu + kFullChoice);
  ASSERT_TRUE(asking.dump.valid);
  EXPECT_EQ(asking.exitStatus, 3);  // waiting for Y or N
  EXPECT_EQ(asking.dump.Text(19, 13, 12), "Now writing:");
  EXPECT_EQ(asking.dump.Text(33, 13, 12), "KESTREL.TID ");
  EXPECT_EQ(asking.dump.Attribute(33, 13), 0x1E);  // the status field, yellow on blue
  EXPECT_TRUE(Shows(asking.dump, "File already exists: KESTREL.TID"));

  RunResult declined = Run(kToMenu + kFullChoice + "N" + kToEnd);
  EXPECT_EQ(declined.exitStatus, 0);
  EXPECT_EQ(ReadBytes(c_ / "HARBOUR" / "TIDES" / "KESTREL.TID"), "my own notes");
  // The members after it, in its archive and in the next ones, are all there.
  for (const char* member : {"LOWMOOR.TID", "SALTMERE.TID", "TARROW.TID"})
    EXPECT_TRUE(ReadBytes(c_ / "HARBOUR" / "TIDES" / member) == ReadBytes(kPayload / "TIDES" / member)) << member;
  ExpectSameFiles(kPayload / "SAMPLES", c_ / "HARBOUR" / "SAMPLES");
}

TEST_F(DemoInstall, ADiskWithoutTheLabelIsRefusedBeforeAnyFileIsWritten) {
  RunResult r = RunInstall({"--drive", "A=" + kDisk.string(), "--drive", "C=" + c_.string(), "--cwd", "A:\\", "--keys",
                            kToMenu + kFullChoice});
  ASSERT_TRUE(r.dump.valid);
  EXPECT_TRUE(Shows(r.dump, "Disk label does not match: HARBOUR1"));
  EXPECT_EQ(Entries(c_ / "HARBOUR", false), std::set<std::string>{});
}

TEST_F(DemoInstall, TheManualPagesThroughWithPgDnAndPgUp) {
  const std::string toManual = kToMenu + kFullChoice + "<Enter><Esc>";
  RunResult first = Run(toManual);
  ASSERT_TRUE(first.dump.valid);
  std::vector<std::string> lines;
  {
    std::ifstream in(kPayload / "PROGRAM" / "MANUAL.TXT", std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
  }
  ASSERT_GT(lines.size(), 24u * 3) << "the manual should have several pages";
  const std::string pages = std::to_string((lines.size() + 23) / 24);
  auto rowText = [](const std::string& line) { return line + std::string(80 - line.size(), ' '); };

  EXPECT_EQ(first.dump.Text(1, 1, 80), rowText(lines[0]));
  EXPECT_NE(first.dump.Text(1, 25, 80).find("1/" + pages), std::string::npos) << first.dump.Text(1, 25, 80);
  RunResult second = Run(toManual + "<PgDn>");
  EXPECT_EQ(second.dump.Text(1, 1, 80), rowText(lines[24]));
  EXPECT_NE(second.dump.Text(1, 25, 80).find("2/" + pages), std::string::npos) << second.dump.Text(1, 25, 80);
  RunResult back = Run(toManual + "<PgDn><PgDn><PgUp>");
  EXPECT_EQ(back.dump.Text(1, 1, 80), rowText(lines[24]));
}

// ALMANAC.COM is a real DOS program: DOS loads it at offset 100h and it
// prints the "$"-terminated line it points DX at, then ends with code 0.
TEST(DemoProduct, ProgramIsADosComThatPrintsOneLineAndEnds) {
  const std::string com = ReadBytes(kPayload / "PROGRAM" / "ALMANAC.COM");
  ASSERT_GE(com.size(), 13u);
  auto byte = [&](size_t at) { return static_cast<unsigned char>(com[at]); };
  EXPECT_EQ(byte(0), 0xBA);  // mov dx, imm16
  size_t message = byte(1) + 256u * byte(2);
  ASSERT_GE(message, 0x100u + 12);
  EXPECT_EQ(com.substr(3, 9), std::string("\xB4\x09\xCD\x21\xB8\x00\x4C\xCD\x21", 9));  // print, then end with 0
  std::string text = com.substr(message - 0x100);
  EXPECT_EQ(text.find('$'), text.size() - 1) << "one \"$\" at the end";
  EXPECT_EQ(text.rfind("Harbour Almanac 1.0", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 3), "\r\n$");
}

// Where the run stops for a key, the screen it stops at.
struct Spot {
  int column;
  int row;
  const char* text;
  int attribute;
};
struct ScreenCase {
  const char* name;
  std::string keys;
  std::vector<Spot> spots;
  bool nothingWritten;  // C: is still as it was
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class DemoScreens : public DemoInstall, public ::testing::WithParamInterface<ScreenCase> {};

const std::vector<ScreenCase> kScreens = {
    {"Greeting",
     "x",
     {{25, 1, "Harbour Almanac 1.0  Installation", 0x3F},
      {13, 5, "Welcome to Harbour Almanac 1.0, the tide tables and", 0x1F},
      {17, 13, "Press ENTER to begin the installation.", 0x30},  // the unframed window inside
      {1, 25, " ENTER continue   ESC leave without installing", 0x70}}, true},
    {"WhatWillBeInstalled",
     "x<Enter>",
     {{11, 5, "Harbour Almanac 1.0 comes in seven parts on this disk:", 0x1F},
      {12, 15, "Sample logbooks     SAMPLES.ARC   529 KB  SAMPLES", 0x30}}, true},
    {"SourceOffersTheCurrentPath",
     "x<Enter><Enter>",
     {{13, 9, "Where are the Harbour Almanac files?", 0x1F}, {13, 12, "A:\\ ", 0x0F}}, true},
    {"DestinationOffersTheBootDrive",
     "x<Enter><Enter><Enter>",
     {{13, 9, "Install Harbour Almanac into which directory?", 0x1F}, {13, 12, "C:\\HARBOUR ", 0x0F}}, true},
    {"MenuFullHighlighted",
     kToMenu,
     {{17, 7, "What shall be installed into C:\\HARBOUR?", 0x1F},
      {26, 9, "Full installation     2.7 MB", 0x4F},
      {26, 11, "Minimal installation  0.5 MB", 0x70}}, true},
    {"MenuDownHighlightsMinimal", kToMenu + "<Down>", {{26, 11, "Minimal installation  0.5 MB", 0x4F}}, true},
    {"CompletionMessage",
     kToMenu + kFullChoice,
     {{15, 8, "Harbour Almanac 1.0 is installed in C:\\HARBOUR.", 0x1F}, {1, 25, " ENTER continue ", 0x70}}, false},
    {"ClosingScreenInTwoWindows",
     kToMenu + kFullChoice + "<Enter>",
     {{11, 6, "Thank you for choosing Harbour Almanac.", 0x1F},
      {15, 12, "The manual comes next. PgDn and PgUp turn its pages,", 0x30},
      {1, 25, " ESC read the manual ", 0x70}}, false},
    {"EscOnTheGreetingInstallsNothing", "x<Esc>", {{17, 10, "Nothing has been installed or changed.", 0x1F}}, true},
    {"EscOnTheListInstallsNothing", "x<Enter><Esc>", {{17, 10, "Nothing has been installed or changed.", 0x1F}}, true},
    {"EscOnTheSourceStartsOver",
     "x<Enter><Enter><Esc>",
     {{13, 5, "Welcome to Harbour Almanac 1.0, the tide tables and", 0x1F}}, true},
    {"EscOnTheDestinationStartsOver",
     "x<Enter><Enter><Enter><Esc>",
     {{13, 5, "Welcome to Harbour Almanac 1.0, the tide tables and", 0x1F}}, true},
};

TEST_P(DemoScreens, RunStopsForAKeyAtTheScreen) {
  const ScreenCase& c = GetParam();
  RunResult r = Run(c.keys);
  ASSERT_TRUE(r.dump.valid) << r.stderrText;
  EXPECT_EQ(r.exitStatus, 3) << "the run should wait for a key at this screen";
  for (const Spot& spot : c.spots) {
    std::string text = spot.text;
    EXPECT_EQ(r.dump.Text(spot.column, spot.row, static_cast<int>(text.size())), text) << "row " << spot.row;
    EXPECT_EQ(r.dump.Attribute(spot.column, spot.row), spot.attribute) << text;
  }
  if (c.nothingWritten) {
    EXPECT_EQ(Entries(c_, true), std::set<std::string>{});
    EXPECT_TRUE(ReadBytes(c_ / "AUTOEXEC.BAT") == autoexec_);
  }
}

INSTANTIATE_TEST_SUITE_P(DemoRoad, DemoScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                           return testing_support::CaseName(param.index, param.param.name);
                         });

}  // namespace
