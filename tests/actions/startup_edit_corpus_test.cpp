// The start-up file edit over real start-up files (../shared/corpus/startup
// beside the repository: AUTOEXEC.BAT and CONFIG.SYS files people wrote,
// with every kind of line end, Ctrl-Z, lower case, PATH in all its forms,
// other code pages). Each file is edited with every kind of change; the
// result is checked line by line against the file as DOS reads it, so that
// nothing of the user's file is lost or changed beyond what the rules say.
#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

#include "actions/startup_edit.h"
#include "tests/support/startup_edit_fixture.h"
#include "tests/support/dos_lines.h"

namespace {

namespace fs = std::filesystem;
using actions::EditItem;
using actions::EditStep;

const std::vector<std::string> kPatterns = {"MOUSE", "SMARTDRV", "DOSKEY"};
const std::string kFirst = "REM Changed by the installer";
const std::string kLast = "CALL C:\\TOOLS\\GO.BAT";
const std::string kDirectory = "C:\\TOOLS";

std::string CorpusDirectory() { return std::string(SOURCE_DIR) + "/../shared/corpus/startup"; }

using testing_support::DosLines;

// The new file must be CR LF lines only, ending in CR LF, without Ctrl-Z.
bool SplitCrLf(const std::string& bytes, std::vector<std::string>& lines, std::string& fault) {
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      fault = "no CR LF after the last line";
      return false;
    }
    std::string line = bytes.substr(at, end - at);
    if (line.find_first_of("\r\n\x1a") != std::string::npos) {
      fault = "a bare CR, LF or a Ctrl-Z in line " + std::to_string(lines.size() + 1);
      return false;
    }
    lines.push_back(line);
    at = end + 2;
  }
  return true;
}

std::string Key(const std::string& line) {
  std::string key;
  for (char c : line)
    if (c != ' ') key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  return key + " ";
}

// PATH set to a value: PATH and a blank, tab, "=" or ";", or SET PATH=,
// then something besides blanks and tabs; and the key begins with PATH or
// SETPATH, as the rules ask first.
bool SetsPath(const std::string& line) {
  static const std::regex statement("^[ \\t]*(path[ \\t=;]|set[ \\t]+path=).*[^ \\t].*$",
                                    std::regex::icase | std::regex::ECMAScript);
  std::string key = Key(line);
  bool keyTaken = key.rfind("PATH", 0) == 0 || key.rfind("SETPATH", 0) == 0;
  return keyTaken && std::regex_match(line, statement);
}

// Whether the statement's value already lists `directory`: its entries
// split at ";", blanks around them and one trailing backslash left out,
// compared in either case.
bool ListsDirectory(const std::string& line, const std::string& directory) {
  static const std::regex head("^[ \\t]*(path[ \\t=;]|set[ \\t]+path=)", std::regex::icase | std::regex::ECMAScript);
  std::smatch match;
  if (!std::regex_search(line, match, head)) return false;
  auto normal = [](std::string entry) {
    entry.erase(0, entry.find_first_not_of(" \t"));
    entry.erase(entry.find_last_not_of(" \t") + 1);
    if (!entry.empty() && entry.back() == '\\') entry.pop_back();
    for (char& c : entry) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return entry;
  };
  std::stringstream entries(match.suffix().str());
  for (std::string entry; std::getline(entries, entry, ';');)
    if (!normal(entry).empty() && normal(entry) == normal(directory)) return true;
  return false;
}

struct Totals {
  int files = 0, lines = 0, disabled = 0, pathsAdded = 0, keyOnly = 0, alreadyListed = 0;
};

class StartupEditCorpusTest : public startup_testing::ScratchDisk {};

TEST_F(StartupEditCorpusTest, EveryFileComesOutAsTheRulesSayWithNothingLost) {
  // The corpus is kept beside the clone, not in it: without it there is
  // nothing to edit, and the run says so rather than passing.
  const fs::path corpus = fs::weakly_canonical(CorpusDirectory());
  if (!fs::is_directory(corpus))
    GTEST_SKIP() << "no start-up corpus beside the clone: " << corpus.string()
                 << " is not a directory (it holds the AUTOEXEC.BAT and CONFIG.SYS files this test edits)";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(CorpusDirectory())) {
    std::string ext = entry.path().extension().string();
    if (ext == ".BAT" || ext == ".SYS") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << corpus.string() << " holds no .BAT or .SYS file";

  std::vector<EditItem> items = {{EditStep::File, "C:\\AUTOEXEC.BAT"}, {EditStep::Backup, "AUTOEXEC.OLD"},
                                 {EditStep::Prefix, "REM"},           {EditStep::AddFirst, kFirst},
                                 {EditStep::AddLast, kLast},          {EditStep::PathAddition, kDirectory}};
  for (const std::string& p : kPatterns) items.push_back({EditStep::Disable, p});

  Totals totals;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(HostPath("c/AUTOEXEC.OLD"));
    Write("c/AUTOEXEC.BAT", original);
    Start("<Esc>");  // a dialog would be a fault: it quits and the test says so
    ASSERT_EQ(actions::EditStartupFile(items), actions::Outcome::Done) << name;

    EXPECT_EQ(Read("c/AUTOEXEC.OLD"), original) << name << ": the backup is not the file";
    EXPECT_FALSE(Exists("c/FMODTEMP.X2X")) << name;
    std::vector<std::string> edited;
    std::string fault;
    ASSERT_TRUE(SplitCrLf(Read("c/AUTOEXEC.BAT"), edited, fault)) << name << ": " << fault;

    const std::vector<std::string> before = DosLines(original);
    ASSERT_EQ(edited.size(), before.size() + 2) << name << ": lines were lost or gained";
    EXPECT_EQ(edited.front(), kFirst) << name;
    EXPECT_EQ(edited.back(), kLast) << name;
    std::vector<std::string> log = {"Backup file: C:\\AUTOEXEC.BAT TO: C:\\AUTOEXEC.OLD",
                                    "Modified file: C:\\AUTOEXEC.BAT", "Added line: " + kFirst};
    for (size_t i = 0; i < before.size(); ++i) {
      const std::string& was = before[i];
      const std::string& now = edited[i + 1];
      std::string where = name + " line " + std::to_string(i + 1) + ": " + was;
      std::string expected;
      for (const std::string& pattern : kPatterns) {
        if (Key(was).find(pattern) == std::string::npos) continue;
        log.push_back("Disable line: " + expected + was);
        expected += "REM ";
        ++totals.disabled;
      }
      expected += was;
      if (SetsPath(was) && ListsDirectory(was, kDirectory)) {
        ++totals.alreadyListed;
      } else if (SetsPath(was)) {
        expected += (was.back() == ';' ? "" : ";") + kDirectory + ";";
        ++totals.pathsAdded;
      } else if (Key(was).rfind("PATH", 0) == 0 || Key(was).rfind("SETPATH", 0) == 0) {
        ++totals.keyOnly;
      }
      EXPECT_EQ(now, expected) << where;
    }
    log.push_back("Added line: " + kLast);
    EXPECT_EQ(LogLines(), log) << name;
    ++totals.files;
    totals.lines += static_cast<int>(before.size());
  }
  // The corpus holds every kind of change, so that the checks above bite.
  EXPECT_GT(totals.disabled, 0);
  EXPECT_GT(totals.pathsAdded, 30);
  RecordProperty("files", totals.files);
  RecordProperty("lines", totals.lines);
  RecordProperty("disabled", totals.disabled);
  RecordProperty("paths_added", totals.pathsAdded);
  RecordProperty("paths_already_listing_it", totals.alreadyListed);
  RecordProperty("key_only_lines_left_alone", totals.keyOnly);
  std::cout << "corpus: " << totals.files << " files, " << totals.lines << " lines, " << totals.disabled
            << " disabled, " << totals.pathsAdded << " PATH additions, " << totals.keyOnly
            << " lines that only begin with PATH left alone, " << totals.alreadyListed
            << " PATH statements that already list the directory\n";
}

}  // namespace
