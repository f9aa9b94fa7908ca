// The key notation of --keys: plain characters type themselves, names in
// angle brackets are keys.
#include <string>

#include "base/ascii.h"
#include "platform/host.h"
#include "platform/terminal/key_names.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Returns 0 to 15, or -1 for any other character, so a caller can test for >= 0 first; 'B' and 'b'
// both give 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = base::LowerChar(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The error text, naming where the keys were given.
std::string KeyError(std::string_view what, std::string_view where, std::string_view after = {}) {
  std::string error(what);
  error.append(" in ").append(where).append(after);
  return error;
}

}  // namespace

// Appends to `keys` and returns an empty string on success. "A<Up><0x1B>" adds 65, then
// kExtendedKey and kScanUp, then 27. On an error the text is returned at once, and the keys parsed
// before it stay in `keys`.
std::string ParseKeyNotation(std::string_view text, std::deque<int>& keys, std::string_view where) {
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '<') {
      // Nothing else in this branch moves `at`, so the loop depends on DecodeUtf8 to step past the
      // character.
      int32_t codePoint = DecodeUtf8(text, at);
      int byte = codePoint < 0 ? -1 : codePoint < 0x80 ? codePoint : Cp437FromUnicode(static_cast<char32_t>(codePoint));
      if (byte < 0) return KeyError("a character", where, " has no code page 437 byte (use <0xHH>)");
      keys.push_back(byte);
      continue;
    }
    size_t close = text.find('>', at);
    if (close == std::string_view::npos) return KeyError("an unclosed '<'", where, " (write <lt> for the character <)");
    // Lower case here lets the comparisons below use lower-case literals, so <LT> and <0X1b> work
    // too.
    std::string name = base::LowerCase(text.substr(at + 1, close - at - 1));
    at = close + 1;
    if (name == "lt") {
      keys.push_back('<');
    } else if (name == "c-c") {
      keys.push_back(kFedCtrlC);
    } else if (name.size() == 4 && name[0] == '0' && name[1] == 'x' && HexDigit(name[2]) >= 0 &&
               HexDigit(name[3]) >= 0) {
      keys.push_back(HexDigit(name[2]) * 16 + HexDigit(name[3]));
    } else {
      bool known = false;
      for (const KeyName& key : kKeyNames) {
        if (!base::SameLetters(key.name, name)) continue;
        keys.push_back(key.first);
        // A second value of -1 marks a key read as one value; an extended key needs both, in this
        // order.
        if (key.second >= 0) keys.push_back(key.second);
        known = true;
        break;
      }
      if (!known) return KeyError("unknown key name <" + name + ">", where);
    }
  }
  return {};
}

}  // namespace platform
