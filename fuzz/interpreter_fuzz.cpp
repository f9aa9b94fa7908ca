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
#include "fuzz/harness.h"
#include "engine/script.h"
#include "engine/program_start_end.h"
#include "platform/dos/fault_injection.h"
#include "platform/platform.h"

namespace {

std::string KeyNotation(const uint8_t* keys, size_t count) {
  std::string text;
  char hex[8];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, "<0x%02X>", keys[i]);
    text += hex;
  }
  return text;
}

// The drive the scripts write to (directories, copies, extractions, the log,
// script-written files) is the harness's scratch directory, never the one the
// fuzzer was started from. It is emptied before every run, so that no run
// depends on what an earlier one left.
void EmptyScratchDrive() {
  std::error_code ignored;
  for (const auto& item : std::filesystem::directory_iterator(fuzz_harness::Scratch(), ignored))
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
  format::image::Bytes bytes{};
  const size_t imageBytes = std::min(size, bytes.size());
  std::copy_n(data, imageBytes, bytes.begin());
  const size_t keyCount = std::min<size_t>(size - imageBytes, 64);

  EmptyScratchDrive();
  fuzz_harness::StartRun({"--max-steps", "3000", "--drive", "C=" + fuzz_harness::Scratch(), "--keys",
                          "<Enter>" + KeyNotation(data + imageBytes, keyCount)});
  // Nothing a fuzzed script names is ever run on this machine.
  platform::InjectFault(platform::DosCall::Exec, 1, platform::kFileNotFound, UINT32_MAX);
  engine::LoadImage(bytes);
  try {
    console::HideCursor();
    console::SetUpDisplay();
    engine::RunScript();
    platform::EndProcess(0);
  } catch (const fuzz_harness::RunEnded& end) {
    if (!KnownStatus(end.status)) std::abort();
  }
  return 0;
}
