// mkinst compile: the bytes that scripts compile to, and the summary of the
// room a script takes (compile and run, -Werror, --quiet).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/image.h"
#include "tests/support/mkinst_support.h"
#include "tests/support/case_names.h"


namespace {

using testing_support::CompileScript;
using testing_support::ReadBinaryFile;
using testing_support::ScratchDir;

// Gives the four bytes of one instruction: the opcode, the operand's high and low bytes, and the
// number of its text line. The index counts from 0 and is not checked here. The table holds 235
// entries, so 234 is the highest index that still reads an instruction.
std::vector<uint8_t> Entry(const format::image::Bytes& image, int index) {
  size_t at = format::image::kInstructionOffset + static_cast<size_t>(index) * 4;
  return {image[at], image[at + 1], image[at + 2], image[at + 3]};
}

// Follows an entry's operand into the parameter pool. The operand is a base-250 pair, so bytes 01
// 92 mean 1 * 250 + 146 = 396, counted from the start of the pool. The caller says how many bytes
// to read, because the entry itself holds no length. An unused entry (FF FF) would lead to offset
// 64005, so ask only about instructions that have parameters.
std::vector<uint8_t> ParamsOf(const format::image::Bytes& image, int index, size_t count) {
  std::vector<uint8_t> entry = Entry(image, index);
  size_t operand = entry[1] * 250u + entry[2];
  std::vector<uint8_t> params;
  for (size_t i = 0; i < count; ++i) params.push_back(image[format::image::kParamOffset + operand + i]);
  return params;
}

// Lines count from 0. The fill after a text is not part of the result, so a line no script text
// has taken reads as an empty string.
std::string Line(const format::image::Bytes& image, int line) { return std::string(format::image::VisibleText(image, static_cast<size_t>(line))); }

TEST(MkinstCompile, WorkedExampleGivesTheBytesOfItsTable) {
  // The expected image starts out blank and gets only the bytes the script should change, so the
  // comparison below also covers the header and all the fill.
  format::image::Bytes expected = format::image::BlankImage();
  // Six entries of four bytes. The operands 0, 4, 8 and 11 are running offsets into the parameters
  // below, which take 4, 4, 3 and 1 bytes. The first and last entries have no parameters and keep
  // operand 0.
  const uint8_t instructions[] = {0x38, 0x00, 0x00, 0x00, 0x3D, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x04, 0x00,
                                  0x4F, 0x00, 0x08, 0x00, 0x3A, 0x00, 0x0B, 0x00, 0xC7, 0x00, 0x00, 0x00};
  // The group at offset 8 is 1B 00 14: a key, then a target pair. The pair is 0 * 250 + 20, the
  // byte offset of entry 5, which is the last instruction (5 * 4 = 20).
  const uint8_t params[] = {0x0A, 0x05, 0x0F, 0x01, 0x0D, 0x1B, 0x00, 0x00, 0x1B, 0x00, 0x14, 0x02};
  std::copy(std::begin(instructions), std::end(instructions), expected.begin() + format::image::kInstructionOffset);
  std::copy(std::begin(params), std::end(params), expected.begin() + format::image::kParamOffset);
  const char hello[] = "Hello";
  // The first byte of a text line is its length byte, which the blank image has already set, so
  // the text goes in one byte later. Only five characters are copied: the literal's closing NUL
  // would overwrite a fill byte.
  std::copy(hello, hello + 5, expected.begin() + format::image::kTextOffset + 1);

  ScratchDir dir("mkinst-worked");
  std::string script = ReadBinaryFile(std::string(SOURCE_DIR) + "/installers/hello.inst");
  ASSERT_FALSE(script.empty());
  auto result = CompileScript(dir, script);
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  ASSERT_TRUE(result.wroteImage);
  // ASSERT stops at the first wrong byte. With EXPECT, one shifted byte could bring a failure for
  // much of the image.
  for (size_t i = 0; i < format::image::kImageBytes; ++i)
    ASSERT_EQ(result.image[i], expected[i]) << "first difference at byte " << i;
  EXPECT_EQ(result.errors, "");
}

struct ParamCase {
  const char* source;       // the first instruction is the one checked
  std::vector<uint8_t> params;
  // Index of the instruction whose parameters are compared. It is 1 where the interesting one
  // comes second, such as beep after pause, or an item after its menu.
  int entry = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParamCase.
void PrintTo(const ParamCase& c, std::ostream* os) { *os << testing_support::Printable(c.source); }

class MkinstParams : public ::testing::TestWithParam<ParamCase> {};

TEST_P(MkinstParams, CompileToTheirBytes) {
  ScratchDir dir("mkinst-params");
  const ParamCase& c = GetParam();
  auto result = CompileScript(dir, c.source);
  ASSERT_EQ(result.exitStatus, 0) << c.source << "\n" << result.errors;
  // Only as many bytes are compared as the case lists. A case does not notice extra parameter
  // bytes after those.
  EXPECT_EQ(ParamsOf(result.image, c.entry, c.params.size()), c.params) << c.source;
}

// Named values may come in any order, and the unnamed ones fill the places left over. need_space
// stores eight decimal digits, lowest first, so 125 becomes 5, 2, 1 and five zeros. wait_key pads
// to four keys with 0 and stores letters in upper case. A menu without hiframe gets 255, and an
// item without a target gets FF FF. In the case with target=there, menu, item and end_menu take
// entries 0 to 2, so the label is entry 3 and its offset is 12.
INSTANTIATE_TEST_SUITE_P(
    Values, MkinstParams,
    ::testing::Values(
        ParamCase{"write 10 5 white blue \"Hi\"\n", {10, 5, 15, 1}},
        ParamCase{"write column=10 bg=blue row=5 fg=15 \"Hi\"\n", {10, 5, 15, 1}},
        ParamCase{"write 10 text=\"Hi\" fg=White 5 bg=1\n", {10, 5, 15, 1}},
        ParamCase{"need_space 5000000\n", {0, 0, 0, 0, 0, 0, 5, 0}},
        ParamCase{"need_space 40_000\n", {0, 0, 0, 0, 4, 0, 0, 0}},
        ParamCase{"need_space 125\n", {5, 2, 1, 0, 0, 0, 0, 0}},
        ParamCase{"need_space 99999999\n", {9, 9, 9, 9, 9, 9, 9, 9}},
        ParamCase{"wait_key y N 0x1B '1'\n", {89, 78, 27, 49}},
        ParamCase{"wait_key ENTER\n", {13, 0, 0, 0}},
        ParamCase{"wait_key esc tab backspace space\n", {27, 9, 8, 32}},
        ParamCase{"window 1 2 3 4 lightgrey 8 yes no\n", {1, 2, 3, 4, 7, 8, 1, 0}},
        ParamCase{"window column=1 row=2 width=3 height=4 body=light_gray frame=DarkGrey framed=2\n",
                  {1, 2, 3, 4, 7, 8, 2, 0}},
        ParamCase{"input 13 12 40 white black \"x\"\n", {13, 12, 40, 15, 0}},
        ParamCase{"need_dos 3 30\n", {3, 30}},
        ParamCase{"pause 2\nbeep 100\n", {100}, 1},
        ParamCase{"viewer_colours yellow 127\n", {14, 127}},
        ParamCase{"menu 30 8 20 3 white red black lightgrey 1 column 15\n item \"A\" \"a\"\nend_menu\n",
                  {30, 8, 20, 3, 15, 4, 0, 7, 1, 1, 15}},
        ParamCase{"menu 5 8 20 3 white red black lightgrey 2 layout=row\n item \"A\" \"a\"\nend_menu\n",
                  {5, 8, 20, 3, 15, 4, 0, 7, 2, 0, 255}},
        ParamCase{"menu 5 8 20 3 1 2 3 4 2 row hiframe=200\n item \"A\" \"a\"\nend_menu\n",
                  {5, 8, 20, 3, 1, 2, 3, 4, 2, 0, 200}},
        ParamCase{"menu 5 8 20 3 1 2 3 4 2 row\n item \"A\" \"a\"\nend_menu\n", {0xFF, 0xFF}, 1},
        ParamCase{"menu 5 8 20 3 1 2 3 4 2 row\n item \"A\" \"a\" target=there\nend_menu\nthere:\nend\n",
                  {0, 12}, 1},
        ParamCase{"start: if_key ESC start\n", {27, 0, 0}},
        ParamCase{"write_file \"GO.BAT\"\n line \"a\"\n line \"b\"\nend_write\n", {2}},
        ParamCase{"write_file \"EMPTY\" lines=0\nend_write\n", {0}},
        ParamCase{"\xEF\xBB\xBFpause 3 # a byte order mark and a comment\n", {3}},
        ParamCase{"\r\nPAUSE 4 ; upper case, CR LF line ends\r\n", {4}}),
    [](const auto& c) { return testing_support::CaseName(c.index, c.param.source); });

TEST(MkinstCompile, TargetsAreBase250Pairs) {
  ScratchDir dir("mkinst-target");
  std::string source = "call far\n";
  // The call is entry 0 and the clears are entries 1 to 98, which puts the label at entry 99, byte
  // offset 99 * 4 = 396. The offset has to be above 249: below that the high byte is 0, and base
  // 250 could not be told from base 256.
  for (int i = 0; i < 98; ++i) source += "clear\n";
  source += "far:\nend\n";
  auto result = CompileScript(dir, source);
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(ParamsOf(result.image, 0, 2), (std::vector<uint8_t>{0x01, 0x92}));  // 396 = 1 x 250 + 146
  EXPECT_EQ(Entry(result.image, 99)[0], 199);
}

TEST(MkinstCompile, TextsTakeEscapesGlyphsAndBackslashes) {
  ScratchDir dir("mkinst-text");
  // The script uses a repeated byte {B1*3}, a doubled quote for one quote, {{ for one brace, and
  // {00} followed by a plain closing brace. Backslashes stand for themselves, and characters
  // outside ASCII become their code page 437 bytes.
  auto result = CompileScript(dir,
                              "write 1 1 white blue \"{B1*3}A\"\"{{C:\\DOS\\▒{00}}\"\n"
                              "write 1 1 white blue \"$BOOTDRIVE\\GAMES ÇüΣ\"\n");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  // The length 16 is given because the text contains a NUL, where a plain C string would end. The
  // literal is split before the A so that it is not read as another digit of the hex escape.
  EXPECT_EQ(Line(result.image, 0), std::string("\xB1\xB1\xB1" "A\"{C:\\DOS\\\xB1\x00}", 16));
  EXPECT_EQ(Line(result.image, 1), "$BOOTDRIVE\\GAMES \x80\x81\xE4");
}

TEST(MkinstCompile, IdenticalTextsShareALine) {
  ScratchDir dir("mkinst-share");
  auto result = CompileScript(dir,
                              "title 1 2 \"Same\"\n"
                              "status 1 2 \"Same\"\n"
                              "window 1 1 5 5 1 2 yes no \"Top\" \"Bottom\"\n"
                              "window 1 1 5 5 1 2 yes no \"Top\" \"Bottom\"\n"
                              "set_var1 \"Bottom\"\n"
                              "set_var2 \"Other\"\n");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(Entry(result.image, 0)[3], 0);
  EXPECT_EQ(Entry(result.image, 1)[3], 0);
  EXPECT_EQ(Entry(result.image, 2)[3], 1);
  EXPECT_EQ(Entry(result.image, 3)[3], 1);
  EXPECT_EQ(Entry(result.image, 4)[3], 2);
  EXPECT_EQ(Entry(result.image, 5)[3], 3);
  EXPECT_EQ(Line(result.image, 3), "Other");
  EXPECT_EQ(Line(result.image, 4), "");
}

TEST(MkinstCompile, UnusedSpaceIsFilledAndInstructionsWithoutDataPointAtZero) {
  ScratchDir dir("mkinst-fill");
  auto result = CompileScript(dir, "pause 1\nclear\nset_var1 \"x\"\nend\n");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(Entry(result.image, 1), (std::vector<uint8_t>{56, 0, 0, 0}));
  EXPECT_EQ(Entry(result.image, 2), (std::vector<uint8_t>{110, 0, 0, 0}));
  EXPECT_EQ(Entry(result.image, 3), (std::vector<uint8_t>{199, 0, 0, 0}));
  EXPECT_EQ(Entry(result.image, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Entry(result.image, 234), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  // Each area has its own fill byte: FF for instructions, FD for parameters, FE for text. pause
  // takes parameter byte 0, so the fill runs from 1 to 959.
  EXPECT_EQ(result.image[format::image::kParamOffset + 1], 0xFD);
  EXPECT_EQ(result.image[format::image::kParamOffset + 959], 0xFD);
  size_t line1 = format::image::kTextOffset + format::image::kTextLineBytes;
  EXPECT_EQ(result.image[line1], 80);
  EXPECT_EQ(result.image[line1 + 80], 0xFE);
  EXPECT_EQ(format::image::DecodeHeader(result.image), std::string(format::image::kHeaderText));
}

TEST(MkinstCompile, HeaderDirectiveSetsTheStoredHeader) {
  ScratchDir dir("mkinst-header");
  auto result = CompileScript(dir, ".header \"Starfield\"\nend\n");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  // Without length= the header keeps its 34 bytes, so the 9 letters are padded with 25 spaces. The
  // characters start at byte 1, each stored with a fixed amount added.
  EXPECT_EQ(result.image[0], 34);
  EXPECT_EQ(format::image::DecodeHeader(result.image), "Starfield" + std::string(25, ' '));
  EXPECT_EQ(result.image[1], static_cast<uint8_t>('S' + format::image::kHeaderOffsetAmount));

  auto shorter = CompileScript(dir, ".header \"Starfield\" length=9\nend\n");
  ASSERT_EQ(shorter.exitStatus, 0) << shorter.errors;
  EXPECT_EQ(shorter.image[0], 9);
  EXPECT_EQ(format::image::DecodeHeader(shorter.image), "Starfield");
}

}  // namespace

namespace {

using testing_support::RunMkinst;

TEST(MkinstRoom, CompileSaysHowMuchOfTheImageTheScriptTakes) {
  ScratchDir dir("mkinst-room");
  // Three instructions; two distinct text lines (the repeated one is
  // shared); 4 + 4 + 2 parameter bytes.
  testing_support::WriteBinaryFile(dir.File("r.inst"),
                                   "write 1 1 white blue \"a\"\nwrite 1 2 white blue \"a\"\ntitle white blue \"b\"\n");
  auto run = RunMkinst({"compile", dir.File("r.inst"), "-o", dir.File("r.img")});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(run.stdoutText,
            dir.File("r.inst") + ": 3 of 235 instructions, 2 of 200 text lines, 10 of 960 parameter bytes\n");

  auto quiet = RunMkinst({"compile", dir.File("r.inst"), "-o", dir.File("r.img"), "--quiet"});
  EXPECT_EQ(quiet.exitStatus, 0) << quiet.stderrText;
  EXPECT_EQ(quiet.stdoutText, "");
  EXPECT_TRUE(std::filesystem::exists(dir.File("r.img")));
}

TEST(MkinstRoom, RunSaysItTooUnlessQuiet) {
  ScratchDir dir("mkinst-room-run");
  testing_support::WriteBinaryFile(dir.File("e.inst"), "end\n");
  auto run = RunMkinst({"run", dir.File("e.inst"), "--headless", "--keys", "x"});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  // rfind with position 0 tests whether the output starts with the summary, leaving the run free
  // to print more after it.
  EXPECT_EQ(run.stdoutText.rfind(dir.File("e.inst") + ": 1 of 235 instructions, 0 of 200 text lines, 0 of 960 "
                                                       "parameter bytes\n", 0),
            0u)
      << run.stdoutText;
  auto quiet = RunMkinst({"run", "--quiet", dir.File("e.inst"), "--headless", "--keys", "x"});
  EXPECT_EQ(quiet.exitStatus, 0) << quiet.stderrText;
  // Only the summary's own word is searched for, since --quiet is not expected here to empty the
  // whole output of a run.
  EXPECT_EQ(quiet.stdoutText.find("instructions"), std::string::npos) << quiet.stdoutText;
}

TEST(MkinstRoom, RunWithWerrorRunsNothingWhenThereAreWarnings) {
  ScratchDir dir("mkinst-room-werror");
  // The unused label is only a warning, so the script would compile and run without -Werror. The
  // absent dump path at the end shows that the run did not get as far as dumping.
  testing_support::WriteBinaryFile(dir.File("w.inst"), "x:\nend\n");
  auto run = RunMkinst({"run", "-Werror", dir.File("w.inst"), "--headless", "--keys", "x", "--dump", dir.File("d")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("label 'x' is never used"), std::string::npos) << run.stderrText;
  EXPECT_NE(run.stderrText.find("nothing run"), std::string::npos) << run.stderrText;
  EXPECT_FALSE(std::filesystem::exists(dir.File("d")));
}

}  // namespace
