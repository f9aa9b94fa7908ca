// The lines of a text file as DOS reads them, worked out on their own (not
// with the program's reader, which the tests check against it): a line
// ends at CR, CR LF or LF, Ctrl-Z ends the file, 255 characters are kept.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> DosLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string current;
  bool open = false;
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current.substr(0, 255));
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    current.push_back(c);
    open = true;
  }
  if (open) lines.push_back(current.substr(0, 255));
  return lines;
}

}  // namespace testing_support
