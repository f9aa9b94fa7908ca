// make_syntax: writes the editor syntax files of the script language from
// the tables the compiler reads it with, so that they cannot drift from it:
// the instruction words of the opcode rows (format/opcodes.h) and the words
// of the write_file block and of section labels (tools/mkinst/syntax.h), the
// colour names (tools/mkinst/vocabulary.h) and the variable names
// (format/variable_names.h). The build runs it; nothing in it is written by
// hand but the shape of each file.
//
//   make_syntax DIR   writes DIR/vim/syntax/inst.vim, DIR/vim/ftdetect/inst.vim
//                     and DIR/inst.tmLanguage.json (a TextMate grammar, as VS
//                     Code and other editors read them); status 1 when a file
//                     cannot be written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "format/opcodes.h"
#include "format/variable_names.h"
#include "tools/mkinst/syntax.h"
#include "tools/mkinst/vocabulary.h"

namespace {

using Words = std::vector<std::string>;

// The words of the opcode rows come in table order, followed by the two words of the file block,
// which syntax.h supplies. Both grammars take this one list, so a new opcode row reaches them
// without a change here.
Words InstructionWords() {
  Words words;
  for (const format::OpcodeInfo& row : format::kOpcodes) words.emplace_back(row.word);
  words.emplace_back(mkinst::kFileLineWord);
  words.emplace_back(mkinst::kFileEndWord);
  return words;
}

Words ColourWords() {
  Words words;
  // ColourName returns an empty view at 16, which ends the loop after the last name, so the size
  // of the table is not repeated here.
  for (int i = 0;; ++i) {
    std::string_view name = mkinst::ColourName(i);
    if (name.empty()) break;
    words.emplace_back(name);
  }
  return words;
}

// Without their '$': the grammars write it once in front of the list.
Words VariableWords() {
  Words words;
  // $USERVAR1 becomes USERVAR1. A name must not be empty, as substr(1) would then throw.
  for (std::string_view name : format::kVariableNames) words.emplace_back(name.substr(1));
  return words;
}

// The words go in unescaped. With | between them they serve as the alternatives of a regular
// expression, which holds as long as no word contains a special character.
std::string Joined(const Words& words, std::string_view between) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out.append(between);
    out += word;
  }
  return out;
}

// "syntax keyword GROUP w1 w2 ..." in lines of a readable length.
std::string VimKeywords(std::string_view group, const Words& words, std::string_view prefix = "") {
  std::string out, line;
  for (const std::string& word : words) {
    // The space and the prefix are not counted, so a line can reach 102 characters when the prefix
    // is a $.
    if (!line.empty() && line.size() + word.size() > 100) {
      out += line + "\n";
      line.clear();
    }
    // Vim reads each line as a command of its own, so a new line has to name the command and the
    // group again.
    if (line.empty()) line = "syntax keyword " + std::string(group);
    line += " " + std::string(prefix) + word;
  }
  // The loop writes a line out when the next word does not fit, so the last one is still pending
  // here.
  return out + line + "\n";
}

std::string VimSyntax() {
  std::string s =
      "\" Vim syntax file\n"
      "\" Language: INSTALL installation scripts (mkinst), *.inst\n"
      "\" Made by make_syntax from the compiler's tables at build time: edit those, not this.\n"
      "if exists('b:current_syntax')\n"
      "  finish\n"
      "endif\n"
      "\n"
      "\" A variable's '$' belongs to its word.\n"
      "syntax iskeyword @,48-57,_,$\n"
      "\" Instructions and colours are not case-sensitive; labels and variables are.\n"
      "syntax case ignore\n";
  // Both lists fall under the "case ignore" line above. That setting holds for the items defined
  // after it, so moving a call across the "case match" line below changes which words match in any
  // case.
  s += VimKeywords("instInstruction", InstructionWords());
  s += VimKeywords("instColour", ColourWords());
  s += "syntax case match\n";
  s += VimKeywords("instVariable", VariableWords(), "$");
  // Where several matches start at the same place Vim takes the one defined last, so the order of
  // these lines is behaviour. 0x1F is not taken as a decimal number, because the x continues the
  // word after the 0, and falls to the second pattern. The skip pattern keeps a doubled quote from
  // ending a text: "a""b" is one string. Case counts from here on, hence the \c in the patterns
  // with the section word.
  s +=
      "syntax match instNumber \"-\\=\\<\\d[0-9_]*\\>\"\n"
      "syntax match instNumber \"\\<0[xX][0-9A-Fa-f_]\\+\\>\"\n"
      "syntax match instEscape \"{{\\|{[0-9A-Fa-f]\\{2}\\(\\*\\d\\+\\)\\=}\" contained\n"
      "syntax match instQuote '\"\"' contained\n"
      "syntax region instText start=+\"+ skip=+\"\"+ end=+\"+ oneline contains=instVariable,instEscape,instQuote\n"
      "syntax match instChar \"'[^']*'\"\n"
      "syntax match instLabel \"^\\s*\\(\\h\\w*:\\s*\\)\\+\" contains=instSection\n"
      "syntax match instLabel \"^\\s*\\c" + std::string(mkinst::kSectionWord) +
      "\\s\\+\\h\\w*:\" contains=instSection\n"
      "syntax match instSection \"\\c\\<" + std::string(mkinst::kSectionWord) + "\\>\" contained\n"
      "syntax match instDirective \"^\\s*\\(\\h\\w*:\\s*\\)*\\zs\\.\\h\\w*\"\n"
      "syntax match instName \"\\<\\h\\w*\\ze\\s*=\"\n"
      "syntax match instPlacement \"@\\h\\w*\\s*=\\s*\\d\\+\"\n"
      "syntax match instComment \"[#;].*$\"\n"
      "\n"
      "highlight default link instInstruction Statement\n"
      "highlight default link instColour Constant\n"
      "highlight default link instVariable Identifier\n"
      "highlight default link instNumber Number\n"
      "highlight default link instText String\n"
      "highlight default link instChar Character\n"
      "highlight default link instEscape SpecialChar\n"
      "highlight default link instQuote SpecialChar\n"
      "highlight default link instLabel Label\n"
      "highlight default link instSection Keyword\n"
      "highlight default link instDirective PreProc\n"
      "highlight default link instName Type\n"
      "highlight default link instPlacement PreProc\n"
      "highlight default link instComment Comment\n"
      "\n"
      "let b:current_syntax = 'inst'\n";
  return s;
}

// The type name inst must agree with the file name inst.vim that main writes, since Vim finds the
// syntax file by the type. setfiletype leaves alone a type that an earlier autocommand for the
// same event has set.
std::string VimDetect() {
  return "\" INSTALL installation scripts (mkinst): *.inst\n"
         "autocmd BufRead,BufNewFile *.inst setfiletype inst\n";
}

// A JSON string of `text` (the grammar's regular expressions hold
// backslashes and quotes).
std::string Json(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // The pattern \$ is written as \\$. Other characters pass unchanged, so a text with a line
    // break or another control character would not give valid JSON.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The grammar is put together as plain text, so its commas are set by hand: the entries of the
// repository end with one, save for the number entry, which has to stay last because JSON allows
// no trailing comma.
std::string TextMateGrammar() {
  const std::string section(mkinst::kSectionWord);
  std::string g = "{\n";
  g += "  \"name\": \"INSTALL script\",\n";
  g += "  \"scopeName\": \"source.inst\",\n";
  g += "  \"fileTypes\": [\"inst\"],\n";
  g += "  \"comment\": " + Json("Made by make_syntax from the compiler's tables at build time: edit those, not this.") +
       ",\n";
  // Where several patterns match at the same position, the first in this list wins. The name
  // pattern stands before instruction and colour, so a word in front of = is coloured as a
  // parameter even if it is also an instruction or colour word.
  g += "  \"patterns\": [\n"
       "    {\"include\": \"#comment\"}, {\"include\": \"#text\"}, {\"include\": \"#char\"}, {\"include\": \"#label\"},\n"
       "    {\"include\": \"#directive\"}, {\"include\": \"#placement\"}, {\"include\": \"#name\"},\n"
       "    {\"include\": \"#instruction\"}, {\"include\": \"#colour\"}, {\"include\": \"#variable\"},\n"
       "    {\"include\": \"#number\"}\n"
       "  ],\n";
  g += "  \"repository\": {\n";
  g += "    \"comment\": {\"name\": \"comment.line.inst\", \"match\": " + Json("[#;].*$") + "},\n";
  // The end is a quote with no other quote behind it. In "a""b" the quote after a fails that test,
  // the escape pattern takes the pair, and the quote after b closes the text.
  g += "    \"text\": {\"name\": \"string.quoted.double.inst\", \"begin\": " + Json("\"") + ", \"end\": " +
       Json("\"(?!\")") + ", \"patterns\": [\n";
  g += "      {\"name\": \"constant.character.escape.inst\", \"match\": " +
       Json("\"\"|\\{\\{|\\{[0-9A-Fa-f]{2}(\\*[0-9]+)?\\}") + "},\n";
  g += "      {\"include\": \"#variable\"}\n    ]},\n";
  g += "    \"char\": {\"name\": \"string.quoted.single.inst\", \"match\": " + Json("'[^']*'") + "},\n";
  // The (?i:...) group confines free case to the section word. For a plain label capture 1 stays
  // unset, so the label's name is capture 2 in both forms.
  g += "    \"label\": {\"match\": " + Json("^\\s*(?:((?i:" + section + "))\\s+)?([A-Za-z_][A-Za-z0-9_]*)\\s*:") +
       ", \"captures\": {\"1\": {\"name\": \"keyword.other.section.inst\"}, \"2\": {\"name\": "
       "\"entity.name.label.inst\"}}},\n";
  g += "    \"directive\": {\"name\": \"keyword.other.directive.inst\", \"match\": " +
       Json("(?<![A-Za-z0-9_.])\\.[A-Za-z_][A-Za-z0-9_]*") + "},\n";
  g += "    \"placement\": {\"name\": \"storage.modifier.placement.inst\", \"match\": " +
       Json("@[A-Za-z_][A-Za-z0-9_]*\\s*=\\s*[0-9]+") + "},\n";
  // The look-ahead finds the = without consuming it, and the capture leaves the blanks before it
  // uncoloured.
  g += "    \"name\": {\"match\": " + Json("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*(?==)") +
       ", \"captures\": {\"1\": {\"name\": \"variable.parameter.inst\"}}},\n";
  // The look-behind bars a word after . or $, where directives and variables begin. The look-ahead
  // rejects a short word that merely begins a longer one and makes the engine try the other
  // alternatives, so the order of the table does not matter.
  g += "    \"instruction\": {\"name\": \"keyword.control.inst\", \"match\": " +
       Json("(?i)(?<![A-Za-z0-9_.$])(" + Joined(InstructionWords(), "|") + ")(?![A-Za-z0-9_])") + "},\n";
  g += "    \"colour\": {\"name\": \"constant.language.colour.inst\", \"match\": " +
       Json("(?i)(?<![A-Za-z0-9_.$])(" + Joined(ColourWords(), "|") + ")(?![A-Za-z0-9_])") + "},\n";
  // No look-ahead here: in $USERVAR1TOUR the variable is coloured and TOUR stays as text, in line
  // with how the engine replaces it.
  g += "    \"variable\": {\"name\": \"variable.language.inst\", \"match\": " +
       Json("\\$(" + Joined(VariableWords(), "|") + ")") + "},\n";
  // The look-behind keeps the 1 at the end of a word such as ITEM1 from being coloured as a
  // number.
  g += "    \"number\": {\"name\": \"constant.numeric.inst\", \"match\": " +
       Json("(?<![A-Za-z0-9_])(-?0[xX][0-9A-Fa-f_]+|-?[0-9][0-9_]*)(?![A-Za-z0-9_])") + "}\n";
  g += "  }\n}\n";
  return g;
}

bool Write(const std::filesystem::path& path, const std::string& text) {
  std::error_code code;
  // The error code keeps this call from throwing and is not read: without the directory the stream
  // fails to open, and the test below reports that.
  std::filesystem::create_directories(path.parent_path(), code);
  // Binary mode keeps "\n" from being widened to "\r\n" on Windows, so the bytes written are those
  // of `text`.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test, because buffered text may reach the file just now, and a failure then
  // shows in the state of the stream.
  out.close();
  if (out) return true;
  std::cerr << "make_syntax: cannot write " << path.string() << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_syntax DIR\n";
    // Status 2 sets wrong usage apart from a failed write, which gives 1.
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  bool written = Write(dir / "vim" / "syntax" / "inst.vim", VimSyntax());
  // Write stands to the left of &&, so the remaining files are tried even after one has failed.
  written = Write(dir / "vim" / "ftdetect" / "inst.vim", VimDetect()) && written;
  written = Write(dir / "inst.tmLanguage.json", TextMateGrammar()) && written;
  return written ? 0 : 1;
}
