// The start-up file edit's rules, without any file: how the block's items
// become settings, the paths derived from the file's path, the match key,
// what counts as a PATH statement, and what the edit makes of one line.
#include <algorithm>

#include "actions/startup_edit.h"
#include "base/ascii.h"
#include "base/counted_string.h"

namespace actions {
namespace {

constexpr size_t kDirectoryPartLimit = 67;
constexpr size_t kBaseNameLimit = 8;
constexpr size_t kExtensionLimit = 4;  // with its "."

void AddLimited(std::vector<std::string>& lines, std::string text) {
  if (lines.size() < kMaxEditLines) lines.push_back(std::move(text));
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Whether `text` starts with `word` in either case.
bool StartsWithWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && base::SameLetters(text.substr(0, word.size()), word);
}

bool HasValue(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return !IsBlankOrTab(c); });
}

std::string_view SkipBlanksAndTabs(std::string_view text) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  return text;
}

constexpr std::string_view kPathWord = "PATH";
constexpr std::string_view kSetWord = "SET";

}  // namespace

EditSettings CollectEditSettings(std::span<const EditItem> items) {
  EditSettings settings;
  for (const EditItem& item : items) {
    switch (item.step) {
      case EditStep::AddFirst: AddLimited(settings.addFirst, item.text); break;
      case EditStep::Disable: AddLimited(settings.disable, base::UpperCase(item.text)); break;
      case EditStep::Backup: settings.backup = item.text; break;
      case EditStep::AddLast: AddLimited(settings.addLast, item.text); break;
      case EditStep::Prefix: settings.prefix = item.text; break;
      case EditStep::File: settings.file = WithoutBlanks(item.text); break;
      case EditStep::PathAddition: settings.pathAddition = item.text; break;
    }
  }
  return settings;
}

EditPaths EditPathsFor(const EditSettings& settings) {
  std::string_view path = settings.file;
  size_t split = path.find_last_of("\\:");
  std::string_view directory = split == std::string_view::npos ? std::string_view() : path.substr(0, split + 1);
  std::string_view rest = path.substr(directory.size());
  directory = directory.substr(0, kDirectoryPartLimit);
  size_t dot = rest.find('.');
  std::string_view base = rest.substr(0, std::min(dot, rest.size())).substr(0, kBaseNameLimit);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : rest.substr(dot).substr(0, kExtensionLimit);
  EditPaths paths;
  paths.fileName = std::string(base) + std::string(extension);
  paths.file = std::string(directory) + paths.fileName;
  paths.backup = std::string(directory) + settings.backup;
  paths.temporary = std::string(directory) + std::string(kTemporaryFileName);
  return paths;
}

std::string MatchKey(std::string_view line) { return WithoutBlanks(base::UpperCase(line)) + " "; }

bool IsPathStatement(std::string_view line) {
  std::string_view word = SkipBlanksAndTabs(line);
  if (StartsWithWord(word, kPathWord) && word.size() > kPathWord.size()) {
    char separator = word[kPathWord.size()];
    if (IsBlankOrTab(separator) || separator == '=' || separator == ';')
      return HasValue(word.substr(kPathWord.size() + 1));
    return false;
  }
  if (!StartsWithWord(word, kSetWord) || word.size() == kSetWord.size() || !IsBlankOrTab(word[kSetWord.size()]))
    return false;
  std::string_view name = SkipBlanksAndTabs(word.substr(kSetWord.size()));
  if (!StartsWithWord(name, kPathWord) || name.size() == kPathWord.size() || name[kPathWord.size()] != '=')
    return false;
  return HasValue(name.substr(kPathWord.size() + 1));
}

EditedLine EditOneLine(std::string_view line, const EditSettings& settings) {
  const std::string key = MatchKey(line);
  base::Text255 work(line);
  EditedLine edited;
  for (const std::string& pattern : settings.disable) {
    // An empty pattern (a variable that expanded to nothing) names no line.
    if (pattern.empty() || key.find(pattern) == std::string::npos) continue;
    edited.disabledAs.push_back(work.str());
    base::Text255 prefixed(settings.prefix);
    prefixed.Append(" ");
    prefixed.Append(work.view());
    work = prefixed;
  }
  // The key as the line was read: a line just disabled keeps its addition.
  bool keyNamesPath = key.starts_with("SETPATH") || key.starts_with(kPathWord);
  if (!settings.pathAddition.empty() && keyNamesPath && IsPathStatement(line)) {
    std::string addition = (!work.empty() && work.back() == ';') ? "" : ";";
    addition += settings.pathAddition + ";";
    // A directory cut short would be a wrong directory on PATH.
    if (work.size() + addition.size() <= kWorkLineCapacity) {
      work.Append(addition);
      edited.pathAdded = true;
    }
  }
  edited.text = work.str();
  return edited;
}

}  // namespace actions
