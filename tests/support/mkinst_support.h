// Helpers for the mkinst tests: running mkinst on scripts and images held
// in scratch files, and generating valid scripts and images at random.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "format/image.h"
#include "tests/support/run_install.h"


namespace testing_support {

std::string ReadBinaryFile(const std::string& path);
void WriteBinaryFile(const std::string& path, const std::string& contents);
std::string ImageText(const format::image::Bytes& bytes);  // the bytes as a string
bool ImageFromText(const std::string& text, format::image::Bytes& bytes);

RunResult RunMkinst(const std::vector<std::string>& args);
// mkinst with TMPDIR set to `tmpdir`, so that its temporary files are the
// caller's own to inspect.
RunResult RunMkinstWithTmpdir(const std::string& tmpdir, const std::vector<std::string>& args);
// mkinst with its standard output on /dev/full, where every write fails.
RunResult RunMkinstIntoFullDevice(const std::vector<std::string>& args);

// A scratch directory that is removed with the object.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) : path_(MakeScratchDir(tag)) {}
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct CompileResult {
  int exitStatus = -1;
  std::string errors;  // mkinst's standard error
  format::image::Bytes image{};
  bool wroteImage = false;
};

// Writes `source` to SCRIPT in `dir` and runs mkinst compile on it.
CompileResult CompileScript(const ScratchDir& dir, const std::string& source,
                            const std::string& scriptName = "script.inst");

// Writes `bytes` to a file in `dir` and returns mkinst dump's output.
RunResult DumpImage(const ScratchDir& dir, const format::image::Bytes& bytes, const std::string& imageName = "in.img");

// Makes a menu's buttons fit: place is column, row, width, height, gap; the
// axis the buttons advance along (rows for a column layout) is shrunk, the
// largest value halved first, until `items` buttons stand at 127 or less.
void FitButtons(int (&place)[5], int items, bool columnLayout);

// A script that satisfies every rule of the language and every limit of
// the image, with random instructions, values, texts, labels and blocks.
std::string RandomValidScript(std::mt19937& random);

// An image laid out as an in-code builder lays it out (operands and text
// indexes are the next free ones for every instruction, no shared lines),
// with random but well-formed instructions and blocks.
format::image::Bytes RandomBuilderImage(std::mt19937& random);

// An image with the right header and marker and random bytes everywhere
// else, pools included.
format::image::Bytes RandomBytesImage(std::mt19937& random);

}  // namespace testing_support
