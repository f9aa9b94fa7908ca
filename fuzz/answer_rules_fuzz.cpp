// Any bytes as a rule file, then (after the first NUL byte) as the screen's
// text: the rule file's parse must give sound rules or an error that names
// the file and appends nothing, and the match must find exactly the first
// rule whose pattern a plain lower-cased search finds in the text. The spin
// guard fed the rules' matches in turn ends exactly at its limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "platform/answer_rules.h"
#include "platform/host.h"

namespace {

bool NaiveOccurs(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return false;
  return base::LowerCase(text).find(base::LowerCase(pattern)) != std::string::npos;
}

void CheckRules(const std::vector<platform::AnswerRule>& rules, size_t lines) {
  if (rules.size() > lines) std::abort();
  for (const platform::AnswerRule& rule : rules) {
    if (rule.pattern.empty() || rule.pattern.find('=') != std::string::npos || rule.keys.empty()) std::abort();
    if (rule.text.substr(0, rule.pattern.size() + 1) != rule.pattern + "=") std::abort();
    if (rule.origin.rfind("rules.txt:", 0) != 0) std::abort();
    for (int key : rule.keys)
      if (key > 255 || (key < 0 && key != platform::kFedCtrlC && key != platform::kFedClear)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const std::string_view file = bytes.substr(0, split);
  const std::string_view screen = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

  std::vector<platform::AnswerRule> rules(1);  // one rule given before the file
  rules[0].pattern = "x";
  const std::string error = platform::ParseAnswerRules(file, "rules.txt", rules);
  if (!error.empty()) {
    if (rules.size() != 1 || error.rfind("rules.txt:", 0) != 0) std::abort();
    return 0;
  }
  rules.erase(rules.begin());
  CheckRules(rules, static_cast<size_t>(std::count(file.begin(), file.end(), '\n')) + 1);

  const int match = platform::MatchAnswerRule(rules, screen);
  for (int i = 0; i < static_cast<int>(rules.size()); ++i) {
    const bool occurs = NaiveOccurs(screen, rules[static_cast<size_t>(i)].pattern);
    if (occurs != platform::OccursFolded(screen, rules[static_cast<size_t>(i)].pattern)) std::abort();
    if (i < match && occurs) std::abort();
    if (i == match && !occurs) std::abort();
  }
  if (match < -1 || match >= static_cast<int>(rules.size())) std::abort();

  // The same rule on the same screen ends at the limit, not before.
  platform::SpinGuard guard;
  for (int i = 1; i <= platform::SpinGuard::kLimit; ++i)
    if (guard.Fired(match, screen) != (i == platform::SpinGuard::kLimit)) std::abort();
  if (guard.Fired(match + 1, screen)) std::abort();
  return 0;
}
