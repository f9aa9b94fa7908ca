// Answer rules: their parse and their match (see answer_rules.h).
#include "platform/answer_rules.h"

#include <algorithm>
#include <deque>

#include "base/ascii.h"
#include "platform/host.h"

namespace platform {
namespace {

// Turns rule text into AnswerRule values, finds the rule that fits a screen and counts repeated
// firings. A rule file is cut into lines, each parsed like a single rule; errors come back as
// text, with empty meaning success. Matching keeps no state; only SpinGuard remembers anything
// between key waits.
bool Blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// "FILE:3 'Continue': why".
std::string Named(std::string_view origin, std::string_view text, std::string_view why) {
  std::string named(origin);
  named.append(" '").append(text).append("': ").append(why);
  return named;
}

}  // namespace

std::string ParseAnswerRule(std::string_view text, std::string_view origin, AnswerRule& rule) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) return Named(origin, text, "a rule is PATTERN=KEYS, and this one has no '='");
  if (eq == 0) return Named(origin, text, "the rule's pattern is empty (it would match every screen)");
  if (eq + 1 == text.size()) return Named(origin, text, "the rule has no keys after '='");
  AnswerRule parsed;
  std::deque<int> keys;
  // The notation is parsed into a deque and copied to the rule's vector afterwards.
  if (std::string error = ParseKeyNotation(text.substr(eq + 1), keys, "the rule's keys"); !error.empty())
    return Named(origin, text, error);
  parsed.keys.assign(keys.begin(), keys.end());
  parsed.pattern.assign(text.substr(0, eq));
  parsed.text.assign(text);
  parsed.origin.assign(origin);
  // Assigned only here, so a failed parse leaves the caller's rule untouched.
  rule = std::move(parsed);
  return {};
}

std::string ParseAnswerRules(std::string_view contents, std::string_view path, std::vector<AnswerRule>& rules) {
  const size_t given = rules.size();
  size_t lineNumber = 0;
  while (!contents.empty()) {
    const size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    ++lineNumber;
    // Must come before the blank test, which does not count CR as blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank is true for an empty line, so front() is not reached without a character. An indented
    // '#' does not make a comment.
    if (Blank(line) || line.front() == '#') continue;
    std::string origin(path);
    origin.append(":").append(std::to_string(lineNumber));
    rules.emplace_back();
    if (std::string error = ParseAnswerRule(line, origin, rules.back()); !error.empty()) {
      // Drops the half-made rule and those added from earlier lines, but keeps what the caller
      // already had.
      rules.resize(given);
      return error;
    }
  }
  return {};
}

bool OccursFolded(std::string_view text, std::string_view pattern) {
  // std::search would report an empty pattern as found at the start of any text.
  if (pattern.empty() || pattern.size() > text.size()) return false;
  const auto same = [](char a, char b) { return base::LowerChar(a) == base::LowerChar(b); };
  return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), same) != text.end();
}

int MatchAnswerRule(const std::vector<AnswerRule>& rules, std::string_view screenText) {
  // List order decides, so a narrow pattern must stand before a wider one that also matches its
  // screen.
  for (size_t i = 0; i < rules.size(); ++i)
    if (OccursFolded(screenText, rules[i].pattern)) return static_cast<int>(i);
  return -1;
}

bool SpinGuard::Fired(int rule, std::string_view screen) {
  if (rule != rule_ || screen != screen_) {
    rule_ = rule;
    screen_.assign(screen);
    count_ = 0;
  }
  // A new pair starts at 1, and the tenth firing returns true. FeedAnswerRule asks before it
  // feeds, so the keys go out nine times.
  return ++count_ >= kLimit;
}

void SpinGuard::Reset() {
  // No rule has index -1, so the next firing starts a new count even on the same screen.
  rule_ = -1;
  screen_.clear();
  count_ = 0;
}

}  // namespace platform
