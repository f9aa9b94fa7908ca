// Any 18,140 bytes as a script image, the bytes after them as keys (at most
// 64, after the Enter that answers the banner): the run must end through one of the program's own ends, with a
// status the program gives, within the step guard. A run that ends comes
// back here through the harness's end handler instead of ending the process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "console/screen.h"
#include "engine/interpreter.h"
#include "engine/script.h"
#include "engine/startup.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"

namespace {

struct RunEnded {
  int status;
};

[[noreturn]] void OnEnd(int status) { throw RunEnded{status}; }

std::string KeyNotation(const uint8_t* keys, size_t count) {
  std::string text;
  char hex[8];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, "<0x%02X>", keys[i]);
    text += hex;
  }
  return text;
}

// The drive the scripts write to: directories, copies, extractions, the log
// and script-written files land in a scratch directory of this process,
// never in the directory the fuzzer was started from. It is emptied before
// every run, so that no run depends on what an earlier one left.
const std::string& ScratchDrive() {
  // Never destroyed: the exit handler that removes the directory reads it.
  static const std::string& path = *new std::string([] {
    std::string pattern = (std::filesystem::temp_directory_path() / "interpreter-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDrive(), ignored);
    });
    return pattern;
  }());
  return path;
}

void EmptyScratchDrive() {
  std::error_code ignored;
  for (const auto& item : std::filesystem::directory_iterator(ScratchDrive(), ignored))
    std::filesystem::remove_all(item.path(), ignored);
}

bool KnownStatus(int status) {
  // normal end and quits, keys used up, the step guard, the restarts,
  // Ctrl-C (a fed 03h), the run-time stops
  for (int known : {0, 3, 4, 5, 6, 255, 201, 202, 203})
    if (status == known) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image::Bytes bytes{};
  const size_t imageBytes = std::min(size, bytes.size());
  std::copy_n(data, imageBytes, bytes.begin());
  const size_t keyCount = std::min<size_t>(size - imageBytes, 64);

  // What the previous run left open is closed while its holders still
  // exist; then the heap is given back whole, as after a program's end.
  engine::InitialiseModules();
  platform::ReleaseHeap();
  EmptyScratchDrive();
  const std::vector<std::string> options = {"--max-steps", "3000", "--drive", "C=" + ScratchDrive(), "--keys",
                                            "<Enter>" + KeyNotation(data + imageBytes, keyCount)};
  if (!platform::StartHostForTest(options).empty()) std::abort();
  platform::SetProcessEndHandler(&OnEnd);
  // Nothing a fuzzed script names is ever run on this machine.
  platform::InjectFault(platform::DosCall::Exec, 1, platform::kFileNotFound, UINT32_MAX);
  engine::InitialiseModules();
  engine::LoadImage(bytes);
  try {
    console::HideCursor();
    console::SetUpDisplay();
    engine::RunScript();
    platform::EndProcess(0);
  } catch (const RunEnded& end) {
    if (!KnownStatus(end.status)) std::abort();
  }
  return 0;
}
