// The release engine (build/release/INSTALL): optimised and stripped, of a
// size for an installation disk, the same program as the debug engine, and
// the engine mkinst embed takes when none is named.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"

namespace {

using testing_support::ReadBinaryFile;
using testing_support::RunInstall;
using testing_support::RunMkinst;
using testing_support::RunProgram;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// The names of an ELF64 little-endian file's sections; empty when the
// bytes are not one.
std::vector<std::string> SectionNames(const std::string& elf) {
  auto read = [&](size_t at, size_t bytes) {
    uint64_t value = 0;
    if (at + bytes > elf.size()) return value;
    std::memcpy(&value, elf.data() + at, bytes);
    return value;
  };
  if (elf.size() < 64 || elf.compare(0, 4, "\x7F" "ELF") != 0 || elf[4] != 2 || elf[5] != 1) return {};
  uint64_t sections = read(0x28, 8);
  uint64_t entrySize = read(0x3A, 2), count = read(0x3C, 2), namesIndex = read(0x3E, 2);
  uint64_t namesOffset = read(sections + namesIndex * entrySize + 0x18, 8);
  std::vector<std::string> names;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t name = read(sections + i * entrySize, 4);
    size_t at = static_cast<size_t>(namesOffset + name);
    if (at >= elf.size()) return {};
    names.emplace_back(elf.c_str() + at);
  }
  return names;
}

bool HasSection(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

TEST(ReleaseEngine, IsStrippedAndFitsOnAnInstallationDisk) {
  std::string release = ReadBinaryFile(RELEASE_INSTALL_BINARY);
  std::string debug = ReadBinaryFile(INSTALL_BINARY);
  std::vector<std::string> releaseSections = SectionNames(release);
  std::vector<std::string> debugSections = SectionNames(debug);
  ASSERT_FALSE(releaseSections.empty());
  ASSERT_FALSE(debugSections.empty());
  // The debug engine has its symbols and debug information; the release
  // one has neither.
  EXPECT_TRUE(HasSection(debugSections, ".symtab"));
  EXPECT_TRUE(HasSection(debugSections, ".debug_info"));
  EXPECT_FALSE(HasSection(releaseSections, ".symtab"));
  EXPECT_FALSE(HasSection(releaseSections, ".debug_info"));
  // A 1.44 MB disk holds it with room to spare for the product's archives.
  EXPECT_LT(release.size(), 512u * 1024u);
  EXPECT_LT(release.size() * 4, debug.size());
}

TEST(ReleaseEngine, RunsTheSameDemonstrationAsTheDebugEngine) {
  // Up to the demonstration's key wait, where the fed keys end.
  std::vector<std::string> args = {"--headless", "--keys", "x"};
  RunResult debug = RunProgram(INSTALL_BINARY, args, true);
  RunResult release = RunProgram(RELEASE_INSTALL_BINARY, args, true);
  ASSERT_TRUE(debug.dump.valid && release.dump.valid) << debug.stderrText << release.stderrText;
  EXPECT_EQ(release.exitStatus, 3);
  EXPECT_EQ(debug.exitStatus, 3);
  EXPECT_EQ(release.dump.rows, debug.dump.rows);
  EXPECT_EQ(release.dump.attributes, debug.dump.attributes);
  EXPECT_NE(release.dump.Text(1, 1, 80).find("Harbour Almanac 1.0  Installation"), std::string::npos);
}

TEST(ReleaseEngine, IsWhatEmbedTakesByDefault) {
  ScratchDir dir("release-embed");
  RunResult compiled =
      RunMkinst({"compile", std::string(SOURCE_DIR) + "/installers/hello.inst", "-o", dir.File("hello.img"), "--quiet"});
  ASSERT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
  RunResult embedded = RunMkinst({"embed", dir.File("hello.img"), "-o", dir.File("INSTALL")});
  ASSERT_EQ(embedded.exitStatus, 0) << embedded.stderrText;
  std::string out = ReadBinaryFile(dir.File("INSTALL"));
  std::string release = ReadBinaryFile(RELEASE_INSTALL_BINARY);
  ASSERT_EQ(out.size(), release.size());
  // The release engine with hello's image in place of the demonstration.
  std::string image = ReadBinaryFile(dir.File("hello.img"));
  size_t at = out.find(image);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.substr(0, at), release.substr(0, at));
  EXPECT_EQ(out.substr(at + image.size()), release.substr(at + image.size()));

  RunResult run = RunProgram(dir.File("INSTALL"), {"--headless", "--keys", "x<Enter>"}, true);
  ASSERT_TRUE(run.dump.valid) << run.stderrText;
  EXPECT_EQ(run.dump.Text(10, 5, 5), "Hello");

  // --engine still names any other.
  RunResult named = RunMkinst({"embed", dir.File("hello.img"), "-o", dir.File("DEBUG"), "--engine", INSTALL_BINARY});
  ASSERT_EQ(named.exitStatus, 0) << named.stderrText;
  EXPECT_EQ(ReadBinaryFile(dir.File("DEBUG")).size(), ReadBinaryFile(INSTALL_BINARY).size());
}

}  // namespace
