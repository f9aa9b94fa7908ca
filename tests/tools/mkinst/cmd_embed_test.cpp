// mkinst embed: an engine that carries a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "format/image.h"
#include "tests/support/mkinst_support.h"


namespace {

using testing_support::CompileScript;
using testing_support::ImageText;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::RunMkinstWithTmpdir;
using testing_support::RunProgram;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

std::string HelloScript() { return ReadBinaryFile(std::string(SOURCE_DIR) + "/installers/hello.inst"); }

// Each byte is 7 more than the one before, modulo 251: seed 1 gives 1, 8, 15 and so on. The values
// stay within 0 to 250, so the bytes FD, FE and FF of the marker pattern used further down cannot
// turn up in filler.
std::string Filler(size_t n, char seed) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) % 251);
  return bytes;
}

// A stand-in engine: an executable's magic bytes in front of `rest`.
std::string Elf(const std::string& rest) { return "\x7F" "ELF" + rest; }

// Everything after the dump's first line, which names the file it came from.
std::string WithoutOrigin(const std::string& source) { return source.substr(source.find('\n') + 1); }

TEST(MkinstEmbed, WritesTheImageOverTheOneInTheEngine) {
  ScratchDir dir("mkinst-embed");
  // Compiling under this name leaves hello.inst.img in the scratch directory, and that is the
  // image file embed is given below.
  auto hello = CompileScript(dir, HelloScript(), "hello.inst");
  ASSERT_EQ(hello.exitStatus, 0) << hello.errors;
  // With the four magic bytes in front, the image starts at 4 + 4996 = 5000, and 3001 bytes follow
  // it, so the engine's bytes on both sides of the replaced stretch can be compared.
  std::string before = Elf(Filler(4996, 1)), after = Filler(3001, 2);
  WriteBinaryFile(dir.File("engine"), before + ImageText(format::image::BlankImage()) + after);
  auto run = RunMkinst({"embed", dir.File("hello.inst.img"), "-o", dir.File("out"), "--engine", dir.File("engine")});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(ReadBinaryFile(dir.File("out")), before + ImageText(hello.image) + after);
  auto permissions = std::filesystem::status(dir.File("out")).permissions();
  EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST(MkinstEmbed, RefusesAnEngineWithoutExactlyOneImage) {
  ScratchDir dir("mkinst-embed-refuse");
  auto hello = CompileScript(dir, HelloScript(), "hello.inst");
  ASSERT_EQ(hello.exitStatus, 0) << hello.errors;
  std::string blank = ImageText(format::image::BlankImage());
  // The name doubles as the engine's file name, so names must differ. For "hello.inst.img" this
  // makes one file both image and engine; it is rewritten with the same bytes, so the cases after
  // it still find a good image there.
  struct Case {
    const char* name;
    std::string engine;
    const char* message;
  } cases[] = {
      {"none", Elf(Filler(40000, 3)), "not an engine"},
      {"two", Elf(Filler(100, 4) + blank + Filler(50, 5) + ImageText(hello.image)), "2 places"},
      {"cut", Elf(Filler(100, 6) + blank.substr(0, 18000)), "not an engine"},
      {"bare", blank, "not an engine (not an executable program"},
      {"hello.inst.img", ImageText(hello.image), "not an engine (not an executable program"},
      {"not ELF", Filler(100, 7) + blank + Filler(100, 8), "not an engine (not an executable program"},
      {"small", Elf(Filler(100, 9)), "no larger than a script image"},
  };
  for (const Case& c : cases) {
    WriteBinaryFile(dir.File(c.name), c.engine);
    std::string out = dir.File(std::string(c.name) + ".out");
    auto run = RunMkinst({"embed", dir.File("hello.inst.img"), "-o", out, "--engine", dir.File(c.name)});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << c.name << ": " << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
}

TEST(MkinstEmbed, RefusesAnImageThatIsNotOne) {
  ScratchDir dir("mkinst-embed-notimage");
  WriteBinaryFile(dir.File("x.img"), "not an image");
  // The engine is a good one, so the refusal can only be about x.img.
  WriteBinaryFile(dir.File("engine"), Elf(Filler(100, 7) + ImageText(format::image::BlankImage())));
  auto run = RunMkinst({"embed", dir.File("x.img"), "-o", dir.File("out"), "--engine", dir.File("engine")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("not a script image"), std::string::npos) << run.stderrText;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

// A second header and marker would make the installer's image impossible to
// find again (dump, a later embed), so neither the image nor the engine
// with it in may hold one.
TEST(MkinstEmbed, RefusesWhatWouldCarryASecondHeaderAndMarker) {
  ScratchDir dir("mkinst-embed-stray");
  auto hello = CompileScript(dir, HelloScript(), "hello.inst");
  ASSERT_EQ(hello.exitStatus, 0) << hello.errors;
  // The stored header starts D5 D4 D3 D2 D5 - 2Bh each: the marker's bytes.
  auto marked = CompileScript(dir, ".header \"{D5}{D4}{D3}{D2}{D5}\"\nend\n", "marked.inst");
  ASSERT_EQ(marked.exitStatus, 0) << marked.errors;
  std::string strayText = ImageText(hello.image);
  // A length byte of 22h = 34, the 34 bytes it announces and the five marker bytes, 40 in all. The
  // explicit length 5 is needed because the literal starts with a zero byte and would otherwise
  // end there.
  const std::string pattern = std::string("\x22") + std::string(34, '\xFE') + std::string("\x00\xFF\xFE\xFD\x00", 5);
  strayText.replace(format::image::kTextOffset + 100 * format::image::kTextLineBytes + 1, pattern.size(), pattern);
  std::string before = Elf(Filler(4996, 1));
  std::string plain = before + ImageText(format::image::BlankImage()) + Filler(3001, 2);
  std::string leading = plain;
  // The 34 bytes after this one are the last 33 of the engine's part and the length byte of the
  // image's own header. Behind them comes the header text, which the marked image begins with the
  // marker. Neither file holds the whole pattern; it arises when they are joined.
  leading[before.size() - 34] = '\x22';  // a length byte 34 marker bytes ahead of the image's header
  struct Case {
    const char* name;
    std::string image;
    std::string engine;
    const char* message;
  } cases[] = {
      {"in a text", strayText, plain, "bytes 10041..10080 (from text line 100 on) read as a second header"},
      {"across the edge", ImageText(marked.image), leading, "could not be found again"},
  };
  for (const Case& c : cases) {
    WriteBinaryFile(dir.File("x.img"), c.image);
    WriteBinaryFile(dir.File("engine"), c.engine);
    auto run = RunMkinst({"embed", dir.File("x.img"), "-o", dir.File("out"), "--engine", dir.File("engine")});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << c.name << ": " << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out"))) << c.name;
  }
  // The marked header alone is harmless: without the leading byte it embeds.
  WriteBinaryFile(dir.File("engine"), plain);
  // x.img still holds the marked image from the loop's last case, so that case has to stay last.
  auto run = RunMkinst({"embed", dir.File("x.img"), "-o", dir.File("out"), "--engine", dir.File("engine")});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
}

TEST(MkinstEmbed, TheStockEngineRunsAnEmbeddedScriptOnItsOwn) {
  ScratchDir dir("mkinst-embed-stock");
  auto hello = CompileScript(dir, HelloScript(), "hello.inst");
  ASSERT_EQ(hello.exitStatus, 0) << hello.errors;
  std::string out = dir.File("INSTALL");
  auto embed = RunMkinst({"embed", dir.File("hello.inst.img"), "-o", out, "--engine", INSTALL_BINARY});
  ASSERT_EQ(embed.exitStatus, 0) << embed.stderrText;
  // With the image file gone, the program has just the script it carries to run.
  std::filesystem::remove(dir.File("hello.inst.img"));

  // Any key passes the banner; ESC then jumps to the end.
  auto run = RunProgram(out, {"--headless", "--keys", "<Enter><Esc>"}, true);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  ASSERT_TRUE(run.dump.valid);
  EXPECT_EQ(run.dump.Text(10, 5, 5), "Hello");
  // A text-mode attribute: background 1, blue, in the high four bits and foreground F, bright
  // white, in the low four.
  EXPECT_EQ(run.dump.Attribute(10, 5), 0x1F);
  // A second Enter in place of Esc would take the script's two-second pause; leaving with Esc must
  // count none of it.
  EXPECT_EQ(run.dump.sleptMs, 0u);

  // The engine's image reads back as the script's.
  auto fromEngine = RunMkinst({"dump", out});
  ASSERT_EQ(fromEngine.exitStatus, 0) << fromEngine.stderrText;
  WriteBinaryFile(dir.File("hello.img"), ImageText(hello.image));
  auto fromImage = RunMkinst({"dump", dir.File("hello.img")});
  // The first lines name different files and are cut off. Were there no newline, find would give
  // npos, npos + 1 wraps to 0, and the whole text would be compared.
  EXPECT_EQ(WithoutOrigin(fromEngine.stdoutText), WithoutOrigin(fromImage.stdoutText));
}

}  // namespace
