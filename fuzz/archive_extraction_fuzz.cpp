// Any bytes as an archive on the source disk, extracted into C:\DEST: the
// extraction must end (an answer to every question it asks is fed), and
// whatever it leaves lies inside the destination directory, as regular
// files with names DOS could have made; nothing else on the drives changes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "actions/archive_extraction.h"
#include "fuzz/harness.h"
#include "engine/program_start_end.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using namespace fuzz_harness;



bool DosLikeName(const std::string& name) {
  if (name.empty() || name.size() > 12) return false;
  for (char c : name)
    if (c == ' ' || c == '*' || c == '?' || c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x21 ||
        (c >= 'a' && c <= 'z'))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ignored;
  fs::remove_all(Scratch() + "/a", ignored);
  fs::remove_all(Scratch() + "/c", ignored);
  fs::create_directories(Scratch() + "/a");
  fs::create_directories(Scratch() + "/c/DEST");
  {
    std::ofstream out(Scratch() + "/a/FUZZ.ARC", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Y and N for the overwrite question, ESC for the dialogs that only quit.
  StartRun({"--drive", "A=" + Scratch() + "/a", "--drive", "C=" + Scratch() + "/c", "--keys", "YNYNYNYN<Esc>"});
  try {
    actions::ExtractArchive("A:\\FUZZ.ARC", "C:\\DEST", actions::StatusField{10, 10, 7, 1});
  } catch (const RunEnded&) {
  }
  for (const auto& entry : fs::directory_iterator(Scratch() + "/c")) {
    if (entry.path().filename() != "DEST") std::abort();
  }
  for (const auto& entry : fs::directory_iterator(Scratch() + "/c/DEST")) {
    if (!entry.is_regular_file() || entry.is_symlink()) std::abort();
    if (!DosLikeName(entry.path().filename().string())) std::abort();
  }
  return 0;
}
