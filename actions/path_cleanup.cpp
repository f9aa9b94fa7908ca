// The clean-ups of the texts that name files: doubled backslashes and blanks.
#include "actions/path_cleanup.h"

#include <algorithm>

namespace actions {

std::string CollapseBackslashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char ch : path)
    if (ch != '\\' || out.empty() || out.back() != '\\') out.push_back(ch);
  return out;
}

std::string StripBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char ch) { return ch != ' '; });
  return out;
}

}  // namespace actions
