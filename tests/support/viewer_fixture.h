// Helpers for the viewer's tests: colours that are no default, their
// attributes, and documents of numbered lines.
#pragma once

#include <string>

#include "viewer/viewer_row.h"

namespace viewer_testing {

// White on blue text, black on cyan prompts: neither is a default.
inline const viewer::ViewerColours kColours{{15, 1}, {0, 3}};
constexpr int kTextAttr = 0x1F;
constexpr int kPromptAttr = 0x30;

// "Line 1" .. "Line N", each followed by `ending`.
inline std::string Numbered(int lines, const std::string& ending = "\r\n") {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + ending;
  return text;
}

// A screen row's text: `text` and blanks to column 80.
inline std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

}  // namespace viewer_testing
