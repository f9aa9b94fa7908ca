// The host options: the table as --help shows it (every option the usage
// names is one the parse knows, the usage keeps its two columns, whatever
// rows are added), and the parse of a command line (wrong options refused
// with status 2, DOS parameters, --dosbox split into words).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/fault_injection.h"
#include "platform/dos/fault_points.h"
#include "platform/host.h"
#include "tests/support/run_install.h"

namespace {

// A zero-based index: the option's side, with its indent of two blanks, has places 0 to 22, and
// the help text starts at 23. At least two blanks part them, so an option line of 21 characters
// still has its help beside it, while one of 22 stands alone.
constexpr size_t kHelpColumn = 23;

// The lines between "Host options:" and the blank line after them.
std::vector<std::string> OptionLines() {
  std::istringstream usage(platform::HostUsage());
  std::vector<std::string> lines;
  std::string line;
  // Set by the heading and never cleared, so the first blank line behind it ends the list, while
  // blank lines before it are passed over. Without the heading the result is empty, and each test
  // that calls this fails on that by a check of its own.
  bool inOptions = false;
  while (std::getline(usage, line)) {
    if (line == "Host options:") {
      inOptions = true;
    } else if (inOptions && line.empty()) {
      break;
    } else if (inOptions) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(HostOptionTable, EveryOptionTheUsageNamesIsOneTheParseKnows) {
  // The match stops at the first character that is neither a small letter nor a hyphen, so a value
  // shown behind a blank or an equals sign is left out.
  const std::regex optionName("--[a-z-]+");
  int named = 0;
  for (const std::string& line : OptionLines()) {
    if (line.rfind("  --", 0) != 0) continue;
    // Only the option's side is searched; an option that the help text mentions in passing is not
    // counted.
    const std::string left = line.substr(0, std::min(line.size(), kHelpColumn));
    for (std::sregex_iterator it(left.begin(), left.end(), optionName), end; it != end; ++it) {
      platform::HostOptions options;
      std::string action;
      // The name is parsed without a value, so an option that needs one may well report an error.
      // Only the words "unknown option" count against it.
      const std::string error = platform::ParseHostOptions({it->str()}, options, action);
      EXPECT_EQ(error.find("unknown option"), std::string::npos) << it->str() << ": " << error;
      ++named;
    }
  }
  // Keeps the loop from passing on an empty or shortened list. Names are counted, not lines: a
  // line that names two options adds two.
  EXPECT_GE(named, 19) << "the usage lists the options of the table";
}

TEST(HostOptionTable, TheUsageKeepsItsTwoColumns) {
  const std::vector<std::string> lines = OptionLines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    if (line.rfind("  --", 0) == 0) {
      // An option and its help at the help's column, or an option too long
      // for the column alone on its line.
      const size_t gap = line.find("  ", 2);
      // The search starts behind the indent, which is itself two blanks and would otherwise be
      // found as the gap.
      if (gap == std::string::npos) {
        EXPECT_GE(line.size(), kHelpColumn - 1) << line;
      } else {
        EXPECT_EQ(line.find_first_not_of(' ', gap), kHelpColumn) << line;
      }
    } else {
      // A line of help going on, at the help's column.
      EXPECT_EQ(line.find_first_not_of(' '), kHelpColumn) << line;
    }
  }
}

// The calls --fault takes, as --help lists them behind "CALL is:":
// each one the parse takes, and together every DOS call that has a fault
// point, each once.
TEST(HostOptionTable, TheFaultHelpListsEveryCall) {
  const std::vector<std::string> lines = OptionLines();
  // Moves to the line that holds the heading, or to the end of the list when there is none, which
  // the next check catches before any line is read.
  size_t at = 0;
  while (at < lines.size() && lines[at].find("CALL is:") == std::string::npos) ++at;
  ASSERT_LT(at, lines.size()) << "no list of calls in the help of --fault";
  std::set<platform::DosCall> calls;
  std::vector<std::string> names;
  // The first step leaves the heading line itself; the list then runs to the next option or to the
  // end of the help.
  for (++at; at < lines.size() && lines[at].rfind("  --", 0) != 0; ++at) {
    EXPECT_LE(lines[at].size(), 80u) << lines[at];
    std::istringstream words(lines[at]);
    for (std::string name; words >> name;) names.push_back(name);
  }
  for (const std::string& name : names) {
    platform::FaultSpec spec;
    // Every name gets the same tail, so only the name differs from one parse to the next.
    EXPECT_EQ(platform::ParseFaultOption(name + ":1:5", spec), "") << name;
    calls.insert(spec.call);
  }
  // The set drops repeats, so two names that parse to the same call make it smaller than the list.
  EXPECT_EQ(names.size(), calls.size()) << "a call is listed twice";
  // Rests on Replace being the last enumerator and on values that run from 0 without gaps. A call
  // added behind Replace has to take its place here and in the next check.
  EXPECT_EQ(calls.size(), static_cast<size_t>(platform::DosCall::Replace) + 1);
  EXPECT_TRUE(calls.count(platform::DosCall::Replace)) << "replace is missing";
}

TEST(HostHelp, DocumentsTheDumpStatus) {
  testing_support::RunResult help = testing_support::RunProgram(INSTALL_BINARY, {"--help"});
  // The text looked for spans a line break, so wrapping this part of the help differently fails
  // the test even with the same words.
  EXPECT_NE(help.stdoutText.find("7 the run ended but its\n--dump or --result could not be written"),
            std::string::npos)
      << help.stdoutText;
}


TEST(HostOptions, WrongOptionsGiveStatusTwoAndOneLineWithoutRunning) {
  std::string missing = testing_support::MakeScratchDir("opts") + "/not-there";
  // Among these are an unknown option, options without their value, a value given to a plain
  // switch, a label of 12 characters where DOS allows 11, a directory and an endless device in
  // place of files, a quote left open, and a command of blanks that holds no word.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--keys"},
      {"--keys", "<Nope>"},
      {"--drive", "1=/tmp"},
      {"--drive", "C=" + missing},
      {"--dos-version", "six"},
      {"--video-mode", "300"},
      {"--device", "LPT9=/tmp/x"},
      {"--max-steps", "-1"},
      {"--headless=yes"},
      {"--image", missing},
      {"--label", "C=TWELVECHARS!"},
      {"--image", "/tmp"},
      {"--keys-file", "/tmp"},
      {"--image", "/dev/zero"},
      {"--keys-file", "/dev/zero"},
      {"--dosbox", "dosbox -conf 'open"},
      {"--dosbox", " \t"},
  };
  for (const auto& args : cases) {
    testing_support::RunResult r = testing_support::RunProgram(INSTALL_BINARY, args);
    EXPECT_EQ(r.exitStatus, 2) << args[0];
    // Counting line ends holds the message to exactly one line, with its end of line written.
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
    EXPECT_EQ(r.stdoutText, "");
  }
  testing_support::RunResult r = testing_support::RunProgram(INSTALL_BINARY, {"--drive", "C=" + missing});
  EXPECT_NE(r.stderrText.find(missing), std::string::npos) << "the message names the directory";
}

TEST(HostOptions, HelpAndVersionPrintAndEndWithZero) {
  for (const char* option : {"--help", "--version"}) {
    testing_support::RunResult r = testing_support::RunProgram(INSTALL_BINARY, {option});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.stdoutText.find("INSTALL"), std::string::npos);
  }
}

TEST(HostOptions, TheDosboxCommandIsSplitIntoWordsAsAShellSplitsThem) {
  platform::HostOptions options;
  std::string action;
  EXPECT_EQ(platform::ParseHostOptions({"--dosbox", "dosbox -conf 'my dos.conf'"}, options, action), "");
  EXPECT_EQ(options.dosboxCommand, (std::vector<std::string>{"dosbox", "-conf", "my dos.conf"}));
  // A fresh object, because the first one already holds the words of the earlier parse.
  platform::HostOptions none;
  EXPECT_EQ(platform::ParseHostOptions({"--headless"}, none, action), "");
  EXPECT_TRUE(none.dosboxCommand.empty()) << "without --dosbox, DOS programs start on the host";
}

TEST(HostOptions, DosParametersStartAtTheFirstNonOptionOrAfterDoubleDash) {
  platform::HostOptions options;
  std::string action;
  // "bw" ends the options, so the "--keys" behind it is passed on as a parameter and not parsed,
  // though it is an option elsewhere.
  EXPECT_EQ(platform::ParseHostOptions({"--headless", "bw", "--keys", "x"}, options, action), "");
  EXPECT_EQ(options.dosParams, (std::vector<std::string>{"bw", "--keys", "x"}));
  platform::HostOptions other;
  // The double dash is dropped and what follows is kept as it is: "--help" becomes a parameter and
  // leaves the action empty. The version is split at its point, "3.30" into 3 and 30.
  EXPECT_EQ(platform::ParseHostOptions({"--dos-version=3.30", "--", "--help"}, other, action), "");
  EXPECT_EQ(action, "");
  EXPECT_EQ(other.dosMajor, 3);
  EXPECT_EQ(other.dosMinor, 30);
  EXPECT_EQ(other.dosParams, (std::vector<std::string>{"--help"}));
}

}  // namespace
