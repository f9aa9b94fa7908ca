// Runs build/INSTALL (or mkinst) as a child process, headless, and reads
// back its screen dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Dump {
  std::vector<std::string> rows;        // 25 rows, UTF-8
  std::vector<std::string> attributes;  // 25 rows of 160 hex digits
  int cursorColumn = 0;
  int cursorRow = 0;
  bool cursorShown = false;
  uint64_t sleptMs = 0;
  int exitStatus = -1;
  bool valid = false;

  // Attribute byte of the cell at 1-based (column, row).
  int Attribute(int column, int row) const;
  // `length` glyphs of row `row` from `column` on (1-based), as UTF-8.
  std::string Text(int column, int row, int length) const;
};

bool ParseDump(const std::string& text, Dump& dump);

struct RunResult {
  int exitStatus = -1;
  std::string stdoutText;
  std::string stderrText;
  Dump dump;  // valid when the run wrote one
};

// Runs `program` with `args`, no standard input, and waits. When
// `withDump` is set, adds --dump to a scratch file and parses it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     bool withDump = false);
// RunProgram(INSTALL, {"--headless", args...}, true).
RunResult RunInstall(const std::vector<std::string>& args);

// A fresh empty directory under the system's temporary directory.
std::string MakeScratchDir(const std::string& tag);

}  // namespace testing_support
