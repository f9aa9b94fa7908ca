// The demo product's files, made from nothing but their generators, so that
// the same build always writes the same bytes and no large file lives in
// git. Each archive of the installation disk is one directory of the
// payload: a name for the archive and its member files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct PayloadFile {
  std::string name;  // a DOS 8.3 name in upper case
  std::string bytes;
};

struct Archive {
  std::string name;  // the archive's base name: PROGRAM gives PROGRAM.ARC
  std::vector<PayloadFile> files;
};

// A small pseudo-random source of its own, so that the bytes do not depend
// on the standard library's distributions.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // 0 .. bound-1.
  uint32_t Below(uint32_t bound) { return Next() % bound; }

 private:
  uint32_t state_;
};

// Text with DOS line ends: every LF of `text` becomes CR LF.
std::string DosText(const std::string& text);

// The archives' contents (payload_text.cpp, payload_binary.cpp).
std::vector<PayloadFile> TideTables();
std::vector<PayloadFile> SampleLogbooks();
std::string ConfigurationFile();
std::string SampleAutoexec();
std::string ProgramFile();  // ALMANAC.COM, from its machine code
std::string OverlayFile();
std::vector<PayloadFile> Charts();
std::vector<PayloadFile> StationFiles();
std::vector<PayloadFile> Fonts();
std::vector<PayloadFile> PrinterDrivers();

}  // namespace demo
