#include "tools/mkinst/parser.h"

#include <optional>

#include "engine/image.h"
#include "tools/mkinst/lexer.h"

namespace mkinst {
namespace {

constexpr int32_t kLargestOperand = 255 * 250 + 249;

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The checks every text of an instruction passes; empty when it is fine.
std::string CheckText(const std::string& text) {
  if (text.size() > image::kTextChars)
    return "text is " + std::to_string(text.size()) + " characters long; a text line holds 80";
  if (!text.empty() && static_cast<uint8_t>(text.back()) == image::kTextFill)
    return "a text cannot end in the byte FE: it would read as the unused fill of its line";
  return {};
}

class Parser {
 public:
  Parser(Program& program, Diagnostics& diagnostics) : program_(program), diagnostics_(diagnostics) {}

  void Line(std::string_view text, int line);
  void Finish();

 private:
  using Tokens = std::vector<Token>;

  void Error(int line, std::string message) { diagnostics_.Error(line, std::move(message)); }
  bool FileLine(const Tokens& tokens, int line);
  void CloseFile(int line);
  void Directive(const Tokens& tokens, size_t at, int line);
  void Instruction(const Syntax& syntax, const Tokens& tokens, size_t at, int line);
  bool Placement(const Tokens& tokens, size_t& at, Entry& entry, int line);
  std::optional<int64_t> NumberAt(const Tokens& tokens, size_t at, std::string_view what, int line);

  Program& program_;
  Diagnostics& diagnostics_;
  // The write_file whose lines are being read, if any.
  std::optional<size_t> file_;
  std::optional<int64_t> fileDeclaredLines_;
};

void Parser::Line(std::string_view text, int line) {
  Tokens tokens;
  if (!LexLine(text, line, tokens, diagnostics_)) return;
  if (tokens.empty()) return;
  if (file_ && FileLine(tokens, line)) return;

  size_t at = 0;
  while (at + 1 < tokens.size() && tokens[at].kind == TokenKind::Word && tokens[at + 1].kind == TokenKind::Colon) {
    const std::string& name = tokens[at].text;
    if (name[0] == '.' || SameWord(name, "none")) {
      Error(line, "'" + name + "' cannot be a label");
    } else if (auto known = program_.labels.find(name); known != program_.labels.end()) {
      Error(line, "label '" + name + "' is already defined on line " + std::to_string(known->second.line));
    } else {
      program_.labels[name] = {static_cast<int>(program_.entries.size()), line};
    }
    at += 2;
  }
  if (at == tokens.size()) return;
  if (tokens[at].kind != TokenKind::Word) {
    Error(line, "a line starts with an instruction or a label");
    return;
  }
  const std::string& word = tokens[at].text;
  if (word[0] == '.') {
    Directive(tokens, at, line);
    return;
  }
  if (SameWord(word, kFileLineWord) || SameWord(word, kFileEndWord)) {
    Error(line, "'" + word + "' belongs inside write_file ... end_write");
    return;
  }
  const Syntax* syntax = FindSyntax(word);
  if (syntax == nullptr) {
    Error(line, "unknown instruction '" + word + "'");
    return;
  }
  Instruction(*syntax, tokens, at + 1, line);
}

// A line while a write_file is open. Returns false when the line is not one
// of its lines, after closing the write_file with an error.
bool Parser::FileLine(const Tokens& tokens, int line) {
  Entry& entry = program_.entries[*file_];
  bool isWord = tokens[0].kind == TokenKind::Word;
  if (isWord && SameWord(tokens[0].text, kFileEndWord)) {
    if (tokens.size() > 1) Error(line, "end_write takes nothing");
    CloseFile(line);
    return true;
  }
  if (!isWord || !SameWord(tokens[0].text, kFileLineWord)) {
    Error(entry.line, "write_file is not closed by end_write");
    CloseFile(line);
    return false;
  }
  if (tokens.size() != 2 || tokens[1].kind != TokenKind::Text) {
    Error(line, "write: line \"text\"");
    return true;
  }
  if (std::string error = CheckText(tokens[1].text); !error.empty()) Error(line, error);
  entry.texts.push_back(tokens[1].text);
  return true;
}

void Parser::CloseFile(int /*line*/) {
  Entry& entry = program_.entries[*file_];
  int64_t lines = static_cast<int64_t>(entry.texts.size()) - 1;
  if (fileDeclaredLines_ && *fileDeclaredLines_ != lines)
    Error(entry.line, "write_file says lines=" + std::to_string(*fileDeclaredLines_) + " but has " +
                          std::to_string(lines) + " line" + (lines == 1 ? "" : "s"));
  if (lines > 255) Error(entry.line, "write_file has " + std::to_string(lines) + " lines; at most 255 can be counted");
  entry.params[0].value = static_cast<int32_t>(lines & 0xFF);
  file_.reset();
  fileDeclaredLines_.reset();
}

void Parser::Finish() {
  if (file_) {
    Error(program_.entries[*file_].line, "write_file is not closed by end_write");
    CloseFile(0);
  }
}

std::optional<int64_t> Parser::NumberAt(const Tokens& tokens, size_t at, std::string_view what, int line) {
  if (at >= tokens.size() || tokens[at].kind != TokenKind::Number) {
    Error(line, std::string(what) + " must be a number");
    return std::nullopt;
  }
  return tokens[at].number;
}

// @param=N or @text=N at tokens[at] (the '@'); moves `at` behind it.
bool Parser::Placement(const Tokens& tokens, size_t& at, Entry& entry, int line) {
  bool shaped = at + 3 < tokens.size() && tokens[at + 1].kind == TokenKind::Word && tokens[at + 2].kind == TokenKind::Equals &&
           tokens[at + 3].kind == TokenKind::Number;
  if (!shaped) {
    Error(line, "a placement is written @param=N or @text=N");
    return false;
  }
  const std::string& what = tokens[at + 1].text;
  int64_t value = tokens[at + 3].number;
  at += 4;
  if (SameWord(what, "param")) {
    if (entry.paramAt) Error(line, "@param is given twice");
    if (value < 0 || value > kLargestOperand) Error(line, "@param must be 0.." + std::to_string(kLargestOperand));
    entry.paramAt = static_cast<int32_t>(value);
    return true;
  }
  if (SameWord(what, "text")) {
    if (entry.textAt) Error(line, "@text is given twice");
    if (value < 0 || value > 255) Error(line, "@text must be 0..255");
    entry.textAt = static_cast<int32_t>(value);
    return true;
  }
  Error(line, "a placement is written @param=N or @text=N");
  return false;
}

void Parser::Instruction(const Syntax& syntax, const Tokens& tokens, size_t at, int line) {
  const OpcodeInfo& info = *FindOpcodeInfo(syntax.opcode);
  size_t paramCount = info.paramCount;
  size_t textCount = info.textCount;
  bool isFile = syntax.opcode == op::WriteFile;
  Entry entry;
  entry.line = line;
  entry.opcode = syntax.opcode;
  std::vector<std::optional<ParamValue>> params(paramCount);
  std::vector<std::optional<std::string>> texts(textCount);
  bool ok = true;

  auto setParam = [&](size_t i, const Token& token) {
    if (params[i]) {
      Error(line, std::string(info.params[i].name) + " is given twice");
      ok = false;
      return;
    }
    ParamValue value;
    if (std::string error = ParseParam(info.params[i].kind, info.params[i].name, token, value); !error.empty()) {
      Error(line, error);
      ok = false;
    }
    params[i] = value;
  };
  auto setText = [&](size_t i, const Token& token) {
    if (texts[i]) {
      Error(line, std::string(syntax.textNames[i]) + " is given twice");
      ok = false;
      return;
    }
    if (token.kind != TokenKind::Text) {
      Error(line, std::string(syntax.textNames[i]) + " must be a text in quotes");
      ok = false;
    } else if (std::string error = CheckText(token.text); !error.empty()) {
      Error(line, error);
      ok = false;
    }
    texts[i] = token.text;
  };

  // Named values first: positional ones then fill, in the table's order,
  // the slots that no name took.
  std::vector<const Token*> positional;
  while (at < tokens.size() && ok) {
    const Token& token = tokens[at];
    if (token.kind == TokenKind::At) {
      ok = Placement(tokens, at, entry, line);
      continue;
    }
    if (token.kind == TokenKind::Word && at + 1 < tokens.size() && tokens[at + 1].kind == TokenKind::Equals) {
      if (at + 2 >= tokens.size()) {
        Error(line, token.text + "= needs a value");
        ok = false;
        break;
      }
      const Token& value = tokens[at + 2];
      at += 3;
      bool found = false;
      for (size_t i = 0; i < paramCount && !found; ++i)
        if (SameWord(token.text, info.params[i].name)) setParam(i, value), found = true;
      for (size_t i = 0; i < textCount && !found; ++i)
        if (SameWord(token.text, syntax.textNames[i])) setText(i, value), found = true;
      if (!found) {
        Error(line, std::string(syntax.mnemonic) + " has no parameter '" + token.text + "': " + UsageOf(syntax));
        ok = false;
      }
      continue;
    }
    if (token.kind == TokenKind::Equals || token.kind == TokenKind::Colon) {
      Error(line, std::string("unexpected '") + (token.kind == TokenKind::Equals ? "=" : ":") + "'");
      ok = false;
      break;
    }
    positional.push_back(&token);
    ++at;
  }
  size_t nextParam = 0;
  size_t nextText = 0;
  for (size_t i = 0; i < positional.size() && ok; ++i) {
    const Token& token = *positional[i];
    if (token.kind == TokenKind::Text) {
      while (nextText < textCount && texts[nextText]) ++nextText;
      if (nextText == textCount) {
        Error(line, "too many texts: " + UsageOf(syntax));
        ok = false;
        break;
      }
      setText(nextText, token);
    } else {
      while (nextParam < paramCount && params[nextParam]) ++nextParam;
      if (nextParam == paramCount) {
        Error(line, "too many values: " + UsageOf(syntax));
        ok = false;
        break;
      }
      setParam(nextParam, token);
    }
  }
  if (!ok) return;

  std::optional<int64_t> declaredLines;
  if (isFile && params[0]) declaredLines = params[0]->value;
  std::string missing;
  for (size_t i = 0; i < paramCount; ++i) {
    if (params[i]) continue;
    if (isFile) {
      params[i] = ParamValue{};
    } else if (syntax.defaults[i] != kRequired) {
      params[i] = ParamValue{syntax.defaults[i], {}};
    } else {
      missing += (missing.empty() ? "" : ", ") + std::string(info.params[i].name);
    }
  }
  for (size_t i = 0; i < textCount; ++i) {
    if (texts[i]) continue;
    if (i >= syntax.requiredTexts) texts[i] = std::string();
    else missing += (missing.empty() ? "" : ", ") + std::string(syntax.textNames[i]);
  }
  if (!missing.empty()) {
    Error(line, std::string(syntax.mnemonic) + " needs " + missing + ": " + UsageOf(syntax));
    return;
  }
  for (auto& p : params) entry.params.push_back(*p);
  for (auto& t : texts) entry.texts.push_back(*t);
  program_.entries.push_back(std::move(entry));
  if (isFile) {
    file_ = program_.entries.size() - 1;
    fileDeclaredLines_ = declaredLines;
  }
}

void Parser::Directive(const Tokens& tokens, size_t at, int line) {
  const std::string& name = tokens[at].text;
  auto lengthOption = [&](size_t from, int& length) {
    if (from == tokens.size()) return true;
    if (from + 3 == tokens.size() && tokens[from].kind == TokenKind::Word && SameWord(tokens[from].text, "length") &&
        tokens[from + 1].kind == TokenKind::Equals && tokens[from + 2].kind == TokenKind::Number &&
        tokens[from + 2].number >= 0 && tokens[from + 2].number <= 255) {
      length = static_cast<int>(tokens[from + 2].number);
      return true;
    }
    return false;
  };
  if (SameWord(name, ".header")) {
    int length = static_cast<int>(image::kHeaderChars);
    if (at + 1 >= tokens.size() || tokens[at + 1].kind != TokenKind::Text || !lengthOption(at + 2, length)) {
      Error(line, "write: .header \"text\" (up to 34 characters), optionally followed by length=N");
      return;
    }
    if (program_.header) Error(line, ".header is given twice");
    const std::string& text = tokens[at + 1].text;
    if (text.size() > image::kHeaderChars) Error(line, "the header holds 34 characters");
    program_.header = text.substr(0, image::kHeaderChars);
    program_.header->resize(image::kHeaderChars, ' ');
    program_.headerLength = length;
    return;
  }
  if (SameWord(name, ".line")) {
    int length = static_cast<int>(image::kTextChars);
    std::optional<int64_t> index = NumberAt(tokens, at + 1, ".line's line number", line);
    if (!index) return;
    if (at + 2 >= tokens.size() || tokens[at + 2].kind != TokenKind::Text || !lengthOption(at + 3, length)) {
      Error(line, "write: .line N \"text\", optionally followed by length=N");
      return;
    }
    if (std::string error = CheckText(tokens[at + 2].text); !error.empty()) Error(line, error);
    if (*index < 0 || *index >= static_cast<int64_t>(image::kTextLines)) Error(line, ".line's line number must be 0..199");
    program_.lineOverlays.push_back({line, static_cast<int>(*index), tokens[at + 2].text, length});
    return;
  }
  if (SameWord(name, ".params") || SameWord(name, ".raw")) {
    bool raw = SameWord(name, ".raw");
    std::optional<int64_t> offset;
    if (!raw) {
      offset = NumberAt(tokens, at + 1, ".params' offset", line);
      if (!offset) return;
      ++at;
    }
    std::vector<uint8_t> bytes;
    for (size_t i = at + 1; i < tokens.size(); ++i) {
      if (tokens[i].kind != TokenKind::Number || tokens[i].number < 0 || tokens[i].number > 255) {
        Error(line, name + " takes numbers 0..255");
        return;
      }
      bytes.push_back(static_cast<uint8_t>(tokens[i].number));
    }
    if (raw) {
      if (bytes.size() != 4) {
        Error(line, ".raw takes the four bytes of one instruction entry");
        return;
      }
      Entry entry;
      entry.kind = EntryKind::Raw;
      entry.line = line;
      std::copy(bytes.begin(), bytes.end(), entry.raw.begin());
      program_.entries.push_back(entry);
      return;
    }
    if (bytes.empty()) {
      Error(line, "write: .params OFFSET BYTE...");
      return;
    }
    if (*offset < 0 || *offset >= static_cast<int64_t>(image::kParamBytes)) {
      Error(line, ".params' offset must be 0..959");
      return;
    }
    program_.paramOverlays.push_back({line, static_cast<int>(*offset), bytes});
    return;
  }
  Error(line, "unknown directive '" + name + "' (.header, .params, .line, .raw)");
}

}  // namespace

std::string UsageOf(const Syntax& syntax) {
  const OpcodeInfo& info = *FindOpcodeInfo(syntax.opcode);
  std::string usage(syntax.mnemonic);
  for (size_t i = 0; i < info.paramCount; ++i) {
    if (syntax.opcode == op::WriteFile) continue;
    bool optional = syntax.defaults[i] != kRequired;
    usage += optional ? " [" : " ";
    usage += info.params[i].name;
    if (optional) usage += "]";
  }
  for (size_t i = 0; i < info.textCount; ++i) {
    bool optional = i >= syntax.requiredTexts;
    usage += optional ? " [\"" : " \"";
    usage += syntax.textNames[i];
    usage += optional ? "\"]" : "\"";
  }
  if (syntax.opcode == op::WriteFile) usage += " ... end_write";
  return usage;
}

Program Parse(std::string_view source, Diagnostics& diagnostics) {
  Program program;
  Parser parser(program, diagnostics);
  int line = 0;
  size_t start = 0;
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    ++line;
    parser.Line(source.substr(start, end - start), line);
    start = end + 1;
  }
  parser.Finish();
  return program;
}

}  // namespace mkinst
