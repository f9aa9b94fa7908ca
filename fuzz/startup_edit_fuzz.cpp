// Any bytes as a start-up file, edited with every kind of change (a line
// first and last, three patterns disabled with REM (the prefix and a blank), a PATH addition, a
// backup): the backup holds the original bytes, no temporary file is left,
// the new file is CR LF lines, and each of its lines between the added ones
// is the original line, at most with prefixes before it and the directory
// after it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/startup_edit.h"
#include "fuzz/harness.h"
#include "engine/program_start_end.h"
#include "platform/platform.h"
#include "tests/support/dos_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace fuzz_harness;



std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testing_support::DosLines;

const std::string kFirst = "REM FIRST";
const std::string kLast = "CALL C:\\TOOLS\\GO.BAT";

// The edited line is the original, after at most three prefixes (one per
// pattern) and perhaps cut at 255 characters, with at most the directory
// added behind it.
bool KeepsTheLine(std::string edited, const std::string& original) {
  for (int prefixes = 0; prefixes <= 3; ++prefixes) {
    const std::string kept = original.substr(0, std::min(original.size(), edited.size()));
    if (edited.rfind(kept, 0) == 0 &&
        (edited.size() == kept.size() || edited.find("C:\\TOOLS", kept.size()) != std::string::npos))
      return true;
    if (edited.rfind("REM ", 0) != 0) return false;
    edited.erase(0, 4);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::error_code ignored;
  fs::remove_all(Scratch() + "/c", ignored);
  fs::create_directories(Scratch() + "/c");
  std::ofstream(Scratch() + "/c/AUTOEXEC.BAT", std::ios::binary) << original;

  StartRun({"--drive", "C=" + Scratch() + "/c", "--keys", "<Esc><Esc>"});
  const std::vector<actions::EditItem> items = {
      {actions::EditStep::File, "C:\\AUTOEXEC.BAT"}, {actions::EditStep::Backup, "AUTOEXEC.OLD"},
      {actions::EditStep::Prefix, "REM"},            {actions::EditStep::Disable, "MOUSE"},
      {actions::EditStep::Disable, "SET"},           {actions::EditStep::Disable, "ECHO "},
      {actions::EditStep::PathAddition, "C:\\TOOLS"}, {actions::EditStep::AddFirst, kFirst},
      {actions::EditStep::AddLast, kLast},
  };
  try {
    if (actions::EditStartupFile(items) != actions::Outcome::Done) std::abort();
  } catch (const RunEnded&) {
    std::abort();  // nothing in a readable file may end the run
  }
  if (fs::exists(Scratch() + "/c/FMODTEMP.X2X")) std::abort();
  if (ReadAll(Scratch() + "/c/AUTOEXEC.OLD") != original) std::abort();

  const std::string edited = ReadAll(Scratch() + "/c/AUTOEXEC.BAT");
  std::vector<std::string> lines;
  for (size_t at = 0; at < edited.size();) {
    const size_t end = edited.find("\r\n", at);
    if (end == std::string::npos) std::abort();
    lines.push_back(edited.substr(at, end - at));
    at = end + 2;
  }
  const std::vector<std::string> before = DosLines(original);
  if (lines.size() != before.size() + 2 || lines.front() != kFirst || lines.back() != kLast) std::abort();
  for (size_t i = 0; i < before.size(); ++i)
    if (!KeepsTheLine(lines[i + 1], before[i])) std::abort();
  return 0;
}
