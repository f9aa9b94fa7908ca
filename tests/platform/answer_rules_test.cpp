// Answer rules: one rule parsed (sound ones and every kind of wrong one),
// a rule file with its comments, blank lines and line ends, the match in
// the screen's text without regard to case, and the spin guard's count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/answer_rules.h"
#include "platform/host.h"

namespace {

using platform::AnswerRule;

// The keys are ints rather than characters because one named key may stand for more than one
// value, or for a special code from the platform.
struct SoundRule {
  const char* what;
  const char* text;
  const char* pattern;
  std::vector<int> keys;
};

// The text is split at the first '=', so "Options=A=B" has the pattern "Options" and three keys.
// An extended key becomes two values as a key read delivers them: <Down> is 0 and then scan code
// 80, while <Enter> is the single 13.
const SoundRule kSoundRules[] = {
    {"plain keys", "Continue=Y", "Continue", {'Y'}},
    {"named keys", "Installation type=<Down><Enter>", "Installation type", {0, 80, 13}},
    {"Clear before the text typed", "Destination=<Clear>C:\\X<Enter>", "Destination",
     {platform::kFedClear, 'C', ':', '\\', 'X', 13}},
    {"the keys may hold '='", "Options=A=B", "Options", {'A', '=', 'B'}},
    {"blanks belong to the pattern and the keys", " Press any key = ", " Press any key ", {' '}},
    {"Ctrl-C as an answer", "Abort?=<C-c>", "Abort?", {platform::kFedCtrlC}},
};

// The rule also keeps its whole text and the origin passed in by the caller, so that later
// messages can name it as the user wrote it.
TEST(AnswerRule, SoundRulesKeepPatternKeysAndOrigin) {
  for (const SoundRule& c : kSoundRules) {
    AnswerRule rule;
    EXPECT_EQ(platform::ParseAnswerRule(c.text, "--answer", rule), "") << c.what;
    EXPECT_EQ(rule.pattern, c.pattern) << c.what;
    EXPECT_EQ(rule.keys, c.keys) << c.what;
    EXPECT_EQ(rule.text, c.text) << c.what;
    EXPECT_EQ(rule.origin, "--answer") << c.what;
  }
}

struct WrongRule {
  const char* what;
  const char* text;
  const char* error;
};

// A message is the origin, the rule in quotes and then the reason, compared in full. The missing
// '=' is tested before the empty pattern, so an empty text gets the first message. Key names are
// shown in lower case: <Jump> is reported as <jump>.
const WrongRule kWrongRules[] = {
    {"no '='", "Continue", "--answer 'Continue': a rule is PATTERN=KEYS, and this one has no '='"},
    {"an empty pattern", "=Y", "--answer '=Y': the rule's pattern is empty (it would match every screen)"},
    {"empty keys", "Continue=", "--answer 'Continue=': the rule has no keys after '='"},
    {"an unknown key name", "Continue=<Jump>", "--answer 'Continue=<Jump>': unknown key name <jump> in the rule's keys"},
    {"an unclosed name", "Continue=<Enter",
     "--answer 'Continue=<Enter': an unclosed '<' in the rule's keys (write <lt> for the character <)"},
    {"nothing at all", "", "--answer '': a rule is PATTERN=KEYS, and this one has no '='"},
};

// A caller may pass a rule that already holds something, so a failed parse must not have
// overwritten its pattern before the error was found.
TEST(AnswerRule, WrongRulesAreNamedAndLeaveTheRuleAsItWas) {
  for (const WrongRule& c : kWrongRules) {
    AnswerRule rule;
    rule.pattern = "kept";
    EXPECT_EQ(platform::ParseAnswerRule(c.text, "--answer", rule), c.error) << c.what;
    EXPECT_EQ(rule.pattern, "kept") << c.what;
  }
}

TEST(AnswerRules, AFileSkipsCommentsAndBlankLinesAndNamesEachRuleByItsLine) {
  // One rule is there beforehand, to show that the file's rules are appended behind it; they are
  // therefore checked at indices 1 and 2.
  std::vector<AnswerRule> rules(1);
  const std::string file =
      "# answers for the demo\n"
      "\n"
      "File already exists:=Y\r\n"
      "   \t\n"
      "#Continue=N\n"
      "Destination=<Clear>C:\\GAME<Enter>";  // no line end at the end
  ASSERT_EQ(platform::ParseAnswerRules(file, "a.txt", rules), "");
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[1].pattern, "File already exists:");
  EXPECT_EQ(rules[1].keys, std::vector<int>{'Y'}) << "the CR before the LF is no key";
  EXPECT_EQ(rules[1].origin, "a.txt:3");
  EXPECT_EQ(rules[2].pattern, "Destination");
  EXPECT_EQ(rules[2].origin, "a.txt:6");
}

struct WrongFile {
  const char* what;
  const char* contents;
  const char* error;
};

const WrongFile kWrongFiles[] = {
    {"the third line has no '='", "A=Y\n# note\nContinue\nB=N\n",
     "a.txt:3 'Continue': a rule is PATTERN=KEYS, and this one has no '='"},
    {"an empty pattern after good lines", "A=Y\nB=N\n=<Enter>\n",
     "a.txt:3 '=<Enter>': the rule's pattern is empty (it would match every screen)"},
    {"a comment only when '#' comes first", "  # note\n", "a.txt:1 '  # note': a rule is PATTERN=KEYS, and this one has no '='"},
    {"keys that do not parse", "A=<F13>\n", "a.txt:1 'A=<F13>': unknown key name <f13> in the rule's keys"},
};

// The list is all or nothing. In the second row two sound rules come before the wrong one, yet the
// size stays at the 2 it began with, so the caller never holds half a file.
TEST(AnswerRules, AWrongLineIsNamedAndNoRuleOfTheFileIsAdded) {
  for (const WrongFile& c : kWrongFiles) {
    std::vector<AnswerRule> rules(2);
    EXPECT_EQ(platform::ParseAnswerRules(c.contents, "a.txt", rules), c.error) << c.what;
    EXPECT_EQ(rules.size(), 2u) << c.what;
  }
}

// The expected match is an index into patterns, or -1 when none occurs.
struct MatchCase {
  const char* what;
  std::vector<const char*> patterns;
  const char* screen;
  int match;
};

// Rule order decides, not the place on the screen: "Minimal" wins in the first row although
// "Installation" stands above it. In the last row the match begins at the second glyph, three
// bytes in, after the attempt at the first glyph has failed.
const MatchCase kMatches[] = {
    {"the first rule that occurs wins", {"Minimal", "Installation", "type"}, "Installation type\nMinimal", 0},
    {"later rules when earlier ones do not occur", {"Missing", "type"}, "Installation type", 1},
    {"case aside", {"ALREADY EXISTS"}, "File already exists:", 0},
    {"no rule occurs", {"Destination"}, "Source\nWhere are the files?", -1},
    {"a pattern longer than the screen", {"a much longer pattern than this"}, "short", -1},
    {"the rows are joined by line ends", {"end of row one\nstart"}, "end of row one\nstart of row two", 0},
    {"not across rows without the line end", {"oneTwo"}, "one\nTwo", -1},
    {"glyphs beyond ASCII compare as bytes", {"\xE2\x96\x92 Note"}, "\xE2\x96\x92\xE2\x96\x92 Note", 0},
};

TEST(AnswerRules, TheFirstRuleWhosePatternOccursIsTheMatch) {
  for (const MatchCase& c : kMatches) {
    std::vector<AnswerRule> rules;
    // The fields are pattern, keys, text and origin, in that order; the match depends on the
    // pattern alone.
    for (const char* pattern : c.patterns) rules.push_back({pattern, {'Y'}, std::string(pattern) + "=Y", "t"});
    EXPECT_EQ(platform::MatchAnswerRule(rules, c.screen), c.match) << c.what;
  }
}

// An ordinary substring search finds an empty string everywhere. Here it must find none, or such a
// rule would fire on every screen, even an empty one.
TEST(AnswerRules, AnEmptyPatternOccursNowhere) {
  EXPECT_FALSE(platform::OccursFolded("anything", ""));
  EXPECT_FALSE(platform::OccursFolded("", ""));
}

// The firing that reaches the limit is the one that returns true: with a limit of 10, nine calls
// return false and the tenth true.
TEST(SpinGuard, EndsAtTheLimitOfFiringsInARowOnOneScreen) {
  platform::SpinGuard guard;
  for (int i = 1; i < platform::SpinGuard::kLimit; ++i) ASSERT_FALSE(guard.Fired(2, "screen")) << i;
  EXPECT_TRUE(guard.Fired(2, "screen"));
}

struct SpinBreak {
  const char* what;
  int rule;
  const char* screen;
};

// Each row changes just one of the two things the guard compares, starting from rule 2 on
// "screen".
const SpinBreak kBreaks[] = {
    {"another rule fires", 3, "screen"},
    {"the screen changed", 2, "screen changed"},
};

// The guard is first brought to one firing below the limit, so a count that wrongly went on would
// return true at the next call. The new count is 1, not 0, because the firing that breaks the row
// is itself the first of the next.
TEST(SpinGuard, AnotherRuleOrAChangedScreenStartsTheCountAnew) {
  for (const SpinBreak& c : kBreaks) {
    platform::SpinGuard guard;
    for (int i = 1; i < platform::SpinGuard::kLimit; ++i) guard.Fired(2, "screen");
    EXPECT_FALSE(guard.Fired(c.rule, c.screen)) << c.what;
    EXPECT_EQ(guard.Count(), 1) << c.what;
  }
  platform::SpinGuard guard;
  for (int i = 1; i < platform::SpinGuard::kLimit; ++i) guard.Fired(2, "screen");
  // After the reset even the same rule on the same screen starts afresh; without it this call
  // would be the one that reaches the limit.
  guard.Reset();
  EXPECT_FALSE(guard.Fired(2, "screen")) << "a key wait where no rule fired";
}

}  // namespace
