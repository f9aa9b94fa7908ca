// What an unattended run leaves behind for its author: the trace file of
// --trace (one line per instruction, composed by the engine; keys read and
// files created are added here as they happen), the key record of
// --record (every key the program read, in the --keys notation, so that
// --keys-file replays the run), and the message that names the screen
// when the fed keys of a headless run are used up.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/host_output_file.h"
#include "platform/terminal/key_names.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct RecordFile {
  std::FILE* file = nullptr;
  std::string path;
  bool failed = false;
  bool atLineStart = true;

  std::string Open(const std::string& name, std::string_view option) {
    Close();
    path = name;
    failed = false;
    atLineStart = true;
    const HostOutputFile out = OpenHostOutputFile(name);
    if (out.fd >= 0 && ::ftruncate(out.fd, 0) == 0) file = ::fdopen(out.fd, "wb");
    if (file == nullptr) {
      if (out.fd >= 0) ::close(out.fd);
      // A directory is a place where the file cannot be created, as before.
      if (out.notRegular && out.error != EISDIR) return std::string(option) + " " + name + ": not a regular file";
      return std::string(option) + " " + name + ": cannot create it";
    }
    return {};
  }
  void Write(std::string_view text) {
    if (file == nullptr) return;
    if (text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) failed = true;
    atLineStart = text.back() == '\n';
  }
  // Returns false when something was lost on the way to the file.
  bool Close() {
    if (file == nullptr) return true;
    bool ok = std::fflush(file) == 0 && !failed;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    return ok;
  }
};

RecordFile gTrace;
RecordFile gRecord;
std::string gTraceLine;   // the instruction being run, written when the next one starts
bool gTraceLineOpen = false;
bool gPendingExtended = false;  // a 0 byte read; its scan code comes next

std::string HexKey(int byte) {
  char text[8];
  std::snprintf(text, sizeof text, "<0x%02X>", static_cast<unsigned>(byte));
  return text;
}

void KeyNoted(const std::string& notation) {
  gRecord.Write(notation);
  // One line per answer keeps a long record readable; --keys-file ignores
  // the newlines.
  if (notation == "<Enter>") gRecord.Write("\n");
  TraceAppend("key " + notation);
}

}  // namespace

std::string FormatKey(int first, int second) {
  if (first == kFedCtrlC) return "<C-c>";
  for (const KeyName& key : kKeyNames)
    if (key.first == first && key.second == second) return "<" + std::string(key.name) + ">";
  if (first == 0) return HexKey(0) + (second >= 0 ? HexKey(second) : std::string());
  if (first == '<') return "<lt>";
  if (first > 32 && first < 127) return std::string(1, static_cast<char>(first));
  if (first == ' ') return " ";
  return HexKey(first);
}

std::string OpenRunRecords(const HostOptions& options) {
  gTraceLine.clear();
  gTraceLineOpen = false;
  gPendingExtended = false;
  gTrace.Close();
  gRecord.Close();
  if (!options.tracePath.empty())
    if (std::string error = gTrace.Open(options.tracePath, "--trace"); !error.empty()) return error;
  if (!options.recordPath.empty())
    if (std::string error = gRecord.Open(options.recordPath, "--record"); !error.empty()) return error;
  return OpenScreenRecord(options.screensPath);
}

void KeyRead(int key) {
  ScreenKeyRead(key);
  if (gPendingExtended) {
    gPendingExtended = false;
    KeyNoted(FormatKey(0, key));
  } else if (key == kExtendedKey) {
    gPendingExtended = true;
  } else {
    KeyNoted(FormatKey(key, -1));
  }
}

std::string CloseRunRecords(int exitStatus) {
  std::string problems;
  if (gPendingExtended) {
    gPendingExtended = false;
    KeyNoted(FormatKey(0, -1));
  }
  if (gTrace.file != nullptr) {
    if (gTraceLineOpen) gTrace.Write(gTraceLine + "\n");
    gTraceLineOpen = false;
    gTrace.Write("exit " + std::to_string(exitStatus) + "\n");
  }
  if (!gRecord.atLineStart) gRecord.Write("\n");
  problems += CloseScreenRecord(exitStatus);
  if (!gTrace.Close()) problems += "INSTALL: the trace could not be written in full to " + gTrace.path + "\n";
  if (!gRecord.Close()) problems += "INSTALL: the key record could not be written in full to " + gRecord.path + "\n";
  return problems;
}

std::string TitleRowText() {
  std::string text;
  for (int column = 0; column < kScreenColumns; ++column) AppendUtf8(text, Cp437ToUnicode(Console().cells[static_cast<size_t>(column * 2)]));
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool TraceEnabled() { return gTrace.file != nullptr; }

void TraceBegin(std::string_view start) {
  if (gTrace.file == nullptr) return;
  if (gTraceLineOpen) gTrace.Write(gTraceLine + "\n");
  gTraceLine.assign(start);
  gTraceLineOpen = true;
}

void TraceAppend(std::string_view piece) {
  if (gTrace.file == nullptr || !gTraceLineOpen) return;
  gTraceLine += ' ';
  gTraceLine += piece;
}

}  // namespace platform
