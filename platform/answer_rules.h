// Answer rules for unattended runs (--answer PATTERN=KEYS, --answers FILE):
// a rule answers a question by what the screen shows. Parsing a rule or a
// rule file, and finding the first rule whose pattern occurs in the screen's
// text. Plain functions of their arguments, so that the options, the key
// wait and the fuzz target share them.
//
// A rule is PATTERN=KEYS, split at the first '=' (a pattern holds none; the
// keys may). The pattern is plain text, matched in the screen's text (the
// 25 rows as the dump shows them, UTF-8, joined by LF) without regard to the
// case of ASCII letters; the keys are in the --keys notation. Neither may be
// empty. In a rule file, blank lines (nothing but blanks and tabs) and lines
// whose first character is '#' are skipped, and a CR before the LF is
// dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AnswerRule {
  std::string pattern;
  std::vector<int> keys;  // as ParseKeyNotation gives them
  std::string text;      // the rule as written, for the lines said at the end
  std::string origin;    // "--answer" or "FILE:LINE"
};

// Parses one rule. `origin` and the text name it in the error text
// ("FILE:3 'Continue': ..."); the origin is kept in the rule. Returns an error text (empty when the rule is sound).
std::string ParseAnswerRule(std::string_view text, std::string_view origin, AnswerRule& rule);

// Parses a rule file's contents, appending its rules in order; `path` names
// the file in the error texts ("PATH:LINE: ..."). Nothing is appended when
// a line is wrong.
std::string ParseAnswerRules(std::string_view contents, std::string_view path, std::vector<AnswerRule>& rules);

// Whether `pattern` occurs in `text`, ASCII letters compared without regard
// to case; an empty pattern occurs nowhere.
bool OccursFolded(std::string_view text, std::string_view pattern);

// The index of the first rule whose pattern occurs in `screenText`, or -1.
int MatchAnswerRule(const std::vector<AnswerRule>& rules, std::string_view screenText);

// The guard against a rule that keeps answering a screen its keys do not
// change (keys the question reads past, a question asked again and again):
// it counts the firings of one rule in a row on one unchanged screen.
class SpinGuard {
 public:
  // Firings in a row of one rule on one screen that end the run.
  static constexpr int kLimit = 10;
  // Rule `rule` fired at the screen `screen` (its cells and cursor, as
  // bytes). True when that is the kLimit-th firing in a row of the same
  // rule on the same screen; any other rule or any change starts anew.
  bool Fired(int rule, std::string_view screen);
  // No rule fired at a key wait: the count starts anew.
  void Reset();
  int Count() const { return count_; }

 private:
  int rule_ = -1;
  std::string screen_;
  int count_ = 0;
};

}  // namespace platform
