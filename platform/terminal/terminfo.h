// What the terminal backend learns from the running terminal's terminfo
// entry ($TERM). Kept apart so that <term.h>, whose macros collide with
// ordinary names, is included in one file only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/key_decode.h"
#include "platform/terminal/screen_writer.h"

namespace platform {

struct TerminalFacts {
  TerminalTraits traits;
  std::string bellBytes = "\a";
  std::string autowrapOff = "\033[?7l";
  std::string autowrapOn = "\033[?7h";
  std::vector<std::pair<std::string, DosKey>> keys;  // the entry's key strings
  int entryRows = 0;  // the entry's size, 0 when unknown
  int entryColumns = 0;
};

// Reads the entry for the terminal on `fd`. A name terminfo does not know
// gets the ANSI defaults above; false (with a reason) when the terminal
// cannot show the screen at all (no TERM, a dumb terminal, no cursor
// addressing).
bool ReadTerminalFacts(int fd, TerminalFacts& facts, std::string& reason);

}  // namespace platform
