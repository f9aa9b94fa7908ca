/*
 * Cuts a source line into tokens by looking at the first character of each one. LexLine walks the
 * line with one position that LexNumber and DecodeLiteral move past what they consume. Either of
 * them returns a message on failure, and LexLine then reports it and stops before the faulty token
 * is added. Tokens are appended to the caller's vector, which is not cleared here.
 */
#include "tools/mkinst/lexer.h"

#include "tools/mkinst/size_units.h"
#include "tools/mkinst/text_literal.h"

namespace mkinst {
namespace {

constexpr int64_t kNumberLimit = 1'000'000'000'000;

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.'; }
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no digit in this base: 'B' is 11 in base 16 but -1 in base
// 10.
int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// A number at line[pos]; an empty string on success.
std::string LexNumber(std::string_view line, size_t& pos, Token& token) {
  bool negative = line[pos] == '-';
  if (negative) ++pos;
  int base = 10;
  if (pos + 1 < line.size() && line[pos] == '0' && (line[pos + 1] == 'x' || line[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  size_t start = pos;
  int64_t value = 0;
  bool tooLarge = false;
  // Runs over word characters, not just digits, so that 12ab is one bad number and not a number
  // followed by a word.
  while (pos < line.size() && (IsWordChar(line[pos]))) {
    char c = line[pos];
    if (c == '_') {
      ++pos;
      continue;
    }
    int digit = DigitValue(c, base);
    // Letters behind a decimal number may be a size unit, as in 5MB, which gets a message of its
    // own. Hexadecimal is left out because letters are digits there.
    if (digit < 0 && base == 10 && !negative) {
      size_t end = pos;
      while (end < line.size() && IsWordChar(line[end])) ++end;
      if (IsSizeUnit(line.substr(pos, end - pos))) return SizeUnitMessage(value, line.substr(pos, end - pos));
    }
    if (digit < 0) return "bad number '" + std::string(line.substr(start, pos - start + 1)) + "'";
    value = value * base + digit;
    // Holding the value at the limit keeps the next multiplication far from overflowing int64_t,
    // however many digits follow. The limit itself is still accepted.
    if (value > kNumberLimit) tooLarge = true, value = kNumberLimit;
    ++pos;
  }
  if (pos == start) return "a number needs digits";
  if (tooLarge) return "number too large";
  token.kind = TokenKind::Number;
  token.number = negative ? -value : value;
  return {};
}

}  // namespace

bool LexLine(std::string_view line, int lineNumber, std::vector<Token>& tokens, Diagnostics& diagnostics) {
  size_t pos = 0;
  while (pos < line.size()) {
    char c = line[pos];
    // Counting the carriage return as a blank lets lines with CR LF endings through.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == '#' || c == ';') break;
    Token token;
    std::string error;
    if (c == '"' || c == '\'') {
      std::string bytes;
      error = DecodeLiteral(line, pos, bytes);
      if (error.empty() && c == '\'') {
        if (bytes.size() != 1) error = "a character in single quotes must be exactly one character";
        token.kind = TokenKind::Number;
        // The cast keeps characters above 127 positive, so byte B1 gives 177.
        token.number = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]);
        // Lets a reader of the tokens tell '1', which is 49, from a plain 49.
        token.quotedChar = true;
      } else {
        token.kind = TokenKind::Text;
        token.text = std::move(bytes);
      }
    } else if (IsDigit(c) || (c == '-' && pos + 1 < line.size() && IsDigit(line[pos + 1]))) {
      error = LexNumber(line, pos, token);
    } else if (IsWordStart(c)) {
      size_t start = pos;
      while (pos < line.size() && IsWordChar(line[pos])) ++pos;
      token.kind = TokenKind::Word;
      token.text = std::string(line.substr(start, pos - start));
    } else if (c == '=' || c == ':' || c == '@') {
      token.kind = c == '=' ? TokenKind::Equals : c == ':' ? TokenKind::Colon : TokenKind::At;
      ++pos;
    } else {
      uint8_t u = static_cast<uint8_t>(c);
      // Only printable ASCII is echoed; a control character or a lone byte of a longer character
      // would garble the message.
      error = u >= 0x20 && u < 0x7F ? std::string("unexpected character '") + c + "'"
                                    : "unexpected character outside quotes";
    }
    if (!error.empty()) {
      diagnostics.Error(lineNumber, error);
      return false;
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

}  // namespace mkinst
