// 8.3 names: the form a host name takes, which host names are visible, volume
// labels, and wildcards matched the DOS way.
#include <gtest/gtest.h>

#include <utility>

#include "platform/dos/names.h"

namespace {

// Tables of names are run through the four functions of the DOS naming layer: shaping a typed
// name, judging a host name, shaping a volume label and matching a wildcard. Each test walks its
// own table and shares no state with the others, so a row can be added without touching anything
// else. The input is printed with a failure, since all rows of a table go through one expectation.
TEST(DosNames, NamesTakeTheir83Form) {
  // Parts that are too long are cut, not refused: "verylongname.text" keeps eight and three
  // characters and gives VERYLONG.TEX. An empty form means the name has none, as with a second
  // dot, nothing before the dot, a space or a wildcard.
  const std::pair<const char*, const char*> cases[] = {
      {"readme.txt", "README.TXT"},   {"verylongname.text", "VERYLONG.TEX"},
      {"ABC.DEFG", "ABC.DEF"},        {"file.", "FILE"},
      {"noext", "NOEXT"},             {"a.b.c", ""},
      {".txt", ""},                   {"my file", ""},
      {"x*", ""},                     {"what?.txt", ""},
      {"", ""},                       {"~$1-_!.@#", "~$1-_!.@#"},
  };
  for (const auto& [name, form] : cases) EXPECT_EQ(platform::DosNameForm(name), form) << name;
}

TEST(DosNames, OnlyHostNamesThatAreAlready83AreVisible) {
  // Letter case does not matter here, but length does: "A.TEXT" is refused, although DosNameForm
  // would cut such an extension to three characters.
  const std::pair<const char*, bool> cases[] = {
      {"README.TXT", true},        {"readme.txt", true},    {"ABCDEFGH.IJK", true},
      {"NOEXT", true},             {"verylongname.txt", false}, {"ABCDEFGHI", false},
      {"A.TEXT", false},           {".hidden", false},      {"a.b.c", false},
      {"file.", false},            {"My File.txt", false},  {".", false},
      {"..", false},
  };
  for (const auto& [name, fits] : cases) EXPECT_EQ(platform::FitsDosName(name), fits) << name;
}

TEST(DosNames, VolumeLabelsLongerThanEightGetADot) {
  // The dot goes in after the eighth character and nothing is lost: the eleven letters of
  // INSTALLDISK become INSTALLD.ISK. Exactly eight get no dot, and a space is kept, unlike in a
  // file name.
  const std::pair<const char*, const char*> cases[] = {
      {"INSTALLDISK", "INSTALLD.ISK"}, {"mydisk", "MYDISK"}, {"MY DISK", "MY DISK"},
      {"ABCDEFGH", "ABCDEFGH"},        {"ABCDEFGHI", "ABCDEFGH.I"}, {"", ""},
  };
  for (const auto& [label, form] : cases) EXPECT_EQ(platform::VolumeLabelForm(label), form) << label;
}

TEST(DosNames, WildcardsMatchTheDosWay) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // "*" alone does not cover an extension, while "*.*" also takes a name without one. A '?' may
  // stand for no character at the end of a part, so FILE?.EXE takes FILE.EXE but not FILE12.EXE.
  // What follows a '*' in the same part is not compared: A*B.TXT takes AXYZ.TXT.
  const Case cases[] = {
      {"*.*", "README.TXT", true},     {"*.*", "README", true},
      {"*", "README", true},           {"*", "README.TXT", false},
      {"*.", "README", true},          {"*.", "README.TXT", false},
      {"*.TXT", "README.TXT", true},   {"*.TXT", "README.DOC", false},
      {"R*.T*", "README.TXT", true},   {"A*B.TXT", "AXYZ.TXT", true},
      {"FILE?.EXE", "FILE.EXE", true}, {"FILE?.EXE", "FILE1.EXE", true},
      {"FILE?.EXE", "FILE12.EXE", false}, {"?.TXT", "AB.TXT", false},
      {"*.?", "A.B", true},            {"*.?", "A", true},
      {"*.?", "A.BC", false},          {"????????.???", "ABCDEFGH.IJK", true},
      {"readme.txt", "README.TXT", true}, {"README.TXT", "README.TX", false},
      {"*.*", "INSTALLD.ISK", true},   {"INSTALLD.*", "INSTALLD.ISK", true},
      {"", "README", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

}  // namespace
