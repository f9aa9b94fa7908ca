// The --result file: one JSON object, UTF-8, written when the run ends by
// whatever path the dump is written on, for a caller that set up a machine
// unattended and wants to read what happened: the exit status, how the run
// ended, the last screen, and what the run made and removed (given by the
// engine from the actions' own account, never read back from the log).
#include <cstdio>
#include <string>

#include "platform/final_file.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace platform {
namespace {

FinalFile gResult;
RunMade gRunMade;

struct EndNameRow {
  EndKind kind;
  std::string_view name;
};

// A restart asked for is the script's own end: the status (5 warm, 6 cold)
// tells it apart.
constexpr EndNameRow kEndNames[] = {
    {EndKind::Normal, "normal"},           {EndKind::Header, "header"},
    {EndKind::Restart, "normal"},          {EndKind::Quit, "quit"},
    {EndKind::KeysUsedUp, "keys-used-up"}, {EndKind::MaxSteps, "max-steps"},
    {EndKind::Interrupted, "interrupted"}, {EndKind::RuntimeError, "runtime-error"},
};

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  size_t at = 0;
  while (at < utf8.size()) {
    const int32_t codePoint = DecodeUtf8(utf8, at);
    if (codePoint < 0) {
      ++at;  // a malformed byte: the replacement character keeps the file UTF-8
      AppendUtf8(out, U'\uFFFD');
    } else if (codePoint == '"' || codePoint == '\\') {
      out += '\\';
      out += static_cast<char>(codePoint);
    } else if (codePoint < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(codePoint));
      out += escaped;
    } else {
      AppendUtf8(out, static_cast<char32_t>(codePoint));
    }
  }
  out += '"';
}

void AppendList(std::string& out, std::string_view key, const std::vector<std::string>& items) {
  out += "  \"" + std::string(key) + "\": [";
  for (size_t i = 0; i < items.size(); ++i) {
    out += i == 0 ? "\n    " : ",\n    ";
    AppendJsonString(out, items[i]);
  }
  out += items.empty() ? "]" : "\n  ]";
}

std::vector<std::string> DosTexts(const std::vector<std::string>& paths) {
  std::vector<std::string> texts;
  for (const std::string& path : paths) texts.push_back(DosTextUtf8(path));
  return texts;
}

}  // namespace

std::string_view EndName(EndKind kind) {
  for (const EndNameRow& row : kEndNames)
    if (row.kind == kind) return row.name;
  return "normal";
}

std::string DosTextUtf8(std::string_view dosText) {
  std::string text;
  for (char ch : dosText) AppendUtf8(text, Cp437ToUnicode(static_cast<uint8_t>(ch)));
  return text;
}

std::string FormatResult(const RunSummary& summary) {
  std::string out = "{\n  \"status\": " + std::to_string(summary.status) + ",\n  \"end\": ";
  AppendJsonString(out, EndName(summary.end));
  out += ",\n";
  AppendList(out, "screen", summary.screen);
  out += ",\n";
  AppendList(out, "directories", DosTexts(summary.made.directories));
  out += ",\n";
  AppendList(out, "files", DosTexts(summary.made.files));
  out += ",\n";
  AppendList(out, "removed", DosTexts(summary.made.removed));
  out += ",\n  \"log\": ";
  if (summary.made.log.empty()) out += "null";
  else AppendJsonString(out, DosTextUtf8(summary.made.log));
  out += "\n}\n";
  return out;
}

void SetRunMade(RunMade made) { gRunMade = std::move(made); }
const RunMade& LastRunMade() { return gRunMade; }

std::string OpenResultFile(const std::string& path) {
  gRunMade = RunMade{};
  return gResult.Open(path);
}
bool WriteResultFile(std::string_view text) { return gResult.Write(text); }
void CloseResultFile() {
  gRunMade = RunMade{};
  gResult.Close();
}
void AbandonResultFile() { gResult.Abandon(); }

}  // namespace platform
