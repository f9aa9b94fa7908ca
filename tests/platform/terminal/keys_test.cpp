// The key notation of --keys, --keys-file and --record: names and
// characters read as the DOS codes the program gets for them.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/host.h"

namespace {

TEST(KeyNotation, NamesAndCharactersGiveTheDosCodes) {
  struct Case {
    const char* text;
    std::vector<int> keys;
  } cases[] = {
      {"aZ9 ", {'a', 'Z', '9', ' '}},
      {"<Enter><esc><TAB><bs>", {13, 27, 9, 8}},
      {"<Up><Down><Left><Right>", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"<Home><End><Ins><Del><PgUp><PgDn>", {0, 71, 0, 79, 0, 82, 0, 83, 0, 73, 0, 81}},
      {"<F1><F4><F10><F11><F12>", {0, 59, 0, 62, 0, 68, 0, 133, 0, 134}},
      {"<lt><0x7f><0XfE>", {'<', 0x7F, 0xFE}},
      {"<C-c>", {platform::kFedCtrlC}},
      {"\xC3\xBC", {0x81}},  // ü is 81h in code page 437
  };
  for (const Case& c : cases) {
    std::deque<int> keys;
    EXPECT_EQ(platform::ParseKeyNotation(c.text, keys), "") << c.text;
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), c.keys) << c.text;
  }
  for (const char* bad : {"<Enter", "<F13>", "<0x1>", "\xE2\x82\xAC"}) {
    std::deque<int> keys;
    EXPECT_NE(platform::ParseKeyNotation(bad, keys), "") << bad;
  }
}

}  // namespace
