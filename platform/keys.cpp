// The key notation of --keys: plain characters type themselves, names in
// angle brackets are keys.
#include <array>
#include <cctype>
#include <string>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform {
namespace {

// One row holds what a name puts in the queue: a single byte, or 0 followed by a scan code.
struct KeyName {
  std::string_view name;  // lower case
  int first;              // byte, or 0 for an extended key
  int second;             // scan code, or -1
};

// Names must be lower case, since the lookup compares them exactly with the lowered input. Keep
// the size equal to the rows: a spare row would have an empty name and match <>.
constexpr std::array<KeyName, 26> kKeyNames = {{
    {"enter", 13, -1}, {"esc", 27, -1},   {"tab", 9, -1},    {"bs", 8, -1},
    {"up", 0, 72},     {"down", 0, 80},   {"left", 0, 75},   {"right", 0, 77},
    {"home", 0, 71},   {"end", 0, 79},    {"ins", 0, 82},    {"del", 0, 83},
    {"pgup", 0, 73},   {"pgdn", 0, 81},   {"f1", 0, 59},     {"f2", 0, 60},
    {"f3", 0, 61},     {"f4", 0, 62},     {"f5", 0, 63},     {"f6", 0, 64},
    {"f7", 0, 65},     {"f8", 0, 66},     {"f9", 0, 67},     {"f10", 0, 68},
    {"f11", 0, 133},   {"f12", 0, 134},
}};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Gives -1 for anything but a hex digit, which lets the caller test and convert with the same
// function.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Appends to `keys` and returns an empty string, or an error text; keys queued before the error
// stay there.
std::string ParseKeyNotation(std::string_view text, std::deque<int>& keys) {
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '<') {
      // Moves `at` behind the character; a malformed sequence leaves it in place, but the error
      // return below ends the loop.
      int32_t codePoint = DecodeUtf8(text, at);
      int byte = codePoint < 0 ? -1 : codePoint < 0x80 ? codePoint : Cp437FromUnicode(static_cast<char32_t>(codePoint));
      if (byte < 0) return "a character in --keys has no code page 437 byte (use <0xHH>)";
      keys.push_back(byte);
      continue;
    }
    size_t close = text.find('>', at);
    if (close == std::string_view::npos) return "an unclosed '<' in --keys (write <lt> for the character <)";
    std::string name = Lower(text.substr(at + 1, close - at - 1));
    at = close + 1;
    if (name == "lt") {
      keys.push_back('<');
    } else if (name == "c-c") {
      keys.push_back(kFedCtrlC);
    } else if (name.size() == 4 && name[0] == '0' && name[1] == 'x' && HexDigit(name[2]) >= 0 &&
               HexDigit(name[3]) >= 0) {
      // <0x1B> gives 1 * 16 + 11 = 27, the same as <esc>; <0x00><0x3B> queues 0 and 59, the same
      // as <f1>.
      keys.push_back(HexDigit(name[2]) * 16 + HexDigit(name[3]));
    } else {
      bool known = false;
      for (const KeyName& key : kKeyNames) {
        if (key.name != name) continue;
        keys.push_back(key.first);
        // <up> queues 0, then 72; <enter> queues 13 alone.
        if (key.second >= 0) keys.push_back(key.second);
        known = true;
        break;
      }
      if (!known) return "unknown key name <" + name + "> in --keys";
    }
  }
  return {};
}

}  // namespace platform
