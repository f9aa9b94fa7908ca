// Splits one line of a script source into tokens. Comments start with '#'
// or ';' outside quotes and run to the end of the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkinst/diagnostics.h"

namespace mkinst {

enum class TokenKind : uint8_t {
  Word,    // a name: mnemonic, label, colour, key, directive (".header")
  Number,  // 12, 0x1B, 5_000_000, or a character in single quotes ('1')
  Text,    // a quoted text, already decoded to code page 437 bytes
  Equals,  // '=' between a parameter's name and its value
  Colon,   // ':' behind a label
  At,      // '@' in front of a placement (@param=N, @text=N)
};

struct Token {
  TokenKind kind = TokenKind::Word;
  std::string text;    // Word: the name; Text: the bytes
  int64_t number = 0;  // Number
  bool quotedChar = false;
};

// Returns false (after reporting the error on `lineNumber`) when the line
// cannot be split; `tokens` then holds what came before the fault.
bool LexLine(std::string_view line, int lineNumber, std::vector<Token>& tokens, Diagnostics& diagnostics);

}  // namespace mkinst
