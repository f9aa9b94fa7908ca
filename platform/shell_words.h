// A command given as one host option value ("dosbox -conf 'my dos.conf'")
// into its words as a POSIX shell splits them, with no expansion of any
// kind: blanks (space, tab, newline) between words, '...' taken as it
// stands, "..." with a backslash quoting only $ ` " \ and a newline, a
// backslash outside quotes quoting the next character (a backslash and a
// newline are dropped). The words are then handed to the host directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Returns why the text is not a command (an open quote, a backslash at
// its end, no word at all), or empty.
std::string SplitShellWords(std::string_view text, std::vector<std::string>& words);

}  // namespace platform
