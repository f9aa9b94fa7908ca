// Errors found in a script source, each tied to its line, reported together
// like a compiler's: "FILE:LINE: message".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace mkinst {

struct Diagnostic {
  int line = 0;  // 1-based source line
  std::string message;
};

class Diagnostics {
 public:
  void Error(int line, std::string message) { errors_.push_back({line, std::move(message)}); }
  bool Empty() const { return errors_.empty(); }
  size_t Count() const { return errors_.size(); }
  // In line order; errors of one line keep the order in which they were found.
  std::vector<Diagnostic> Sorted() const {
    std::vector<Diagnostic> sorted = errors_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return sorted;
  }

 private:
  std::vector<Diagnostic> errors_;
};

}  // namespace mkinst
