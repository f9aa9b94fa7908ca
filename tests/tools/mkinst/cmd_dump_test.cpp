// mkinst dump: source that compiles back to the identical image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "format/image.h"
#include "format/opcodes.h"
#include "tests/support/mkinst_support.h"

namespace {

using testing_support::CompileScript;
using testing_support::DumpImage;
using testing_support::ImageText;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

bool HasPlacements(const std::string& source) {
  return source.find(" @param=") != std::string::npos || source.find(" @text=") != std::string::npos;
}

// The literal is exactly 24 characters, ".raw" and four times " 0xFF", so compare looks at one
// entry and ignores what follows it on the line. A dump that ends inside an entry gives a shorter
// slice, which compares unequal and is counted.
int RawEntriesOtherThanUnused(const std::string& source) {
  int count = 0;
  for (size_t at = source.find(".raw"); at != std::string::npos; at = source.find(".raw", at + 1))
    if (source.compare(at, 24, ".raw 0xFF 0xFF 0xFF 0xFF") != 0) ++count;
  return count;
}

// Dumps `image`, compiles the dump and expects the same bytes back.
// Returns the dumped source.
std::string ExpectRoundTrip(const ScratchDir& dir, const format::image::Bytes& image, const std::string& what) {
  // The checks are EXPECTs, because an ASSERT returns without a value and cannot stand in a
  // function that returns a string. A failed step therefore still leads on to the next one.
  auto dump = DumpImage(dir, image);
  EXPECT_EQ(dump.exitStatus, 0) << what << "\n" << dump.stderrText;
  auto again = CompileScript(dir, dump.stdoutText, "dumped.inst");
  EXPECT_EQ(again.exitStatus, 0) << what << "\n" << again.errors << "\n" << dump.stdoutText;
  if (again.image != image) {
    size_t first = 0;
    while (first < image.size() && again.image[first] == image[first]) ++first;
    ADD_FAILURE() << what << ": the dump compiles to other bytes, first at " << first << "\n" << dump.stdoutText;
  }
  return dump.stdoutText;
}

TEST(MkinstRoundTrip, EveryScriptInImageDirectory) {
  ScratchDir dir("mkinst-rt-images");
  int scripts = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/installers")) {
    if (file.path().extension() != ".inst") continue;
    ++scripts;
    std::string name = file.path().filename().string();
    auto compiled = CompileScript(dir, ReadBinaryFile(file.path().string()), name);
    ASSERT_EQ(compiled.exitStatus, 0) << name << "\n" << compiled.errors;
    std::string source = ExpectRoundTrip(dir, compiled.image, name);
    // An image mkinst built reads back in the ordinary form throughout.
    EXPECT_EQ(source.find(".raw"), std::string::npos) << name;
    EXPECT_FALSE(HasPlacements(source)) << name;
  }
  // Without a lower bound, a directory that holds no scripts would let the loop check nothing and
  // still pass.
  EXPECT_GE(scripts, 3);
}

TEST(MkinstRoundTrip, DumpShowsLabelsAndReadableTexts) {
  ScratchDir dir("mkinst-rt-readable");
  auto compiled = CompileScript(dir,
                                "top:\n"
                                "desktop lightgrey blue \"{B1*80}\"\n"
                                "write 10 5 white blue \"Path C:\\GAMES \"\"quoted\"\" ▒ {{x}\"\n"
                                "if_key ESC top\n");
  ASSERT_EQ(compiled.exitStatus, 0) << compiled.errors;
  std::string source = ExpectRoundTrip(dir, compiled.image, "readable");
  // The name top does not come back: the dump calls the label L0, here and as the target of if_key
  // below. Label and instruction are searched as one string, so the label has to stand directly
  // ahead of desktop.
  EXPECT_NE(source.find("L0:\ndesktop lightgrey blue \"{B1*80}\"\n"), std::string::npos) << source;
  // This text gathers the characters that need care: a single backslash (doubled for C++ alone), a
  // quote written as two, a shaded block outside ASCII and an opening brace written as two. The
  // line has to come back letter for letter.
  EXPECT_NE(source.find("write 10 5 white blue \"Path C:\\GAMES \"\"quoted\"\" ▒ {{x}\"\n"), std::string::npos)
      << source;
  EXPECT_NE(source.find("if_key ESC L0\n"), std::string::npos) << source;
}

TEST(MkinstRoundTrip, GeneratedValidScripts) {
  ScratchDir dir("mkinst-rt-scripts");
  std::set<int> opcodesSeen;
  size_t largest = 0;
  // A fresh generator per seed makes a script independent of the ones before it, so the seed in a
  // failure message is enough to name the case.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::string script = testing_support::RandomValidScript(random);
    auto compiled = CompileScript(dir, script);
    ASSERT_EQ(compiled.exitStatus, 0) << "seed " << seed << "\n" << compiled.errors << "\n" << script;
    std::string source = ExpectRoundTrip(dir, compiled.image, "script seed " + std::to_string(seed));
    EXPECT_EQ(source.find(".raw"), std::string::npos) << "seed " << seed << "\n" << source;
    EXPECT_FALSE(HasPlacements(source)) << "seed " << seed << "\n" << source;
    // Ends up as the length of the leading run of filled entries. An entry is four bytes with the
    // opcode first, so entry 3 is read at kInstructionOffset + 12, and the first unused entry ends
    // the scan.
    size_t used = 0;
    for (size_t i = 0; i < format::image::kInstructionCount; ++i) {
      uint8_t opcode = compiled.image[format::image::kInstructionOffset + i * 4];
      if (opcode == format::image::kUnusedInstruction) break;
      opcodesSeen.insert(opcode);
      // Turns an index into a count: if entry 149 is the last one filled, used is 150, which just
      // meets the bound below.
      used = i + 1;
    }
    largest = std::max(largest, used);
  }
  // Together the scripts use every opcode, and some come near the table's size.
  EXPECT_EQ(opcodesSeen.size(), format::OpcodeTable.size());
  EXPECT_GE(largest, 150u);
}

// Unlike the script test, this one allows placements, and raw entries as long as they are four
// 0xFF bytes.
TEST(MkinstRoundTrip, GeneratedBuilderImages) {
  ScratchDir dir("mkinst-rt-builder");
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    format::image::Bytes image = testing_support::RandomBuilderImage(random);
    std::string source = ExpectRoundTrip(dir, image, "builder seed " + std::to_string(seed));
    // Well-formed instructions read back as instructions, with placements;
    // raw entries only pad the table up to targets among the unused entries.
    EXPECT_EQ(RawEntriesOtherThanUnused(source), 0) << "seed " << seed << "\n" << source;
  }
}

// Random bytes may come back in whatever form the dump picks, so its text is ignored and the round
// trip alone is checked.
TEST(MkinstRoundTrip, ImagesOfRandomBytes) {
  ScratchDir dir("mkinst-rt-bytes");
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    ExpectRoundTrip(dir, testing_support::RandomBytesImage(random), "bytes seed " + std::to_string(seed));
  }
}

TEST(MkinstRoundTrip, BlankImageDumpsToNothingButComments) {
  ScratchDir dir("mkinst-rt-blank");
  std::string source = ExpectRoundTrip(dir, format::image::BlankImage(), "blank");
  for (size_t at = 0; at < source.size();) {
    size_t end = source.find('\n', at);
    std::string line = source.substr(at, end - at);
    // A label or a .raw entry would begin with another character, so unused entries have to be
    // left out of the dump, not spelled out.
    EXPECT_TRUE(line.empty() || line[0] == '#') << line;
    at = end + 1;
  }
}

TEST(MkinstRoundTrip, DumpRefusesFilesThatAreNotImages) {
  ScratchDir dir("mkinst-rt-refuse");
  WriteBinaryFile(dir.File("short.img"), std::string(100, 'x'));
  auto run = RunMkinst({"dump", dir.File("short.img")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("not a script image (100 bytes"), std::string::npos) << run.stderrText;

  std::string noMarker = ImageText(format::image::BlankImage());
  // One changed byte inside the marker leaves the length of an image intact, so the refusal has to
  // come from the marker, not from the size.
  noMarker[format::image::kMarkerOffset + 2] = 'x';
  WriteBinaryFile(dir.File("nomarker.img"), noMarker);
  run = RunMkinst({"dump", dir.File("nomarker.img")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("marker"), std::string::npos) << run.stderrText;

  WriteBinaryFile(dir.File("big.bin"), std::string(40000, '\0'));
  run = RunMkinst({"dump", dir.File("big.bin")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("no script image"), std::string::npos) << run.stderrText;
  // Nothing may reach standard output, or a caller who redirects the dump to a file could take the
  // result for a script.
  EXPECT_EQ(run.stdoutText, "");
}

}  // namespace
