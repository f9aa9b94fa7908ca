// make_demo_files SOURCE_DIR OUT_DIR: writes the demo product, one
// directory per archive of the installation disk, under OUT_DIR/payload
// (the directory is emptied first, so nothing stale is packed), and the
// sample start-up file of the scratch drive as OUT_DIR/AUTOEXEC.BAT. The
// manual and the read-me come from SOURCE_DIR and are given DOS line ends;
// everything else is generated. Prints each archive's file count and bytes
// and the total; ends with 1 when a file cannot be read or written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "installers/demo/payload.h"

namespace fs = std::filesystem;

namespace {

bool ReadText(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_files SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path out = argv[2];
  std::string manual, readme;
  if (!ReadText(source / "MANUAL.TXT", manual) || !ReadText(source / "README.TXT", readme)) {
    std::fprintf(stderr, "make_demo_files: cannot read MANUAL.TXT and README.TXT in %s\n", argv[1]);
    return 1;
  }

  // The installation's order: the first archive goes into the destination
  // itself, the others into directories below it (see installers/demo.inst).
  const std::vector<demo::Archive> archives = {
      {"PROGRAM",
       {{"ALMANAC.COM", demo::ProgramFile()},
        {"ALMANAC.OVL", demo::OverlayFile()},
        {"ALMANAC.CFG", demo::ConfigurationFile()},
        {"MANUAL.TXT", demo::DosText(manual)},
        {"README.TXT", demo::DosText(readme)}}},
      {"TIDES", demo::TideTables()},
      {"DRIVERS", demo::PrinterDrivers()},
      {"STATIONS", demo::StationFiles()},
      {"CHARTS", demo::Charts()},
      {"FONTS", demo::Fonts()},
      {"SAMPLES", demo::SampleLogbooks()},
  };

  std::error_code error;
  fs::remove_all(out / "payload", error);
  uintmax_t total = 0;
  for (const demo::Archive& archive : archives) {
    const fs::path directory = out / "payload" / archive.name;
    fs::create_directories(directory, error);
    uintmax_t bytes = 0;
    for (const demo::PayloadFile& file : archive.files) {
      if (!WriteFile(directory / file.name, file.bytes)) {
        std::fprintf(stderr, "make_demo_files: cannot write %s\n", (directory / file.name).c_str());
        return 1;
      }
      bytes += file.bytes.size();
    }
    std::printf("%-9s %2zu files %9ju bytes\n", archive.name.c_str(), archive.files.size(), bytes);
    total += bytes;
  }
  std::printf("payload   %9ju bytes\n", total);
  if (!WriteFile(out / "AUTOEXEC.BAT", demo::SampleAutoexec())) {
    std::fprintf(stderr, "make_demo_files: cannot write %s\n", (out / "AUTOEXEC.BAT").c_str());
    return 1;
  }
  return 0;
}
