// The answer rules at a key wait, in this process: a rule's keys are read
// as fed keys, no rule leaves the wait to the backend (headless: status 3),
// and the spin guard ends a rule that answers an unchanged screen, naming
// the rule and the row its pattern is in, blank rows too.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/platform.h"

namespace {

TEST(AnswerFeed, TheFirstMatchingRuleFeedsItsKeysWhenTheFedKeysAreUsedUp) {
  ASSERT_EQ(platform::StartHostForTest({"--keys", "a", "--answer", "Other=x", "--answer", "Question=<Up>q"}), "");
  platform::WriteText("Question?");
  EXPECT_EQ(platform::ReadKey(), 'a') << "fed keys first";
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), platform::kScanUp);
  EXPECT_EQ(platform::ReadKey(), 'q');
}

TEST(AnswerFeedDeathTest, NoMatchingRuleEndsAHeadlessRunWithStatusThree) {
  EXPECT_EXIT(
      {
        if (!platform::StartHostForTest({"--answer", "Elsewhere=x"}).empty()) std::_Exit(99);
        platform::WriteText("Question?");
        platform::ReadKey();
      },
      ::testing::ExitedWithCode(3), "the fed keys are used up and no answer rule matches");
}

struct SpinCase {
  const char* what;
  const char* rule;
  const char* shown;  // what the screen's third row holds
  const char* said;
};

const SpinCase kSpins[] = {
    {"the row of the pattern", "Question=<F9>", "  Question? (Y/N)",
     "answer rule --answer 'Question=<F9>' fired 10 times in a row.*its pattern is in row 3: \"Question\\? \\(Y/N\\)\""},
    {"a pattern of blanks in a blank row", "   =<F9>", "", "its pattern is in row 1: \"\""},
};

TEST(AnswerFeedDeathTest, TheSpinGuardNamesTheRuleAndTheRow) {
  for (const SpinCase& c : kSpins) {
    EXPECT_EXIT(
        {
          if (!platform::StartHostForTest({"--answer", c.rule}).empty()) std::_Exit(99);
          platform::GotoXY(1, 3);
          platform::WriteText(c.shown);
          for (;;) platform::ReadKey();
        },
        ::testing::ExitedWithCode(3), c.said)
        << c.what;
  }
}

}  // namespace
