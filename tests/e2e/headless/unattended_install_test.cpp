// The demonstration installed without a person: build/INSTALL headless with
// the answer rules that ship beside the demonstration's sources
// (installers/demo/answers.txt) and a --result file. Installed twice into one
// place (the second time every "File already exists:" is answered by one
// rule), replayed from its --record, ended on each of its ways with the
// result saying how, and a rule that keeps answering an unchanged screen
// stopped by the spin guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_install.h"
#include "tests/support/strict_json.h"

namespace fs = std::filesystem;
using testing_support::JsonValue;
using testing_support::RunResult;

namespace {

const fs::path kDemoDir = fs::path(INSTALL_BINARY).parent_path() / "demo";
const fs::path kAnswers = fs::path(SOURCE_DIR) / "installers" / "demo" / "answers.txt";
// The minimal installation's archives and where each goes below C:\ALMANAC,
// the destination the rules type.
const std::pair<const char*, const char*> kMinimal[] = {{"PROGRAM", ""}, {"TIDES", "TIDES"}, {"DRIVERS", "DRIVERS"}};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Strings(const JsonValue& result, const char* key) {
  std::vector<std::string> texts;
  const JsonValue* list = result.Find(key);
  if (list == nullptr || list->kind != JsonValue::Kind::Array) return {"(no list)"};
  for (const JsonValue& item : list->items) texts.push_back(item.text);
  return texts;
}

std::string Text(const JsonValue& result, const char* key) {
  const JsonValue* value = result.Find(key);
  return value == nullptr ? "(missing)" : value->text;
}

// The files the minimal installation puts into C:\ALMANAC, as DOS paths, in
// the archives' order and with the names sorted within each, as they are
// packed; then the start-up edit's backup and file, then the batch file.
std::vector<std::string> MinimalFiles() {
  std::vector<std::string> files;
  for (const auto& [archive, directory] : kMinimal) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kDemoDir / "payload" / archive))
      names.insert(entry.path().filename().string());
    const std::string into = std::string("C:\\ALMANAC") + (*directory ? "\\" + std::string(directory) : "");
    for (const std::string& name : names) files.push_back(into + "\\" + name);
  }
  files.insert(files.end(), {"C:\\AUTOEXEC.HAR", "C:\\AUTOEXEC.BAT", "C:\\ALMANAC\\HARBOUR.BAT"});
  return files;
}

class UnattendedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeScratchDir("unattended");
    c_ = dir_ / "c";
    FreshDriveC();
    if (const char* comspec = std::getenv("COMSPEC")) savedComspec_ = comspec;
    setenv("COMSPEC", "C:\\COMMAND.COM", 1);
  }
  void TearDown() override {
    if (!savedComspec_.empty()) setenv("COMSPEC", savedComspec_.c_str(), 1);
    else unsetenv("COMSPEC");
    fs::remove_all(dir_);
  }

  void FreshDriveC() {
    fs::remove_all(c_);
    fs::create_directories(c_);
    fs::copy_file(kDemoDir / "AUTOEXEC.BAT", c_ / "AUTOEXEC.BAT");
  }

  // A headless run of the demonstration with `options` and a --result file
  // named `name`, read back strictly into `result`.
  RunResult Run(const std::string& name, std::vector<std::string> options, JsonValue& result) {
    const fs::path path = dir_ / name;
    std::vector<std::string> args = {"--drive", "A=" + (kDemoDir / "disk").string(), "--drive", "C=" + c_.string(),
                                     "--label", "A=HARBOUR 1", "--cwd", "A:\\", "--result", path.string()};
    args.insert(args.end(), options.begin(), options.end());
    RunResult run = testing_support::RunInstall(args);
    std::string error;
    EXPECT_TRUE(testing_support::ParseStrictJson(ReadBytes(path), result, error)) << name << ": " << error;
    return run;
  }

  void ExpectMinimalTree() {
    for (const auto& [archive, directory] : kMinimal)
      for (const fs::directory_entry& entry : fs::directory_iterator(kDemoDir / "payload" / archive))
        EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(c_ / "ALMANAC" / directory / entry.path().filename()))
            << entry.path().filename() << " differs";
    std::set<std::string> top;
    for (const fs::directory_entry& entry : fs::directory_iterator(c_)) top.insert(entry.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"ALMANAC", "AUTOEXEC.BAT", "AUTOEXEC.HAR"}));
  }

  std::string PathLine() {
    const std::string autoexec = ReadBytes(c_ / "AUTOEXEC.BAT");
    const size_t at = autoexec.find("PATH ");
    return at == std::string::npos ? "" : autoexec.substr(at, autoexec.find("\r\n", at) - at);
  }

  fs::path dir_, c_;
  std::string savedComspec_;
};

TEST_F(UnattendedInstall, TheRulesInstallTheDemoTwiceIntoOnePlace) {
  JsonValue first;
  RunResult run = Run("first.json", {"--answers", kAnswers.string(), "--record", (dir_ / "first.keys").string()}, first);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  ExpectMinimalTree();
  EXPECT_EQ(PathLine(), "PATH C:\\DOS;C:\\UTILS;C:\\ALMANAC;");
  EXPECT_EQ(Text(first, "status"), "0");
  EXPECT_EQ(Text(first, "end"), "normal");
  EXPECT_EQ(Strings(first, "directories"),
            (std::vector<std::string>{"C:\\ALMANAC", "C:\\ALMANAC\\TIDES", "C:\\ALMANAC\\DRIVERS"}));
  EXPECT_EQ(Strings(first, "files"), MinimalFiles());
  EXPECT_TRUE(Strings(first, "removed").empty());
  EXPECT_EQ(first.Find("log")->kind, JsonValue::Kind::Null) << "the demonstration keeps no log";
  EXPECT_EQ(Strings(first, "screen"), run.dump.rows);
  // The rules typed the destination over the offered one.
  EXPECT_NE(ReadBytes(dir_ / "first.keys").find("<Clear>C:\\ALMANAC<Enter>"), std::string::npos);

  // Again into the same place: the directories are there, every file is
  // there and "File already exists:" is answered Y by the one rule.
  JsonValue second;
  run = Run("second.json", {"--answers", kAnswers.string(), "--record", (dir_ / "second.keys").string()}, second);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  ExpectMinimalTree();
  EXPECT_EQ(PathLine(), "PATH C:\\DOS;C:\\UTILS;C:\\ALMANAC;") << "the destination is on the PATH once";
  EXPECT_EQ(Text(second, "end"), "normal");
  EXPECT_TRUE(Strings(second, "directories").empty());
  EXPECT_EQ(Strings(second, "files"), MinimalFiles());
  EXPECT_TRUE(Strings(second, "removed").empty());
  // Every file written again was asked about, but the start-up file, which
  // is edited in place.
  const std::string keys = ReadBytes(dir_ / "second.keys");
  EXPECT_EQ(static_cast<size_t>(std::count(keys.begin(), keys.end(), 'Y')), MinimalFiles().size() - 1) << keys;
}

TEST_F(UnattendedInstall, TheRecordOfARunByRulesReplaysItKeyForKey) {
  JsonValue byRules, replayed;
  const std::string record = (dir_ / "run.keys").string();
  ASSERT_EQ(Run("rules.json", {"--answers", kAnswers.string(), "--record", record}, byRules).exitStatus, 0);
  FreshDriveC();
  RunResult run = Run("replayed.json", {"--keys-file", record}, replayed);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  ExpectMinimalTree();
  EXPECT_EQ(Strings(replayed, "files"), Strings(byRules, "files"));
  EXPECT_EQ(Strings(replayed, "screen"), Strings(byRules, "screen"));
}

TEST_F(UnattendedInstall, FedKeysComeBeforeTheRules) {
  // A rule that would end the run at the banner is never asked: the fed key
  // answers the banner, and the rules go on from the next wait.
  JsonValue result;
  RunResult run = Run("result.json", {"--keys", "x", "--answer", "Any key to begin=<C-c>", "--answers", kAnswers.string()},
                      result);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  ExpectMinimalTree();
}

struct EndCase {
  const char* what;
  std::vector<std::string> options;
  int status;
  const char* end;
  std::vector<std::string> removed;
};

TEST_F(UnattendedInstall, TheResultSaysHowEachRunEnded) {
  const std::string answers = kAnswers.string();
  const EndCase cases[] = {
      {"no key and no rule", {}, 3, "keys-used-up", {}},
      {"no rule for the question", {"--answer", "Any key to begin=x"}, 3, "keys-used-up", {}},
      {"Ctrl-C fed", {"--keys", "<C-c>"}, 255, "interrupted", {}},
      {"the step limit", {"--answers", answers, "--max-steps", "40"}, 4, "max-steps", {}},
      {"the header display", {"--", "\xF8"}, 0, "header", {}},
      {"a full disk answered with ESC",
       {"--answer", "This disk is full!=<Esc>", "--answers", answers, "--quit-status", "9", "--fault", "write:8:101"},
       9, "quit", {"C:\\ALMANAC\\ALMANAC.OVL"}},
  };
  for (const EndCase& c : cases) {
    FreshDriveC();
    JsonValue result;
    RunResult run = Run("result.json", c.options, result);
    EXPECT_EQ(run.exitStatus, c.status) << c.what << ": " << run.stderrText;
    EXPECT_EQ(Text(result, "status"), std::to_string(c.status)) << c.what;
    EXPECT_EQ(Text(result, "end"), c.end) << c.what;
    EXPECT_EQ(Strings(result, "removed"), c.removed) << c.what;
    EXPECT_EQ(Strings(result, "screen"), run.dump.rows) << c.what;
    for (const std::string& removed : c.removed) EXPECT_FALSE(fs::exists(c_ / "ALMANAC" / removed.substr(11))) << c.what;
  }
}

TEST_F(UnattendedInstall, ARuleThatKeepsAnsweringAnUnchangedScreenIsStopped) {
  // The greeting reads past F9: the screen stays as it is, the rule fires
  // again and again, and the spin guard ends the run.
  JsonValue result;
  RunResult run = Run("result.json",
                      {"--answer", "Any key to begin=x", "--answer", "Press ENTER to begin=<F9>", "--record",
                       (dir_ / "spin.keys").string()},
                      result);
  EXPECT_EQ(run.exitStatus, 3) << run.stderrText;
  EXPECT_NE(run.stderrText.find("INSTALL: the answer rule --answer 'Press ENTER to begin=<F9>' fired 10 times in a "
                                "row on a screen its keys do not change, at the screen titled \"Harbour Almanac 1.0  "
                                "Installation\"; ending with status 3\n"
                                "INSTALL: its pattern is in row 13: \"\xE2\x96\x92\xE2\x96\x92"),
            std::string::npos)
      << run.stderrText;
  EXPECT_EQ(Text(result, "end"), "keys-used-up");
  // The keys it fed before it was stopped are in the record: nine times F9.
  EXPECT_EQ(ReadBytes(dir_ / "spin.keys"), "x<F9><F9><F9><F9><F9><F9><F9><F9><F9>\n");
}

}  // namespace
