// What the fuzz targets that run the program's own code share: a way back
// from the program's end, and a scratch directory of this process for the
// drives, removed when the process ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "actions/activity_log.h"
#include "engine/program_start_end.h"
#include "platform/platform.h"

namespace fuzz_harness {

// Thrown by the process-end handler: the run ended with this status.
struct RunEnded {
  int status;
};

[[noreturn]] inline void OnEnd(int status) { throw RunEnded{status}; }

// One directory per process, made on first use.
inline const std::string& Scratch() {
  // Never destroyed: the exit handler that removes the directory reads it.
  static const std::string& path = *new std::string([] {
    std::string pattern = (std::filesystem::temp_directory_path() / "install-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Scratch(), ignored);
    });
    return pattern;
  }());
  return path;
}

// A fresh headless host with `options` and the engine's modules at their
// start, after the files the previous run left open have been closed and
// its heap given back; the program's end comes back as RunEnded.
inline void StartRun(const std::vector<std::string>& options) {
  engine::InitialiseModules();
  // The log first, as the program's own end closes it (the harness has no
  // exit hook): its handle must not be closed a second time once its number
  // has been given to another file. Then what a run that ended in the
  // middle of a copy, an extraction or a written file left open; without
  // this the process runs out of descriptors.
  actions::CloseActivityLog();
  platform::DosCloseAllFiles();
  platform::ReleaseHeap();
  if (!platform::StartHostForTest(options).empty()) std::abort();
  platform::SetProcessEndHandler(&OnEnd);
  engine::InitialiseModules();
}

}  // namespace fuzz_harness
