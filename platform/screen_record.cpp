// The screens of --screens DIR: for every point where the program waits for
// a key, the screen as it stood then, written to DIR/NNNN.dump (0001 for
// the first wait) in the --dump format's lines up to "slept", followed by
// "at OFFSET" (the instruction that waited, as the trace gives its offset;
// "at banner" for the banner's key) and "key KEY" (the key then read, in
// the --keys notation) or, for a wait the run ended at, "ended STATUS".
// A wait's file is written once its key has been read (both bytes of a key
// without a character), so each file is whole. The directory is made when
// it is missing; the numbered dumps an earlier run left there are removed
// when the run starts, so that the files are this run's alone.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/host.h"
#include "platform/host_output_file.h"
#include "platform/key_codes.h"

namespace platform {
namespace {

struct ScreenRecord {
  std::string directory;  // empty: no --screens
  unsigned waits = 0;     // waits begun so far
  std::string pending;    // the present wait's screen and place, its key to come
  bool awaitingScan = false;  // a 0 byte read: the wait goes on for its scan code
  bool failed = false;
};

ScreenRecord gScreens;

std::string WaitFileName(unsigned wait) {
  char name[24];
  std::snprintf(name, sizeof name, "%04u.dump", wait);
  return name;
}

// A name of the kind the record writes: digits, then ".dump".
bool IsWaitFileName(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || name.substr(dot) != ".dump") return false;
  for (size_t i = 0; i < dot; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

void WriteWait(std::string_view last) {
  const std::string text = gScreens.pending + std::string(last) + "\n";
  gScreens.pending.clear();
  const HostOutputFile out = OpenHostOutputFile(gScreens.directory + "/" + WaitFileName(gScreens.waits));
  bool written = out.fd >= 0 && ::ftruncate(out.fd, 0) == 0;
  for (size_t at = 0; written && at < text.size();) {
    const ssize_t put = ::write(out.fd, text.data() + at, text.size() - at);
    written = put > 0;
    if (written) at += static_cast<size_t>(put);
  }
  if (out.fd >= 0 && ::close(out.fd) != 0) written = false;
  if (!written) gScreens.failed = true;
}

}  // namespace

std::string OpenScreenRecord(const std::string& directory) {
  gScreens = ScreenRecord{};
  if (directory.empty()) return {};
  std::error_code code;
  std::filesystem::create_directory(directory, code);
  if (!std::filesystem::is_directory(directory, code)) return "--screens " + directory + ": not a directory";
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory, code))
    if (IsWaitFileName(entry.path().filename().string()) && entry.is_regular_file(code))
      std::filesystem::remove(entry.path(), code);
  if (code) return "--screens " + directory + ": cannot use it (" + code.message() + ")";
  gScreens.directory = directory;
  return {};
}

void KeyWaitBegins() {
  if (gScreens.directory.empty() || gScreens.awaitingScan) return;
  ++gScreens.waits;
  const int at = InstructionAt();
  gScreens.pending = FormatScreenState() + (at < 0 ? std::string("at banner") : "at " + std::to_string(at)) + "\n";
}

void ScreenKeyRead(int key) {
  if (gScreens.pending.empty()) return;
  if (gScreens.awaitingScan) {
    gScreens.awaitingScan = false;
    WriteWait("key " + FormatKey(kExtendedKey, key));
  } else if (key == kExtendedKey) {
    gScreens.awaitingScan = true;
  } else {
    WriteWait("key " + FormatKey(key, -1));
  }
}

std::string CloseScreenRecord(int exitStatus) {
  if (!gScreens.pending.empty())
    WriteWait(gScreens.awaitingScan ? "key " + FormatKey(kExtendedKey, -1) : "ended " + std::to_string(exitStatus));
  const bool failed = gScreens.failed;
  const std::string directory = gScreens.directory;
  gScreens = ScreenRecord{};
  if (failed) return "INSTALL: the screens could not all be written to " + directory + "\n";
  return {};
}

}  // namespace platform
