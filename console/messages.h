// The message table and the one dialog through which every failure is
// reported and the overwrite question is asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/counted_string.h"
#include "base/status_codes.h"

namespace console {

// The dialog's answers; 0 when the code was 0 and nothing was shown.
inline constexpr int16_t AnswerRetry = 227;
inline constexpr int16_t AnswerQuit = 228;
inline constexpr int16_t AnswerYes = 229;
inline constexpr int16_t AnswerNo = 230;

inline constexpr int kMessageCount = 79;

// The text of entry n (0..78): its characters up to the first FEh. Any other
// n is a range fault (run-time error 201).
base::Text80 GetMessage(int n);

// Shows the dialog for `code` (0..255; anything else is a range fault) with
// `subject` (its first 70 characters, in the title for the codes that name a
// file, program or disk label), waits for an accepted key and returns the
// answer. The screen beneath is restored. Code 0 returns 0 at once and
// draws nothing, so callers may pass any status unchecked. The
// not-enough-space dialog (221) shows `requiredBytes` in its upper right.
int16_t MessageDialog(int code, std::string_view subject, int32_t requiredBytes = 0);

// The dialog answered last, for what the end of a run says about where it
// stopped: nullptr when none was answered since ForgetLastDialog (the
// engine forgets at every instruction, so that a quit names the dialog of
// its own instruction only).
struct AnsweredDialog {
  int code = 0;
  std::string subject;
  int16_t answer = 0;
};
const AnsweredDialog* LastDialog();
void ForgetLastDialog();

}  // namespace console
