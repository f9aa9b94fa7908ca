/*
 * Moves scripts and images between memory and files and runs the mkinst program on them.
 * CompileScript() writes a source, runs the compiler and loads the image it left; DumpImage() goes
 * the other way, from image bytes to a file to the dump's output. FitButtons() stands apart and
 * only adjusts numbers for the random menu generators.
 */
#include "tests/support/mkinst_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

std::string ReadBinaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBinaryFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string ImageText(const format::image::Bytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool ImageFromText(const std::string& text, format::image::Bytes& bytes) {
  // Any other size is refused and leaves `bytes` untouched.
  if (text.size() != bytes.size()) return false;
  std::copy(text.begin(), text.end(), reinterpret_cast<char*>(bytes.data()));
  return true;
}

RunResult RunMkinst(const std::vector<std::string>& args) { return RunProgram(MKINST_BINARY, args); }

RunResult RunMkinstWithTmpdir(const std::string& tmpdir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"TMPDIR=" + tmpdir, MKINST_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/env", all);
}

RunResult RunMkinstIntoFullDevice(const std::vector<std::string>& args) {
  // With sh -c the next argument becomes $0 and the rest "$@", so the arguments reach mkinst
  // unparsed by the shell, and exec makes the exit status mkinst's own.
  std::vector<std::string> all = {"-c", "exec \"$0\" \"$@\" > /dev/full", MKINST_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", all);
}

void FitButtons(int (&place)[5], int items, bool columnLayout) {
  int& start = place[columnLayout ? 1 : 0];
  int& size = place[columnLayout ? 3 : 2];
  int& gap = place[4];
  // With start 100, size 60, gap 20 and three items the last button stands at 260; halving gives
  // start 50 (210), size 30 (150), start 25 (125), and the loop stops. For non-negative values and
  // at least one item it must end, since all three can shrink to 0.
  while (start + (items - 1) * (size + gap) > 127) {
    int& largest = start >= size && start >= gap ? start : size >= gap ? size : gap;
    largest /= 2;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

CompileResult CompileScript(const ScratchDir& dir, const std::string& source, const std::string& scriptName) {
  std::string script = dir.File(scriptName);
  std::string output = dir.File(scriptName + ".img");
  std::error_code ignored;
  // A leftover image would otherwise make a failed compile look as if it had written one.
  std::filesystem::remove(output, ignored);
  WriteBinaryFile(script, source);
  RunResult run = RunMkinst({"compile", script, "-o", output});
  CompileResult result;
  result.exitStatus = run.exitStatus;
  result.errors = run.stderrText;
  result.wroteImage = std::filesystem::exists(output);
  if (result.wroteImage) ImageFromText(ReadBinaryFile(output), result.image);
  return result;
}

RunResult DumpImage(const ScratchDir& dir, const format::image::Bytes& bytes, const std::string& imageName) {
  std::string path = dir.File(imageName);
  WriteBinaryFile(path, ImageText(bytes));
  return RunMkinst({"dump", path});
}

}  // namespace testing_support
