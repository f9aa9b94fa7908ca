/*
 * Turns the tokens of one instruction line into the params and texts of an Entry. Bind walks the
 * line once: placements and named values are stored as they are met, while bare values are set
 * aside until Positional can see which slots are still free. Complete then fills in defaults and
 * copies the slots to the entry. The optionals in params_ and texts_ carry the state between these
 * steps, an empty one meaning not given yet, so a binder serves one line only. Every failure goes
 * through Fail, which reports it and returns false, and the first one ends the binding.
 */
#include "base/ascii.h"
#include "tools/mkinst/arguments.h"

#include "tools/mkinst/parser.h"
#include "tools/mkinst/text_literal.h"

namespace mkinst {
namespace {

// The assembler stores an operand as a quotient and a remainder by 250, one byte each, so 63999
// (255 and 249) is the most that fits.
constexpr int32_t kLargestOperand = 255 * 250 + 249;

// Looks only at the word and the equals sign; whether a value follows is left to the caller to
// check.
bool IsNamedValue(const std::vector<Token>& tokens, size_t at) {
  return tokens[at].kind == TokenKind::Word && at + 1 < tokens.size() && tokens[at + 1].kind == TokenKind::Equals;
}

}  // namespace

ArgumentBinder::ArgumentBinder(const format::OpcodeInfo& info, int line, Diagnostics& diagnostics)
    : info_(info),
      line_(line),
      diagnostics_(diagnostics),
      params_(info_.paramCount),
      texts_(info_.textCount) {}

bool ArgumentBinder::Fail(std::string message) {
  diagnostics_.Error(line_, std::move(message));
  return false;
}

bool ArgumentBinder::Bind(const std::vector<Token>& tokens, size_t at, Entry& entry) {
  // Holds pointers into `tokens`, so the vector must stay unchanged until Positional has run.
  std::vector<const Token*> positional;
  while (at < tokens.size()) {
    const Token& token = tokens[at];
    if (token.kind == TokenKind::At) {
      if (!Placement(tokens, at, entry)) return false;
    } else if (IsNamedValue(tokens, at)) {
      if (at + 2 >= tokens.size()) return Fail(token.text + "= needs a value");
      if (!Named(token, tokens[at + 2])) return false;
      at += 3;
    } else if (token.kind == TokenKind::Equals || token.kind == TokenKind::Colon) {
      return Fail(std::string("unexpected '") + (token.kind == TokenKind::Equals ? "=" : ":") + "'");
    } else {
      // Deferred because a named value further along the line may still claim the slot this one
      // would otherwise take.
      positional.push_back(&token);
      ++at;
    }
  }
  return Positional(positional) && Complete(entry);
}

bool ArgumentBinder::Named(const Token& name, const Token& value) {
  for (size_t i = 0; i < info_.paramCount; ++i)
    if (base::SameLetters(name.text, info_.params[i].name)) return SetParam(i, value);
  // Parameters are searched first, so a parameter would win over a text of the same name.
  for (size_t i = 0; i < info_.textCount; ++i)
    if (base::SameLetters(name.text, info_.texts[i].name)) return SetText(i, value);
  return Fail(std::string(info_.word) + " has no parameter '" + name.text + "': " + UsageOf(info_));
}

// A plain word where the instruction still wants a text: the author most
// likely meant the text and left out its quotes (title Welcome).
// A word that fails as the parameter in its place is taken for such a text
// when it is the line's last value (status Ready), or when no parameter
// word is near it (a misspelt colour before the text is the colour's error).
bool ArgumentBinder::UnquotedText(const Token& token, size_t nextParam, bool anyText, bool last) const {
  if (token.kind != TokenKind::Word || anyText) return false;
  bool textFree = false;
  for (const auto& text : texts_) textFree = textFree || !text;
  if (!textFree) return false;
  // With every parameter taken, the word could only have been meant for the open text.
  if (nextParam == params_.size()) return true;
  ParamValue ignored;
  // A trial parse: the value is thrown away and only the error matters. The wording "did you mean"
  // is how a near miss is recognised, so changing that phrase in ParseParam's messages changes the
  // outcome here.
  std::string error = ParseParam(info_.params[nextParam].kind, info_.params[nextParam].name, token, ignored);
  return !error.empty() && (last || error.find("did you mean") == std::string::npos);
}

// Texts and other values advance through their own slots independently, so their order relative to
// each other does not matter. Slots filled by name are skipped: if the first of two parameters was
// named, the first bare value goes to the second.
bool ArgumentBinder::Positional(const std::vector<const Token*>& values) {
  size_t nextParam = 0, nextText = 0;
  bool anyText = false;
  for (const Token* token : values) anyText = anyText || token->kind == TokenKind::Text;
  for (const Token* token : values) {
    if (token->kind != TokenKind::Text) {
      size_t free = nextParam;
      while (free < params_.size() && params_[free]) ++free;
      if (UnquotedText(*token, free, anyText, token == values.back())) {
        // This search needs no bound, since UnquotedText returns true only when some text slot is
        // empty.
        size_t text = 0;
        while (texts_[text]) ++text;
        return Fail(std::string(info_.word) + " wants its " + std::string(info_.texts[text].name) +
                    " in double quotes (\"" + token->text + "\"): " + UsageOf(info_));
      }
    }
    if (token->kind == TokenKind::Text) {
      while (nextText < texts_.size() && texts_[nextText]) ++nextText;
      if (nextText == texts_.size()) return Fail("too many texts: " + UsageOf(info_));
      if (!SetText(nextText, *token)) return false;
    } else {
      while (nextParam < params_.size() && params_[nextParam]) ++nextParam;
      if (nextParam == params_.size()) return Fail("too many values: " + UsageOf(info_));
      if (!SetParam(nextParam, *token)) return false;
    }
  }
  return true;
}

bool ArgumentBinder::SetParam(size_t i, const Token& token) {
  // Reached only by named values, because Positional passes over filled slots.
  if (params_[i]) return Fail(std::string(info_.params[i].name) + " is given twice");
  ParamValue value;
  if (std::string error = ParseParam(info_.params[i].kind, info_.params[i].name, token, value); !error.empty())
    return Fail(error);
  params_[i] = value;
  return true;
}

bool ArgumentBinder::SetText(size_t i, const Token& token) {
  if (texts_[i]) return Fail(std::string(info_.texts[i].name) + " is given twice");
  if (token.kind != TokenKind::Text) return Fail(std::string(info_.texts[i].name) + " must be a text in quotes");
  if (std::string error = CheckTextLine(token.text); !error.empty()) return Fail(error);
  texts_[i] = token.text;
  return true;
}

// @param=N or @text=N at tokens[at] (the '@'); moves `at` behind it.
bool ArgumentBinder::Placement(const std::vector<Token>& tokens, size_t& at, Entry& entry) {
  // The length test comes first and guards the three lookups after it.
  bool shaped = at + 3 < tokens.size() && tokens[at + 1].kind == TokenKind::Word &&
                tokens[at + 2].kind == TokenKind::Equals && tokens[at + 3].kind == TokenKind::Number;
  if (!shaped) return Fail("a placement is written @param=N or @text=N");
  const std::string& what = tokens[at + 1].text;
  int64_t value = tokens[at + 3].number;
  at += 4;
  bool isParam = base::SameLetters(what, "param");
  if (!isParam && !base::SameLetters(what, "text")) return Fail("a placement is written @param=N or @text=N");
  std::optional<int32_t>& slot = isParam ? entry.paramAt : entry.textAt;
  // A text index occupies a single byte of the instruction entry, a parameter operand two.
  int64_t largest = isParam ? kLargestOperand : 255;
  if (slot) return Fail(std::string("@") + what + " is given twice");
  // The range is checked while the value is still 64 bits wide, so the narrowing below cannot
  // change it.
  if (value < 0 || value > largest) return Fail(std::string("@") + what + " must be 0.." + std::to_string(largest));
  slot = static_cast<int32_t>(value);
  return true;
}

bool ArgumentBinder::Complete(Entry& entry) {
  bool isFile = info_.value == format::op::WriteFile;
  // Must be read before the loop below fills the empty slots, or a placeholder would pass for a
  // count the line gave.
  if (isFile && params_[0]) declaredLines_ = params_[0]->value;
  std::string missing;
  // Collects the names so that one message lists everything missing, separated by commas.
  auto miss = [&](std::string_view name) { missing += (missing.empty() ? "" : ", ") + std::string(name); };
  for (size_t i = 0; i < params_.size(); ++i) {
    if (params_[i]) continue;
    if (isFile) params_[i] = ParamValue{};  // counted at end_write
    else if (info_.params[i].fallback != format::kRequired) params_[i] = ParamValue{info_.params[i].fallback, {}};
    else miss(info_.params[i].name);
  }
  for (size_t i = 0; i < texts_.size(); ++i) {
    if (texts_[i]) continue;
    if (i >= info_.requiredTexts) texts_[i] = std::string();
    else miss(info_.texts[i].name);
  }
  if (!missing.empty()) return Fail(std::string(info_.word) + " needs " + missing + ": " + UsageOf(info_));
  // Each slot holds a value by now, either given or defaulted, so the dereferences are valid. The
  // values are appended, so the entry's lists must start out empty.
  for (auto& p : params_) entry.params.push_back(*p);
  for (auto& t : texts_) entry.texts.push_back(*t);
  return true;
}

}  // namespace mkinst
