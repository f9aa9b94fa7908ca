// The start-up file edit's rules, without any file: how the block's items
// become settings, the paths derived from the file's path, the match key,
// what counts as a PATH statement, and what the edit makes of one line.
#include "actions/startup_edit.h"

#include <algorithm>

#include "actions/path_cleanup.h"
#include "base/ascii.h"
#include "base/counted_string.h"
#include "base/dos_path_split.h"

namespace actions {
namespace {

void AddLimited(std::vector<std::string>& lines, std::string text) {
  if (lines.size() < kMaxEditLines) lines.push_back(std::move(text));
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

// The value of a PATH statement (IsPathStatement holds): what follows
// "PATH" and its separator, or "SET PATH=".
std::string_view PathValue(std::string_view line) {
  std::string_view word = SkipBlanksAndTabs(line);
  if (StartsWithWord(word, kPathWord)) return word.substr(kPathWord.size() + 1);
  std::string_view name = SkipBlanksAndTabs(word.substr(kSetWord.size()));
  return name.substr(kPathWord.size() + 1);
}

// A directory as PATH entries are compared: blanks and tabs around it and
// one trailing backslash do not count ("C:\TOOLS\" is "c:\tools").
std::string_view DirectoryKey(std::string_view entry) {
  entry = SkipBlanksAndTabs(entry);
  while (!entry.empty() && IsBlankOrTab(entry.back())) entry.remove_suffix(1);
  if (!entry.empty() && entry.back() == '\\') entry.remove_suffix(1);
  return entry;
}

// Whether `directory` is already one of the `;`-separated entries of the
// statement's value: a reinstall into the same place leaves PATH as it is.
bool PathNamesDirectory(std::string_view line, std::string_view directory) {
  const std::string_view wanted = DirectoryKey(directory);
  std::string_view rest = PathValue(line);
  for (;;) {
    const size_t cut = rest.find(';');
    const std::string_view entry = DirectoryKey(rest.substr(0, cut));
    if (!entry.empty() && base::SameLetters(entry, wanted)) return true;
    if (cut == std::string_view::npos) return false;
    rest.remove_prefix(cut + 1);
  }
}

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
      case EditStep::File: settings.file = StripBlanks(item.text); break;
      case EditStep::PathAddition: settings.pathAddition = item.text; break;
    }
  }
  return settings;
}

EditPaths EditPathsFor(const EditSettings& settings) {
  const base::DosPathParts parts = base::SplitDosPath(settings.file);
  EditPaths paths;
  paths.fileName = parts.baseName + parts.extension;
  paths.file = parts.directory + paths.fileName;
  paths.backup = parts.directory + settings.backup;
  paths.temporary = parts.directory + std::string(kTemporaryFileName);
  return paths;
}

std::string MatchKey(std::string_view line) { return StripBlanks(base::UpperCase(line)) + " "; }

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
  if (!settings.pathAddition.empty() && keyNamesPath && IsPathStatement(line) &&
      !PathNamesDirectory(line, settings.pathAddition)) {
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
