// A command in one option value split into words as a POSIX shell splits
// them, with nothing expanded.
#include "platform/shell_words.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  // Ends up as the gtest parameter name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* text;
  std::vector<std::string> words;
};

const SplitCase kSplits[] = {
    {"OneWord", "dosbox", {"dosbox"}},
    {"BlanksBetweenAndAround", "  dosbox \t -conf\nx.conf ", {"dosbox", "-conf", "x.conf"}},
    {"SingleQuotesKeepEverything", "dosbox -conf 'my \"dos\" $HOME \\.conf'", {"dosbox", "-conf", "my \"dos\" $HOME \\.conf"}},
    {"DoubleQuotesKeepBlanksAndDollars", "dosbox \"a b $HOME\"", {"dosbox", "a b $HOME"}},
    {"BackslashInDoubleQuotesQuotesOnlyItsFive", "x \"\\\" \\$ \\\\ \\a\"", {"x", "\" $ \\ \\a"}},
    {"BackslashOutsideQuotesQuotesTheNext", "my\\ dosbox \\'x", {"my dosbox", "'x"}},
    {"QuotesJoinTheirWord", "a'b c'\"d e\"f", {"ab cd ef"}},
    {"AnEmptyQuotedWordIsAWord", "dosbox '' x", {"dosbox", "", "x"}},
    {"BackslashNewlineIsDropped", "dos\\\nbox", {"dosbox"}},
    {"NothingIsExpanded", "~/dosbox $X *.conf `id`", {"~/dosbox", "$X", "*.conf", "`id`"}},
};

class ShellWordsSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ShellWordsSplitTest, GivesTheWords) {
  std::vector<std::string> words;
  // An empty return value means success; the words come back through the second argument.
  EXPECT_EQ(platform::SplitShellWords(GetParam().text, words), "");
  EXPECT_EQ(words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Commands, ShellWordsSplitTest, ::testing::ValuesIn(kSplits),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ShellWordsTest, ATextThatIsNoCommandIsRefusedWithItsReason) {
  // In the third text the backslash quotes the second double quote, so nothing closes the first.
  // Blanks alone count as no program, just like an empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"dosbox 'open", "unmatched '"},
      {"dosbox \"open", "unmatched \""},
      {"dosbox \"\\\"", "unmatched \""},
      {"dosbox \\", "backslash at the end"},
      {"", "no program"},
      {" \t\n", "no program"},
  };
  for (const auto& [text, reason] : cases) {
    std::vector<std::string> words;
    // Only a part of the message is matched, so its wording around the reason may change.
    EXPECT_NE(platform::SplitShellWords(text, words).find(reason), std::string::npos) << text;
  }
}

}  // namespace
