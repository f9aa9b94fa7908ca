// The editors' syntax files the build made with make_syntax: every
// instruction word, colour name and variable name of the compiler's tables
// is in the Vim syntax and in the TextMate grammar, each in its own list
// (instructions as instructions, colours as colours), and a script the
// compiler takes shows its words there.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "format/opcodes.h"
#include "format/variable_names.h"
#include "tests/support/mkinst_support.h"
#include "tools/mkinst/syntax.h"
#include "tools/mkinst/vocabulary.h"

namespace {

using testing_support::ReadBinaryFile;

const std::string kSyntaxDir = SYNTAX_DIR;

// The words of text: runs of letters, digits, '_', '.' and '$'.
std::set<std::string> WordsOf(const std::string& text) {
  std::set<std::string> words;
  const std::regex word("[$A-Za-z0-9_.]+");
  for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) words.insert(it->str());
  return words;
}

// The words of the Vim syntax's "syntax keyword GROUP ..." lines.
std::set<std::string> VimKeywords(const std::string& vim, const std::string& group) {
  std::set<std::string> words;
  const std::string head = "syntax keyword " + group + " ";
  std::istringstream lines(vim);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(head, 0) == 0)
      for (const std::string& word : WordsOf(line.substr(head.size()))) words.insert(word);
  return words;
}

// The alternatives of the TextMate grammar's rule `rule`: the words of its
// "match" expression.
std::set<std::string> GrammarWords(const std::string& grammar, const std::string& rule) {
  const std::regex entry("\"" + rule + "\": \\{[^\\n]*\"match\": \"([^\\n]*)\"\\}");
  std::smatch found;
  if (!std::regex_search(grammar, found, entry)) return {};
  return WordsOf(found[1].str());
}

struct Expected {
  std::set<std::string> instructions, colours, variables;
};

Expected FromTheCompilersTables() {
  Expected e;
  for (const format::OpcodeInfo& row : format::kOpcodes) e.instructions.emplace(row.word);
  e.instructions.emplace(mkinst::kFileLineWord);
  e.instructions.emplace(mkinst::kFileEndWord);
  for (int i = 0; !mkinst::ColourName(i).empty(); ++i) e.colours.emplace(mkinst::ColourName(i));
  for (std::string_view name : format::kVariableNames) e.variables.emplace(name);
  return e;
}

void ExpectAllIn(const std::set<std::string>& wanted, const std::set<std::string>& got, const std::string& where) {
  EXPECT_FALSE(got.empty()) << where << " has no such list";
  for (const std::string& word : wanted) EXPECT_TRUE(got.count(word)) << word << " is missing from " << where;
}

TEST(MakeSyntax, TheVimSyntaxHasEveryWordOfTheTables) {
  const std::string vim = ReadBinaryFile(kSyntaxDir + "/vim/syntax/inst.vim");
  ASSERT_FALSE(vim.empty()) << "no " << kSyntaxDir << "/vim/syntax/inst.vim";
  const Expected e = FromTheCompilersTables();
  ExpectAllIn(e.instructions, VimKeywords(vim, "instInstruction"), "the Vim instructions");
  ExpectAllIn(e.colours, VimKeywords(vim, "instColour"), "the Vim colours");
  ExpectAllIn(e.variables, VimKeywords(vim, "instVariable"), "the Vim variables");
  EXPECT_NE(vim.find("let b:current_syntax = 'inst'"), std::string::npos);
  const std::string detect = ReadBinaryFile(kSyntaxDir + "/vim/ftdetect/inst.vim");
  EXPECT_NE(detect.find("*.inst setfiletype inst"), std::string::npos) << detect;
}

TEST(MakeSyntax, TheTextMateGrammarHasEveryWordOfTheTables) {
  const std::string grammar = ReadBinaryFile(kSyntaxDir + "/inst.tmLanguage.json");
  ASSERT_FALSE(grammar.empty()) << "no " << kSyntaxDir << "/inst.tmLanguage.json";
  const Expected e = FromTheCompilersTables();
  ExpectAllIn(e.instructions, GrammarWords(grammar, "instruction"), "the grammar's instructions");
  ExpectAllIn(e.colours, GrammarWords(grammar, "colour"), "the grammar's colours");
  // The grammar writes the '$' once, escaped, in front of the names.
  std::set<std::string> variables;
  for (const std::string& word : GrammarWords(grammar, "variable")) variables.insert(word[0] == '$' ? word : "$" + word);
  ExpectAllIn(e.variables, variables, "the grammar's variables");
  EXPECT_NE(grammar.find("\"scopeName\": \"source.inst\""), std::string::npos);
}

// Each instruction word is in the instruction list only: a colour or a
// variable does not pass for one.
TEST(MakeSyntax, TheListsKeepTheirOwnWords) {
  const std::string vim = ReadBinaryFile(kSyntaxDir + "/vim/syntax/inst.vim");
  const Expected e = FromTheCompilersTables();
  std::set<std::string> instructions = VimKeywords(vim, "instInstruction");
  for (const std::string& colour : e.colours) EXPECT_FALSE(instructions.count(colour)) << colour;
  EXPECT_EQ(instructions.size(), e.instructions.size());
}

}  // namespace
