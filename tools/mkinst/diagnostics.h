// Errors and warnings found in a script source, each tied to its line,
// reported together like a compiler's: "FILE:LINE: message" for an error,
// "FILE:LINE: warning: message" for what compiles but cannot be meant.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace mkinst {

struct Diagnostic {
  int line = 0;  // 1-based source line
  std::string message;
  bool warning = false;
};

class Diagnostics {
 public:
  void Error(int line, std::string message) { entries_.push_back({line, std::move(message), false}); ++errors_; }
  void Warning(int line, std::string message) { entries_.push_back({line, std::move(message), true}); ++warnings_; }
  // Errors only: warnings never stop an image from being written (unless
  // the caller treats them as errors).
  bool Empty() const { return errors_ == 0; }
  size_t Count() const { return errors_; }
  size_t WarningCount() const { return warnings_; }
  // In line order; entries of one line keep the order in which they were found.
  std::vector<Diagnostic> Sorted() const {
    std::vector<Diagnostic> sorted = entries_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return sorted;
  }

 private:
  std::vector<Diagnostic> entries_;
  size_t errors_ = 0;
  size_t warnings_ = 0;
};

}  // namespace mkinst
