// The script language reference: every example in it compiles, together
// they use every opcode, and its worked installer is installers/example.inst.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "format/opcodes.h"
#include "tests/support/mkinst_support.h"

namespace {

using testing_support::CompileScript;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

struct Example {
  int line;            // of the opening fence in the document
  std::string marker;  // the HTML comment on the line before, if any
  std::string source;
};

std::vector<Example> InstExamples(const std::string& document) {
  std::vector<Example> examples;
  std::vector<std::string> lines;
  for (size_t at = 0; at < document.size();) {
    size_t end = document.find('\n', at);
    if (end == std::string::npos) end = document.size();
    lines.push_back(document.substr(at, end - at));
    at = end + 1;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "```inst") continue;
    Example example{static_cast<int>(i + 1), i > 0 && lines[i - 1].rfind("<!--", 0) == 0 ? lines[i - 1] : "", ""};
    for (++i; i < lines.size() && lines[i] != "```"; ++i) example.source += lines[i] + "\n";
    examples.push_back(example);
  }
  return examples;
}

TEST(MkinstDocs, EveryExampleCompilesAndTogetherTheyUseEveryOpcode) {
  std::string document = ReadBinaryFile(std::string(SOURCE_DIR) + "/docs/script-language.md");
  std::vector<Example> examples = InstExamples(document);
  ASSERT_GE(examples.size(), 15u);
  ScratchDir dir("mkinst-docs");
  std::set<uint8_t> used;
  for (const Example& example : examples) {
    auto result = CompileScript(dir, example.source);
    EXPECT_EQ(result.exitStatus, 0) << "example at line " << example.line << "\n" << result.errors;
    // An example shows what is meant: no warning either.
    EXPECT_EQ(result.errors, "") << "example at line " << example.line;
    for (size_t i = 0; i < format::image::kInstructionCount; ++i) {
      uint8_t opcode = result.image[format::image::kInstructionOffset + i * 4];
      if (format::IsOpcode(opcode)) used.insert(opcode);
    }
  }
  for (uint8_t opcode : format::OpcodeTable) EXPECT_TRUE(used.count(opcode)) << "no example uses opcode " << int{opcode};
}

TEST(MkinstDocs, TheWorkedInstallerIsTheOneInImage) {
  std::string document = ReadBinaryFile(std::string(SOURCE_DIR) + "/docs/script-language.md");
  std::string script = ReadBinaryFile(std::string(SOURCE_DIR) + "/installers/example.inst");
  bool found = false;
  for (const Example& example : InstExamples(document)) {
    if (example.marker != "<!-- installers/example.inst -->") continue;
    found = true;
    EXPECT_EQ(example.source, script);
  }
  EXPECT_TRUE(found);
}

// The reference's word on wait_key: slots left out are 0 and end the wait
// on an extended key; repeating a key in every slot waits for exactly those.
TEST(MkinstDocs, AKeyWaitWithOpenSlotsEndsOnAnExtendedKey) {
  ScratchDir dir("mkinst-docs-keys");
  struct Case {
    const char* wait;
    const char* shown;
  } cases[] = {{"wait_key ENTER ESC", "extended"}, {"wait_key ENTER ESC ESC ESC", "ENTER"}};
  for (const Case& c : cases) {
    WriteBinaryFile(dir.File("keys.inst"), std::string(c.wait) +
                                               "\nif_key 0 extended\nwrite 1 1 white black \"ENTER\"\nend\n"
                                               "extended: write 1 1 white black \"extended\"\n");
    std::string dump = dir.File("screen.txt");
    // The banner takes the first key; Up, then ENTER.
    auto run = RunMkinst({"run", dir.File("keys.inst"), "--headless", "--keys", "<Enter><Up><Enter>", "--dump", dump});
    EXPECT_EQ(run.exitStatus, 0) << c.wait << "\n" << run.stderrText;
    testing_support::Dump screen;
    ASSERT_TRUE(testing_support::ParseDump(ReadBinaryFile(dump), screen)) << c.wait;
    EXPECT_EQ(screen.Text(1, 1, 8).substr(0, std::string(c.shown).size()), c.shown) << c.wait;
  }
}

}  // namespace
