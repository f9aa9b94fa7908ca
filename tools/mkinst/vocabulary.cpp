/*
 * Turns one token of a script into the number a parameter stores, and a stored number back into
 * script text. ParseParam refuses quoted texts, then picks a helper by parameter kind; the helper
 * fills the ParamValue and returns an empty string, or returns a message and leaves the value
 * alone. FormatParam goes the other way and prefers names to digits, while Representable tells
 * whether the reader's ranges admit a number at all. Both directions share the colour and key
 * tables, so a change to a range, word or table has to hold for reading and writing alike.
 */
#include "tools/mkinst/vocabulary.h"
#include "base/ascii.h"

#include <array>

#include "platform/key_codes.h"
#include "tools/mkinst/suggest.h"

namespace mkinst {
namespace {

// The index is the colour number: ColourNumber returns it and ColourName reads with it, so
// reordering changes what scripts compile to. Entries must be lower case, without separators and
// spelt with "grey", because ColourNumber brings the script's word to that form before comparing.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black", "blue",      "green",      "cyan",      "red",      "magenta",      "brown",  "lightgrey",
    "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta", "yellow", "white"};

struct KeyName {
  // In capitals, because ParseKey compares it with the upper-cased word.
  std::string_view name;
  uint8_t code;
};
// Names of the keys a script waits for; letters name their upper-case codes.
constexpr std::array<KeyName, 6> kKeyNames = {{
    {"ENTER", platform::kKeyEnter},
    {"ESC", platform::kKeyEsc},
    {"TAB", platform::kKeyTab},
    {"BACKSPACE", platform::kKeyBackspace},
    {"BS", platform::kKeyBackspace},
    {"SPACE", platform::kKeySpace}}};

std::string Lower(std::string_view word) { return base::LowerCase(word); }
std::string Upper(std::string_view word) { return base::UpperCase(word); }

std::string Range(std::string_view name, int low, int high) {
  return std::string(name) + " must be " + std::to_string(low) + ".." + std::to_string(high);
}

std::string ParseNumber(const Token& token, std::string_view name, int low, int high, ParamValue& value) {
  if (token.kind != TokenKind::Number) return std::string(name) + " must be a number";
  // Tested before the cast, so a number too large for int32_t is refused here and not narrowed.
  if (token.number < low || token.number > high) return Range(name, low, high);
  value.value = static_cast<int32_t>(token.number);
  return {};
}

// `high` also tells the kinds apart: 255 means a frame colour, which may be "none"; with 127 that
// word falls through to the name lookup and ends as an unknown colour. Numbers are not held to the
// sixteen names, so 31 is stored as 31.
std::string ParseColour(const Token& token, std::string_view name, int high, ParamValue& value) {
  if (token.kind == TokenKind::Word) {
    if (Lower(token.text) == "none" && high > 127) {
      value.value = kNoFrame;
      return {};
    }
    int colour = ColourNumber(token.text);
    std::string hint = colour < 0 ? DidYouMean(token.text, kColourNames) : std::string();
    if (!hint.empty()) return "unknown colour '" + token.text + "'" + hint;
    if (colour < 0) return "unknown colour '" + token.text + "' (black, blue, green, cyan, red, magenta, brown, "
                           "lightgrey, darkgrey, lightblue, lightgreen, lightcyan, lightred, lightmagenta, yellow, "
                           "white, or a number)";
    value.value = colour;
    return {};
  }
  if (token.kind != TokenKind::Number) return std::string(name) + " must be a colour";
  if (token.number < 0 || token.number > high) return Range(name, 0, high);
  value.value = static_cast<int32_t>(token.number);
  return {};
}

std::string ParseKey(const Token& token, std::string_view name, ParamValue& value) {
  if (token.kind == TokenKind::Word) {
    std::string upper = Upper(token.text);
    // A lone letter stands for its upper-case code, so y and Y both give 89.
    if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') {
      value.value = upper[0];
      return {};
    }
    for (const KeyName& key : kKeyNames)
      if (key.name == upper) {
        value.value = key.code;
        return {};
      }
    return "unknown key '" + token.text + "' (ENTER, ESC, TAB, BACKSPACE, SPACE, a letter, '1', or a number)";
  }
  return ParseNumber(token, name, 0, 255, value);
}

std::string ParseFlag(const Token& token, std::string_view name, ParamValue& value) {
  if (token.kind == TokenKind::Word) {
    std::string word = Lower(token.text);
    if (word == "yes" || word == "on" || word == "true") value.value = 1;
    else if (word == "no" || word == "off" || word == "false") value.value = 0;
    else return std::string(name) + " must be yes or no";
    return {};
  }
  // Numbers other than 0 and 1 pass too, so a stored 7, which FormatParam writes as 7, can be read
  // back.
  return ParseNumber(token, name, 0, 255, value);
}

std::string ParseTarget(const Token& token, std::string_view name, bool mayBeNone, ParamValue& value) {
  if (token.kind != TokenKind::Word) return std::string(name) + " must be a label";
  // For an item target "none", in any case, is tested before labels, so a label of that name
  // cannot be reached there. A plain target takes it as an ordinary label.
  if (mayBeNone && Lower(token.text) == "none") {
    value.value = kNoTarget;
    return {};
  }
  value.label = token.text;
  return {};
}

}  // namespace

// The name is normalised before the lookup: "Light_Gray" is lowered, loses its underscore, has
// "gray" turned into "grey" and so matches "lightgrey", number 7.
int ColourNumber(std::string_view name) {
  std::string word;
  for (char c : Lower(name))
    if (c != '_' && c != '-') word.push_back(c);
  if (size_t at = word.find("gray"); at != std::string::npos) word.replace(at, 4, "grey");
  for (size_t i = 0; i < kColourNames.size(); ++i)
    if (kColourNames[i] == word) return static_cast<int>(i);
  return -1;
}

std::string_view ColourName(int number) {
  return number >= 0 && number < 16 ? kColourNames[static_cast<size_t>(number)] : std::string_view{};
}

std::string ParseParam(format::ParamKind kind, std::string_view name, const Token& token, ParamValue& value) {
  if (token.kind == TokenKind::Text) return std::string(name) + " is a number, not a text";
  switch (kind) {
    case format::ParamKind::Byte:
    case format::ParamKind::LineCount:
      return ParseNumber(token, name, 0, 255, value);
    case format::ParamKind::Layout:
      if (token.kind == TokenKind::Word) {
        std::string word = Lower(token.text);
        if (word == "column" || word == "row") {
          value.value = word == "column" ? 1 : 0;
          return {};
        }
        return std::string(name) + " must be column, row or a number";
      }
      return ParseNumber(token, name, 0, 127, value);
    case format::ParamKind::Signed:
      return ParseNumber(token, name, 0, 127, value);
    case format::ParamKind::Colour:
      return ParseColour(token, name, 127, value);
    case format::ParamKind::FrameColour:
      return ParseColour(token, name, 255, value);
    case format::ParamKind::Key:
      return ParseKey(token, name, value);
    case format::ParamKind::Flag:
      return ParseFlag(token, name, value);
    case format::ParamKind::Target:
      return ParseTarget(token, name, false, value);
    case format::ParamKind::ItemTarget:
      return ParseTarget(token, name, true, value);
    case format::ParamKind::Digits8:
      return ParseNumber(token, name, 0, kLargestByteCount, value);
  }
  return "unknown parameter kind";
}

// The limits repeat those ParseParam hands to its helpers and must move with them: 200 is in range
// for a frame colour but has no form as a plain colour, which ends at 127.
bool Representable(format::ParamKind kind, int32_t value) {
  switch (kind) {
    case format::ParamKind::Signed:
    case format::ParamKind::Layout:
    case format::ParamKind::Colour:
      return value >= 0 && value <= 127;
    case format::ParamKind::Digits8:
      return value >= 0 && value <= kLargestByteCount;
    default:
      return value >= 0 && value <= 255;
  }
}

std::string FormatParam(format::ParamKind kind, int32_t value) {
  switch (kind) {
    case format::ParamKind::Colour:
    case format::ParamKind::FrameColour:
      if (kind == format::ParamKind::FrameColour && value == kNoFrame) return "none";
      // Numbers past the names stay digits: 7 gives "lightgrey", 31 gives "31".
      if (!ColourName(value).empty()) return std::string(ColourName(value));
      break;
    case format::ParamKind::Layout:
      if (value == 0 || value == 1) return value == 1 ? "column" : "row";
      break;
    case format::ParamKind::Key:
      for (const KeyName& key : kKeyNames)
        if (key.code == value && key.name != "BS") return std::string(key.name);
      if (value >= 'A' && value <= 'Z') return std::string(1, static_cast<char>(value));
      // Quoted, because a bare a would be read back as A (65 instead of 97) and a bare 5 as code 5
      // instead of 53.
      if ((value >= '0' && value <= '9') || (value >= 'a' && value <= 'z'))
        return std::string("'") + static_cast<char>(value) + "'";
      break;
    case format::ParamKind::Flag:
      if (value == 0 || value == 1) return value == 1 ? "yes" : "no";
      break;
    default:
      break;
  }
  return std::to_string(value);
}

}  // namespace mkinst
