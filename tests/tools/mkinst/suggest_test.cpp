// mkinst compile's suggestions for mistyped words: the instruction or
// colour that was meant, and the quotes a text or file name wants.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/mkinst_support.h"

namespace {

using testing_support::CompileScript;
using testing_support::ScratchDir;

struct SuggestionCase {
  const char* what;
  std::string source;
  const char* message;
};

// Names the case in gtest's output instead of dumping the struct.
std::ostream& operator<<(std::ostream& out, const SuggestionCase& c) { return out << c.what; }

class MkinstSuggestion : public testing::TestWithParam<SuggestionCase> {};

// A suggestion does not mend the script: the compile still fails and writes no image.
TEST_P(MkinstSuggestion, NamesWhatWasMeant) {
  const SuggestionCase& c = GetParam();
  ScratchDir dir("mkinst-suggest");
  auto result = CompileScript(dir, c.source);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(result.wroteImage);
  // Path, line and message are sought as one string, so the message must start right behind the
  // line number.
  EXPECT_NE(result.errors.find(dir.File("script.inst") + ":1: " + c.message), std::string::npos) << result.errors;
}

// The newline after 'frobnicate' is part of the check: it shows that no suggestion follows when no
// instruction is near. An unknown colour with no near match gets the list of colours instead. In
// "status Ready" the word stands where a colour could, yet with no quoted text behind it, it is
// taken for the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MkinstSuggestion,
    testing::Values(
        SuggestionCase{"swapped letters", "titel white blue \"x\"\n", "unknown instruction 'titel' (did you mean 'title'?)"},
        SuggestionCase{"one letter missing", "wait_ky ENTER\n", "unknown instruction 'wait_ky' (did you mean 'wait_key'?)"},
        SuggestionCase{"nothing near", "frobnicate\n", "unknown instruction 'frobnicate'\n"},
        SuggestionCase{"colour", "desktop lightgrey bleu \"x\"\n", "unknown colour 'bleu' (did you mean 'blue'?)"},
        SuggestionCase{"colour nothing near", "desktop lightgrey purple \"x\"\n",
                       "unknown colour 'purple' (black, blue,"},
        SuggestionCase{"text without quotes", "title white cyan Welcome\n",
                       "title wants its text in double quotes (\"Welcome\"): title fg bg \"text\""},
        SuggestionCase{"file name without quotes", "open_log INSTALL.LOG\n",
                       "open_log wants its file in double quotes (\"INSTALL.LOG\"): open_log \"file\""},
        SuggestionCase{"text in a colour's place", "status Ready\n",
                       "status wants its text in double quotes (\"Ready\")"}),
    [](const testing::TestParamInfo<SuggestionCase>& param) {
      // The index goes in beside the words, as gtest needs a distinct name for each case.
      return testing_support::CaseName(param.index, param.param.what);
    });

// A misspelt colour before the text is reported as the colour, not as a
// text without quotes.
TEST(MkinstSuggestion, AMisspeltColourIsNotTakenForAText) {
  // Here a quoted text does follow, so 'whte' can only be a colour. As a plain TEST this runs
  // under MkinstSuggestion, while the cases above run under Cases/MkinstSuggestion; a filter for
  // one does not pick the other.
  ScratchDir dir("mkinst-suggest-colour");
  auto result = CompileScript(dir, "write 1 1 whte blue \"x\"\n");
  EXPECT_NE(result.errors.find("unknown colour 'whte' (did you mean 'white'?)"), std::string::npos) << result.errors;
  EXPECT_EQ(result.errors.find("double quotes"), std::string::npos) << result.errors;
}

}  // namespace
