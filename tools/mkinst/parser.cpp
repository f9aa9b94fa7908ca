/*
 * Turns script text into a Program one line at a time, each line split into tokens first. Parse
 * feeds the lines in order to a Parser, which takes off leading labels, then hands the rest to an
 * instruction or a directive handler. An open write_file changes this: lines go to that block
 * until it closes, so Finish must follow the last line. Errors go to the shared Diagnostics and
 * reading carries on. A faulty instruction still takes its place among the entries, because labels
 * are stored as entry indexes.
 */
#include "base/ascii.h"
#include "tools/mkinst/parser.h"

#include <array>
#include <optional>

#include "format/image.h"
#include "tools/mkinst/arguments.h"
#include "tools/mkinst/lexer.h"
#include "tools/mkinst/suggest.h"
#include "tools/mkinst/text_literal.h"

namespace mkinst {
namespace {

using Tokens = std::vector<Token>;

// Built at compile time from the opcode table, so a new opcode becomes a spelling suggestion
// without a second list to keep.
constexpr std::array<std::string_view, format::kOpcodes.size()> kInstructionWords = [] {
  std::array<std::string_view, format::kOpcodes.size()> words{};
  for (size_t i = 0; i < words.size(); ++i) words[i] = format::kOpcodes[i].word;
  return words;
}();

// An index past the end is simply no match, so callers may ask about a token that is not there.
bool IsWord(const Tokens& tokens, size_t at, std::string_view word) {
  return at < tokens.size() && tokens[at].kind == TokenKind::Word && base::SameLetters(tokens[at].text, word);
}

// "length=N" at tokens[at], or nothing there; the default stays otherwise.
bool LengthOption(const Tokens& tokens, size_t at, int& length) {
  // Callers must have checked the tokens before `at`, so that `at` is at most the token count.
  // Anything that is not exactly the three tokens of length=N fails and leaves `length` alone.
  if (at == tokens.size()) return true;
  bool shaped = at + 3 == tokens.size() && IsWord(tokens, at, "length") && tokens[at + 1].kind == TokenKind::Equals &&
                tokens[at + 2].kind == TokenKind::Number && tokens[at + 2].number >= 0 && tokens[at + 2].number <= 255;
  if (shaped) length = static_cast<int>(tokens[at + 2].number);
  return shaped;
}

// need_space followed by texts only: the archive form, whose byte count
// is worked out from the archives the texts name once the script's place is
// known (space_from_archives.h). Until then the count is 0.
bool SpaceFromArchives(const format::OpcodeInfo& syntax, const Tokens& tokens, size_t at, Entry& entry) {
  if (syntax.value != format::op::RequiredSpace || at == tokens.size()) return false;
  // Every token is checked before the entry is touched, since on false the caller gives the same
  // entry to the ordinary binder.
  for (size_t i = at; i < tokens.size(); ++i)
    if (tokens[i].kind != TokenKind::Text) return false;
  for (size_t i = at; i < tokens.size(); ++i) entry.spaceArchives.push_back(tokens[i].text);
  entry.params.assign(1, ParamValue{});
  return true;
}

class Parser {
 public:
  Parser(Program& program, Diagnostics& diagnostics) : program_(program), diagnostics_(diagnostics) {}

  void Line(std::string_view text, int line);
  void Finish();

 private:
  void Error(int line, std::string message) { diagnostics_.Error(line, std::move(message)); }
  size_t Labels(const Tokens& tokens, int line);
  bool FileLine(const Tokens& tokens, bool whole, int line);
  void CloseFile();
  void Instruction(const format::OpcodeInfo& syntax, const Tokens& tokens, size_t at, int line, bool whole);
  void Directive(const Tokens& tokens, size_t at, int line);
  void Header(const Tokens& tokens, size_t at, int line);
  void TextLine(const Tokens& tokens, size_t at, int line);
  bool Bytes(const Tokens& tokens, size_t at, int line, std::vector<uint8_t>& bytes);

  Program& program_;
  Diagnostics& diagnostics_;
  // The write_file whose lines are being read, if any.
  std::optional<size_t> file_;
  // The N of lines=N, when the author wrote one; it is compared with the real count only when the
  // block closes.
  std::optional<int64_t> fileDeclaredLines_;
};

// A line that the lexer could not split (`whole` false) has had its error;
// what it read before the fault still gives the line's labels and, when it
// names one, the instruction's place.
void Parser::Line(std::string_view text, int line) {
  Tokens tokens;
  bool whole = LexLine(text, line, tokens, diagnostics_);
  if (tokens.empty()) return;
  // A false return means the block has just been closed with an error, and this same line is then
  // read as an ordinary one, so its labels and instruction are not lost.
  if (file_ && FileLine(tokens, whole, line)) return;
  size_t at = Labels(tokens, line);
  if (at == tokens.size()) return;
  if (tokens[at].kind != TokenKind::Word) {
    if (whole) Error(line, "a line starts with an instruction or a label");
    return;
  }
  const std::string& word = tokens[at].text;
  const format::OpcodeInfo* syntax = word[0] == '.' ? nullptr : FindSyntax(word);
  if (syntax != nullptr) {
    Instruction(*syntax, tokens, at + 1, line, whole);
  } else if (!whole) {
    // The lexer has already reported this line, so a second error about an unknown word would only
    // be noise.
    return;
  } else if (word[0] == '.') {
    Directive(tokens, at, line);
  } else if (base::SameLetters(word, kFileLineWord) || base::SameLetters(word, kFileEndWord)) {
    Error(line, "'" + word + "' belongs inside write_file ... end_write");
  } else {
    Error(line, "unknown instruction '" + word + "'" + DidYouMean(word, kInstructionWords));
  }
}

// The labels at the start of the line; returns the index behind them.
size_t Parser::Labels(const Tokens& tokens, int line) {
  size_t at = 0;
  // A line may carry several labels: for "a: b: write ..." the loop stops at 4, the index of
  // `write`. A line of labels alone returns the token count.
  while (at + 1 < tokens.size() && tokens[at].kind == TokenKind::Word && tokens[at + 1].kind == TokenKind::Colon) {
    const std::string& name = tokens[at].text;
    if (name.find('.') != std::string::npos) {
      Error(line, "'" + name + "' cannot be a label: a label is letters, digits and _");
    } else if (base::SameLetters(name, "none")) {
      // `none` is refused in any letter case.
      Error(line, "'" + name + "' cannot be a label");
    } else if (auto known = program_.labels.find(name); known != program_.labels.end()) {
      Error(line, "label '" + name + "' is already defined on line " + std::to_string(known->second.line));
    } else {
      // The label means the next entry to be added, whether it follows on this line or a later
      // one. With three entries read the index is 3; a label at the end of the script therefore
      // points one past the last entry. A duplicate never gets here, so the first definition
      // stands.
      program_.labels[name] = {static_cast<int>(program_.entries.size()), line};
    }
    at += 2;
  }
  return at;
}

// A line while a write_file is open. Returns false when the line is not one
// of its lines, after closing the write_file with an error.
bool Parser::FileLine(const Tokens& tokens, bool whole, int line) {
  Entry& entry = program_.entries[*file_];
  if (IsWord(tokens, 0, kFileEndWord)) {
    if (whole && tokens.size() > 1) Error(line, "end_write takes nothing");
    CloseFile();
    return true;
  }
  if (!IsWord(tokens, 0, kFileLineWord)) {
    // Reported at the write_file's own line, where the block was opened, not at the line that
    // revealed the gap.
    Error(entry.line, "write_file is not closed by end_write");
    CloseFile();
    return false;
  }
  if (!whole || tokens.size() != 2 || tokens[1].kind != TokenKind::Text) {
    if (whole) Error(line, "the form is line \"text\"");
    entry.texts.emplace_back();  // still one of the file's lines
    return true;
  }
  if (std::string error = CheckTextLine(tokens[1].text); !error.empty()) Error(line, error);
  // Keeps textLines in step with texts. A malformed line adds only to texts, so the gap is first
  // filled with the write_file's line. With the opening text and one malformed line, texts has 2
  // elements; textLines grows to 2, and then both gain this line as their third.
  entry.textLines.resize(entry.texts.size(), entry.line);
  entry.texts.push_back(tokens[1].text);
  entry.textLines.push_back(line);
  return true;
}

void Parser::CloseFile() {
  Entry& entry = program_.entries[*file_];
  // An entry whose opening line failed has no params to write the count into, and its declared
  // count means nothing.
  if (!entry.valid) {
    file_.reset();
    fileDeclaredLines_.reset();
    return;
  }
  // The first text comes from the write_file line itself and is not a line of the file. Three
  // texts thus make 2 lines, and lines=3 would be reported as a mismatch.
  int64_t lines = static_cast<int64_t>(entry.texts.size()) - 1;
  if (fileDeclaredLines_ && *fileDeclaredLines_ != lines)
    Error(entry.line, "write_file says lines=" + std::to_string(*fileDeclaredLines_) + " but has " +
                          std::to_string(lines) + " line" + (lines == 1 ? "" : "s"));
  if (lines > 255) Error(entry.line, "write_file has " + std::to_string(lines) + " lines; at most 255 can be counted");
  // The count is kept to one byte: 255 stays 255, while 256 has just been reported as an error and
  // becomes 0.
  entry.params[0].value = static_cast<int32_t>(lines & 0xFF);
  file_.reset();
  fileDeclaredLines_.reset();
}

void Parser::Finish() {
  if (!file_) return;
  Error(program_.entries[*file_].line, "write_file is not closed by end_write");
  CloseFile();
}

void Parser::Instruction(const format::OpcodeInfo& syntax, const Tokens& tokens, size_t at, int line, bool whole) {
  Entry entry;
  entry.line = line;
  entry.opcode = syntax.value;
  ArgumentBinder binder(syntax, line, diagnostics_);
  if (whole && SpaceFromArchives(syntax, tokens, at, entry)) {
    program_.entries.push_back(std::move(entry));
    return;
  }
  // A failed line still becomes an entry, emptied and marked invalid. Without it, labels defined
  // further down would have indexes one too low.
  if (!whole || !binder.Bind(tokens, at, entry)) {
    entry.valid = false;
    entry.params.clear();
    entry.texts.clear();
  }
  program_.entries.push_back(std::move(entry));
  if (syntax.value == format::op::WriteFile) {
    // Opened even for an invalid write_file, so that its `line` and `end_write` lines are taken as
    // part of the block instead of each raising an error of its own.
    file_ = program_.entries.size() - 1;
    fileDeclaredLines_ = binder.DeclaredLines();
  }
}

void Parser::Directive(const Tokens& tokens, size_t at, int line) {
  const std::string& name = tokens[at].text;
  if (base::SameLetters(name, ".header")) return Header(tokens, at, line);
  if (base::SameLetters(name, ".line")) return TextLine(tokens, at, line);
  if (base::SameLetters(name, ".raw")) {
    std::vector<uint8_t> bytes;
    if (!Bytes(tokens, at + 1, line, bytes)) return;
    // Bytes accepts an empty list, so a bare .raw is caught here as well as one with too few or
    // too many.
    if (bytes.size() != 4) return Error(line, ".raw takes the four bytes of one instruction entry");
    Entry entry;
    entry.kind = EntryKind::Raw;
    entry.line = line;
    std::copy(bytes.begin(), bytes.end(), entry.raw.begin());
    program_.entries.push_back(entry);
    return;
  }
  if (base::SameLetters(name, ".params")) {
    std::vector<uint8_t> bytes;
    bool shaped = at + 2 < tokens.size() && tokens[at + 1].kind == TokenKind::Number;
    if (!shaped) return Error(line, "the form is .params OFFSET BYTE...");
    int64_t offset = tokens[at + 1].number;
    // Tested as 64 bits before the cast to int below. Only the first byte's place is checked here:
    // offset 959 with two bytes passes, and it is PoolLayout::OverlayParams that refuses a range
    // running past the pool.
    if (offset < 0 || offset >= static_cast<int64_t>(format::image::kParamBytes))
      return Error(line, ".params' offset must be 0..959");
    if (!Bytes(tokens, at + 2, line, bytes)) return;
    program_.paramOverlays.push_back({line, static_cast<int>(offset), bytes});
    return;
  }
  Error(line, "unknown directive '" + name + "' (.header, .params, .line, .raw)");
}

void Parser::Header(const Tokens& tokens, size_t at, int line) {
  int length = static_cast<int>(format::image::kHeaderChars);
  if (at + 1 >= tokens.size() || tokens[at + 1].kind != TokenKind::Text || !LengthOption(tokens, at + 2, length))
    return Error(line, "the form is .header \"text\" (up to 34 characters), optionally followed by length=N");
  // The error does not stop the line: a later .header still replaces the earlier one.
  if (program_.header) Error(line, ".header is given twice");
  const std::string& text = tokens[at + 1].text;
  if (text.size() > format::image::kHeaderChars) Error(line, "the header holds 34 characters");
  program_.header = text.substr(0, format::image::kHeaderChars);
  // Short text is padded with spaces to the full width, but the length does not follow the text:
  // without length=N it is the full width even for a two-letter header.
  program_.header->resize(format::image::kHeaderChars, ' ');
  program_.headerLength = length;
}

void Parser::TextLine(const Tokens& tokens, size_t at, int line) {
  int length = static_cast<int>(format::image::kTextChars);
  bool shaped = at + 2 < tokens.size() && tokens[at + 1].kind == TokenKind::Number &&
                tokens[at + 2].kind == TokenKind::Text && LengthOption(tokens, at + 3, length);
  if (!shaped) return Error(line, "the form is .line N \"text\", optionally followed by length=N");
  int64_t index = tokens[at + 1].number;
  if (std::string error = CheckTextLine(tokens[at + 2].text); !error.empty()) return Error(line, error);
  if (index < 0 || index >= static_cast<int64_t>(format::image::kTextLines)) return Error(line, ".line's line number must be 0..199");
  program_.lineOverlays.push_back({line, static_cast<int>(index), tokens[at + 2].text, length});
}

// Appends the numbers from `at` to the end of the line. `at` must be at least 1, because the error
// message looks at the token before it: after .raw that is the directive's name, after .params it
// is the offset, which gives the general wording.
bool Parser::Bytes(const Tokens& tokens, size_t at, int line, std::vector<uint8_t>& bytes) {
  for (size_t i = at; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Number || tokens[i].number < 0 || tokens[i].number > 255) {
      Error(line, tokens[at - 1].kind == TokenKind::Word ? tokens[at - 1].text + " takes numbers 0..255"
                                                          : std::string("bytes are numbers 0..255"));
      return false;
    }
    bytes.push_back(static_cast<uint8_t>(tokens[i].number));
  }
  return true;
}

}  // namespace

// Parameters with a fallback and texts beyond the required ones are shown in brackets. For
// write_file the parameters are left out, since its line count is worked out when the block
// closes, and the block's form is added instead.
std::string UsageOf(const format::OpcodeInfo& info) {
  std::string usage(info.word);
  bool isFile = info.value == format::op::WriteFile;
  for (size_t i = 0; i < info.paramCount && !isFile; ++i) {
    bool optional = info.params[i].fallback != format::kRequired;
    usage += std::string(optional ? " [" : " ") + std::string(info.params[i].name) + (optional ? "]" : "");
  }
  for (size_t i = 0; i < info.textCount; ++i) {
    bool optional = i >= info.requiredTexts;
    usage += std::string(optional ? " [\"" : " \"") + std::string(info.texts[i].name) + (optional ? "\"]" : "\"");
  }
  if (isFile) usage += " [lines=N] ... end_write";
  return usage;
}

Program Parse(std::string_view source, Diagnostics& diagnostics) {
  Program program;
  Parser parser(program, diagnostics);
  // Editors on some hosts start UTF-8 files with a byte order mark.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  int line = 0;
  for (size_t start = 0; start <= source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    parser.Line(source.substr(start, end - start), ++line);
    start = end + 1;
  }
  parser.Finish();
  return program;
}

}  // namespace mkinst
