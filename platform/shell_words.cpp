// Shell words (see the header's contract).
// A program start is rare next to the installation's own work, so the
// functions here are marked cold: the compiler makes them small, and the
// release engine stays small enough for an installation disk.
#include "platform/shell_words.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\n";
constexpr std::string_view kQuotedInDouble = "$`\"\\\n";

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

// One word from text[i] on (not a blank); i is left behind it.
[[gnu::cold]] std::string Word(std::string_view text, size_t& i, bool& inWord, std::string& error) {
  std::string word;
  inWord = false;
  while (i < text.size() && !IsBlank(text[i])) {
    inWord = true;
    const char c = text[i++];
    if (c == '\'') {
      const size_t end = text.find('\'', i);
      if (end == std::string_view::npos) return error = "an unmatched ' in the command", word;
      word += text.substr(i, end - i);
      i = end + 1;
    } else if (c == '"') {
      for (;;) {
        if (i >= text.size()) return error = "an unmatched \" in the command", word;
        const char d = text[i++];
        if (d == '"') break;
        if (d == '\\' && i < text.size() && kQuotedInDouble.find(text[i]) != std::string_view::npos) {
          if (text[i] != '\n') word += text[i];
          ++i;
        } else {
          word += d;
        }
      }
    } else if (c == '\\') {
      if (i >= text.size()) return error = "a backslash at the end of the command", word;
      if (text[i] != '\n') word += text[i];
      ++i;
    } else {
      word += c;
    }
  }
  return word;
}

}  // namespace

[[gnu::cold]] std::string SplitShellWords(std::string_view text, std::vector<std::string>& words) {
  words.clear();
  std::string error;
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    bool inWord = false;
    std::string word = Word(text, i, inWord, error);
    if (!error.empty()) return error;
    if (inWord) words.push_back(std::move(word));
  }
  if (words.empty()) return "no program in the command";
  return {};
}

}  // namespace platform
