// mkinst storyboard: a run's key-wait screens as pages and an index, from a
// script source, an image, an INSTALL carrying one and the disk holding it;
// its own options and the engine's refused ones. (The index in a real
// browser: tests/e2e/browser/storyboard_chromium.sh.)
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// clear 0, write 4, wait_key 8, clear 12, write 16, wait_key 20.
constexpr const char* kScript =
    "clear\n"
    "write 1 1 white blue \"One & <two>\"\n"
    "wait_key ENTER ESC\n"
    "clear\n"
    "write 1 1 white blue \"Second screen\"\n"
    "wait_key ENTER ESC\n"
    "end\n";

// The captions of the index, tags taken out, in order.
std::vector<std::string> Captions(const std::string& index) {
  std::vector<std::string> captions;
  // The lazy .*? stops at the nearest closing tag, so neighbouring captions do not merge, and as
  // the dot matches no line break, a caption has to stand on one line. The iterator points to the
  // regex instead of copying it, hence the named object.
  const std::regex caption("<p class=\"caption\">(.*?)</p>");
  for (std::sregex_iterator it(index.begin(), index.end(), caption), end; it != end; ++it)
    captions.push_back(std::regex_replace((*it)[1].str(), std::regex("<[^>]*>"), ""));
  return captions;
}

// dir has to be declared first: members are initialised in order of declaration, and script and
// board take their paths from it. The board folder is not created here, so that is left to mkinst.
struct Storyboard {
  ScratchDir dir{"mkinst-storyboard"};
  std::string script = dir.File("two.inst");
  std::string board = dir.File("board");
  Storyboard() { WriteBinaryFile(script, kScript); }
  // Successive calls share one board, so a later run replaces the earlier one's pages, and
  // whatever a test wants to compare must be read in between.
  RunResult Make(const std::string& input, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"storyboard", "--quiet", input, "-o", board};
    args.insert(args.end(), more.begin(), more.end());
    return RunMkinst(args);
  }
};

TEST(MkinstStoryboard, ShowsEveryKeyWaitWithItsKeyAndInstructionAndTheWaitTheRunEndedAt) {
  Storyboard s;
  // Two keys for three waits: x passes the banner, Enter passes the wait at 8, and nothing is left
  // for the one at 20, where the run ends with status 3.
  RunResult made = s.Make(s.script, {"--keys", "x<Enter>"});
  ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
  EXPECT_NE(made.stdoutText.find("3 screens; the run ended with status 3"), std::string::npos) << made.stdoutText;
  const std::string index = ReadBinaryFile(s.board + "/index.html");
  EXPECT_EQ(Captions(index), (std::vector<std::string>{"1 &middot; the banner &middot; key x",
                                                       "2 &middot; at 8 wait_key &middot; key &lt;Enter&gt;",
                                                       "3 &middot; at 20 wait_key &middot; the run ended here (status 3)"}));
  EXPECT_NE(index.find("the fed keys are used up at the screen titled \"Second screen\""), std::string::npos);
  // Each screen is in the index and on a page of its own, as dump_html
  // draws it, its text escaped.
  EXPECT_NE(index.find("One &amp; &lt;two&gt;"), std::string::npos);
  // The title "Second screen" also occurs in the message about the used-up keys, so the order of
  // the screens is compared from the list onward.
  const std::string board = index.substr(index.find("<ol"));
  EXPECT_LT(board.find("One &amp;"), board.find("Second screen"));
  EXPECT_NE(ReadBinaryFile(s.board + "/0002.html").find("One &amp; &lt;two&gt;"), std::string::npos);
  EXPECT_NE(ReadBinaryFile(s.board + "/0003.html").find("Second screen"), std::string::npos);
  // Pages are numbered from 0001, the banner, so three screens end at 0003.
  EXPECT_FALSE(fs::exists(s.board + "/0004.html"));
}

TEST(MkinstStoryboard, TakesAnImageAnInstallAndTheDiskHoldingItAsItTakesTheSource) {
  Storyboard s;
  ASSERT_EQ(RunMkinst({"compile", "--quiet", s.script, "-o", s.dir.File("two.img")}).exitStatus, 0);
  fs::create_directories(s.dir.File("disk"));
  ASSERT_EQ(RunMkinst({"embed", s.dir.File("two.img"), "-o", s.dir.File("disk/INSTALL")}).exitStatus, 0);
  // The third key answers the wait at 20 as well, so this run goes through to the script's end.
  ASSERT_EQ(s.Make(s.script, {"--keys", "x<Enter><Esc>"}).exitStatus, 0);
  // Read before the loop, whose runs write over this same index.
  const std::string fromSource = ReadBinaryFile(s.board + "/index.html");
  for (const std::string input : {"two.img", "disk/INSTALL", "disk"}) {
    SCOPED_TRACE(input);
    RunResult made = s.Make(s.dir.File(input), {"--keys", "x<Enter><Esc>"});
    ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
    std::string index = ReadBinaryFile(s.board + "/index.html");
    // The same screens and captions; only the title names the input.
    EXPECT_EQ(Captions(index), Captions(fromSource));
    EXPECT_EQ(index.substr(index.find("<ol")), fromSource.substr(fromSource.find("<ol")));
  }
}

TEST(MkinstStoryboard, DropsThePagesOfAnEarlierLongerStoryboard) {
  Storyboard s;
  ASSERT_EQ(s.Make(s.script, {"--keys", "x<Enter>"}).exitStatus, 0);
  ASSERT_TRUE(fs::exists(s.board + "/0003.html"));
  // With one key less the run ends at the wait at 8. It has two screens, so the third page and
  // dump of the run before must go.
  ASSERT_EQ(s.Make(s.script, {"--keys", "x"}).exitStatus, 0);
  EXPECT_TRUE(fs::exists(s.board + "/0002.html"));
  EXPECT_FALSE(fs::exists(s.board + "/0003.html"));
  EXPECT_FALSE(fs::exists(s.board + "/0003.dump"));
  EXPECT_EQ(Captions(ReadBinaryFile(s.board + "/index.html")).size(), 2u);
  // A run the engine refuses leaves no index of the earlier one behind.
  EXPECT_EQ(s.Make(s.script, {"--no-such-option"}).exitStatus, 1);
  EXPECT_FALSE(fs::exists(s.board + "/index.html"));
  EXPECT_FALSE(fs::exists(s.board + "/0001.html"));
}

TEST(MkinstStoryboard, RefusesWhatItCannotRunAndWritesNothing) {
  Storyboard s;
  WriteBinaryFile(s.dir.File("bad.inst"), "no_such_instruction\n");
  struct Case {
    const char* what;
    // Whole command lines, since Make would add the input and the -o whose absence two rows are
    // about. Those two are usage errors with status 2; the others fail on what they were given and
    // end with 1.
    std::vector<std::string> args;
    int status;
  };
  const Case kCases[] = {
      {"no -o", {"storyboard", s.script}, 2},
      {"no input", {"storyboard", "-o", s.board}, 2},
      {"a script with errors", {"storyboard", s.dir.File("bad.inst"), "-o", s.board}, 1},
      {"a missing input", {"storyboard", s.dir.File("none.inst"), "-o", s.board}, 1},
      {"host options the engine refuses", {"storyboard", s.script, "-o", s.board, "--no-such-option"}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RunResult made = RunMkinst(c.args);
    EXPECT_EQ(made.exitStatus, c.status) << made.stderrText;
    // The rows share one board that starts out absent, so an index written by one row would fail
    // the rows after it too.
    EXPECT_FALSE(fs::exists(s.board + "/index.html"));
  }
}

}  // namespace
