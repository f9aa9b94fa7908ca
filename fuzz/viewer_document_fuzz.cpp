// Any bytes as a document: the viewer's reader must give the same lines as
// the program's text files (CR, LF or CR LF line ends, Ctrl-Z or the end of
// the file ending it, lines cut to 255 characters), count as many lines when
// it passes over them as when it reads them, and read them again the same
// after a rewind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/counted_string.h"
#include "platform/platform.h"
#include "viewer/document.h"

namespace {

const std::string& DriveDirectory() {
  static const std::string dir = [] {
    std::string path = std::filesystem::temp_directory_path() / ("viewer-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

std::vector<std::string> ViewerLines(viewer::Document& document) {
  std::vector<std::string> lines;
  base::Text255 line;
  while (document.NextLine(line)) lines.push_back(line.str());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(DriveDirectory() + "/DOC.TXT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (!platform::StartHostForTest({"--drive", "C=" + DriveDirectory()}).empty()) std::abort();

  std::vector<std::string> expected;
  platform::TextFile text;
  if (platform::TextOpenRead("C:\\DOC.TXT", text) != 0) std::abort();
  std::string line;
  platform::Status status = 0;
  while (platform::TextReadLine(text, line, status)) expected.push_back(line.substr(0, 255));
  platform::TextClose(text);

  viewer::Document document;
  if (document.Open("C:\\DOC.TXT") != 0) std::abort();
  if (ViewerLines(document) != expected) std::abort();
  document.Rewind();
  if (document.SkipLines(static_cast<int64_t>(size) + 2) != static_cast<int64_t>(expected.size())) std::abort();
  if (!document.AtEnd()) std::abort();
  document.Rewind();
  if (ViewerLines(document) != expected) std::abort();
  return 0;
}
