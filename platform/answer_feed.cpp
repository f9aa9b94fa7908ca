// The answer rules at a key wait: the program waits for a key, no fed key
// is left, and the first rule whose pattern the screen shows feeds its keys
// as if they had been given with --keys (so --record and --trace see them
// as read keys). The spin guard ends a run whose rule keeps answering a
// screen that its keys do not change.
#include <string>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform {
namespace {

SpinGuard gSpin;

// What tells one screen from another for the guard: every cell with its
// attribute, and the cursor.
std::string ScreenState() {
  const ConsoleState& console = Console();
  std::string state(console.cells.begin(), console.cells.end());
  state += static_cast<char>(console.cursorX);
  state += static_cast<char>(console.cursorY);
  state += static_cast<char>(console.shapeStart);
  return state;
}

// The row where the rule's pattern shows, without its outer blanks.
std::string RowShowing(const std::string& pattern, int& rowNumber) {
  const std::vector<std::string> rows = ScreenRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!OccursFolded(rows[i], pattern)) continue;
    rowNumber = static_cast<int>(i) + 1;
    const size_t first = rows[i].find_first_not_of(' ');
    if (first == std::string::npos) return {};  // a pattern of blanks in a blank row
    return rows[i].substr(first, rows[i].find_last_not_of(' ') - first + 1);
  }
  rowNumber = 0;
  return {};
}

[[noreturn]] void EndSpinning(const AnswerRule& rule) {
  SayAtEnd("INSTALL: the answer rule " + rule.origin + " '" + rule.text + "' fired " +
           std::to_string(SpinGuard::kLimit) + " times in a row on a screen its keys do not change, " +
           ScreenPlace() + "; ending with status 3");
  int row = 0;
  const std::string shown = RowShowing(rule.pattern, row);
  if (row > 0) SayAtEnd("INSTALL: its pattern is in row " + std::to_string(row) + ": \"" + shown + "\"");
  EndRun(EndKind::KeysUsedUp, 3);
}

}  // namespace

void ResetAnswerFeed() { gSpin.Reset(); }

bool FeedAnswerRule() {
  HostOptions& host = Host();
  if (host.answers.empty()) return false;
  const int index = MatchAnswerRule(host.answers, ScreenText());
  if (index < 0) {
    gSpin.Reset();
    return false;
  }
  const AnswerRule& rule = host.answers[static_cast<size_t>(index)];
  if (gSpin.Fired(index, ScreenState())) EndSpinning(rule);
  for (int key : rule.keys) host.fedKeys.push_back(key);
  TraceAppend("answer " + rule.origin + " '" + rule.text + "'");
  return true;
}

}  // namespace platform
