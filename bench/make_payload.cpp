// make_payload: the payload of bench/install_compare.sh, a made-up product
// of about TOTAL bytes in seven directories, one per archive, of the kinds
// of file the demonstration installs: tide tables and logbooks (text),
// station records, depth charts, fonts, drivers and program code (binary).
//
//   make_payload OUT_DIR TOTAL_BYTES
//
// Contract: the same arguments always give the same files, byte for byte
// (integer arithmetic and a generator of its own only); OUT_DIR/NAME/ is
// made for each of PROGRAM TIDES DRIVERS STATIONS CHARTS FONTS SAMPLES,
// with files of at most 4 MB and DOS 8.3 names, and PROGRAM holds a
// MANUAL.TXT for the viewer at the end of the road. The sizes add up to
// TOTAL_BYTES exactly. Exit status 0, or 1 when a file
// cannot be written, 2 for a wrong command line.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "installers/demo/payload.h"

namespace {

namespace fs = std::filesystem;

using demo::Noise;  // the demonstration's own deterministic source

constexpr std::array<const char*, 48> kWords = {
    "tide",    "harbour", "wind",   "north",   "south",  "east",   "west",    "swell",   "anchor",  "buoy",
    "channel", "depth",   "fathom", "chart",   "light",  "beacon", "ebb",     "flood",   "spring",  "neap",
    "mooring", "pilot",   "quay",   "sounding", "shoal", "reef",   "sand",    "mud",     "rock",    "bar",
    "the",     "and",     "of",     "at",      "to",     "with",   "from",    "a",       "was",     "we",
    "knots",   "course",  "steady", "fair",    "rain",   "fog",    "visible", "passed"};

std::string Line(const char* format, auto... values) {
  char buffer[160];
  int length = std::snprintf(buffer, sizeof buffer, format, values...);
  return std::string(buffer, static_cast<size_t>(length));
}

// Text: a tide table's lines (dates, times and heights).
std::string TideText(Noise& noise, size_t bytes) {
  std::string out;
  int day = 0, minutes = static_cast<int>(noise.Below(720)), height = 20;
  while (out.size() < bytes) {
    if (day % 30 == 0) out += Line("\r\n        MONTH %2d       HIGH WATER        LOW WATER\r\n", day / 30 + 1);
    minutes += 745 + static_cast<int>(noise.Below(21)) - 10;
    height += static_cast<int>(noise.Below(7)) - 3;
    height = height < 5 ? 5 : height > 45 ? 45 : height;
    out += Line("  %3d   %02d:%02d  %2d.%d m    %02d:%02d  %2d.%d m\r\n", day % 30 + 1, (minutes / 60) % 24,
                minutes % 60, height / 10, height % 10, ((minutes + 372) / 60) % 24, (minutes + 372) % 60,
                (50 - height) / 10 % 10, (50 - height) % 10);
    ++day;
  }
  out.resize(bytes);
  return out;
}

// Text: logbook prose from a small vocabulary, words drawn unevenly.
std::string LogText(Noise& noise, size_t bytes) {
  std::string out;
  size_t column = 0;
  while (out.size() < bytes) {
    uint32_t pick = noise.Below(kWords.size() * 3);
    const char* word = kWords[pick < kWords.size() * 2 ? pick / 2 : pick - kWords.size() * 2];
    std::string w = word;
    if (noise.Below(9) == 0) w += Line(" %u", noise.Below(1000));
    if (column + w.size() > 72) {
      out += "\r\n";
      column = 0;
    } else if (column) {
      out += ' ';
      ++column;
    }
    out += w;
    column += w.size();
  }
  out.resize(bytes);
  return out;
}

// Binary: a depth chart, a grid of 16-bit soundings that vary smoothly.
std::string ChartBytes(Noise& noise, size_t bytes) {
  std::string out;
  out.reserve(bytes);
  int depth = 400;
  while (out.size() < bytes) {
    depth += static_cast<int>(noise.Below(9)) - 4;
    depth = depth < 0 ? 0 : depth > 4000 ? 4000 : depth;
    int value = depth + (noise.Below(16) == 0 ? static_cast<int>(noise.Below(64)) : 0);
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
  }
  out.resize(bytes);
  return out;
}

// Binary: fixed records of a station database (name, numbers, padding).
std::string StationBytes(Noise& noise, size_t bytes) {
  std::string out;
  uint32_t number = 1000;
  while (out.size() < bytes) {
    std::string record(64, '\0');
    std::string name = std::string(kWords[noise.Below(30)]) + " " + kWords[noise.Below(30)];
    record.replace(0, name.size(), name);
    number += 1 + noise.Below(5);
    for (int i = 0; i < 4; ++i) record[32 + i] = static_cast<char>(number >> (8 * i));
    for (int i = 36; i < 48; ++i) record[i] = static_cast<char>(noise.Below(256));
    out += record;
  }
  out.resize(bytes);
  return out;
}

// Binary: code-like bytes, a few opcodes common and the rest rare, with
// repeated sequences as compiled code has.
std::string CodeBytes(Noise& noise, size_t bytes) {
  static constexpr std::array<unsigned char, 12> kCommon = {0x8b, 0x89, 0x50, 0x58, 0xe8, 0xc3,
                                                            0x74, 0x75, 0xeb, 0x83, 0x00, 0xff};
  std::string out;
  out.reserve(bytes);
  while (out.size() < bytes) {
    uint32_t pick = noise.Below(100);
    if (pick < 55) out += static_cast<char>(kCommon[noise.Below(kCommon.size())]);
    else if (pick < 70 && out.size() > 64) out += out.substr(out.size() - 1 - noise.Below(64), 2 + noise.Below(12));
    else out += static_cast<char>(noise.Below(256));
  }
  out.resize(bytes);
  return out;
}

// Binary: bitmap glyphs, rows of bits with much empty space.
std::string FontBytes(Noise& noise, size_t bytes) {
  std::string out;
  out.reserve(bytes);
  while (out.size() < bytes) {
    uint32_t shape = noise.Next();
    for (int row = 0; row < 16; ++row)
      out += static_cast<char>(row < 2 || row > 13 ? 0 : (shape >> (row % 8)) & 0x7e);
  }
  out.resize(bytes);
  return out;
}

struct Part {
  const char* name;
  const char* extension;
  int sharePerMille;
  std::string (*make)(Noise&, size_t);
};
// The shares follow the demonstration's archives: charts are the bulk.
constexpr std::array<Part, 7> kParts = {{{"PROGRAM", "OVL", 40, CodeBytes},
                                         {"TIDES", "TID", 130, TideText},
                                         {"DRIVERS", "DRV", 15, CodeBytes},
                                         {"STATIONS", "DAT", 110, StationBytes},
                                         {"CHARTS", "CHT", 485, ChartBytes},
                                         {"FONTS", "FNT", 10, FontBytes},
                                         {"SAMPLES", "LOG", 210, LogText}}};
constexpr size_t kMaxFileBytes = 4u << 20;

bool Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "make_payload: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_payload OUT_DIR TOTAL_BYTES\n");
    return 2;
  }
  const fs::path outDir = argv[1];
  char* end = nullptr;
  unsigned long long total = std::strtoull(argv[2], &end, 10);
  if (*end != '\0' || total < 1000000) {
    std::fprintf(stderr, "make_payload: TOTAL_BYTES must be a number of at least 1000000\n");
    return 2;
  }
  std::error_code error;
  fs::remove_all(outDir, error);
  uint32_t seed = 1;
  size_t left = static_cast<size_t>(total);
  for (const Part& part : kParts) {
    fs::path dir = outDir / part.name;
    fs::create_directories(dir, error);
    // The last part takes what the shares' rounding left over.
    size_t partBytes = &part == &kParts.back() ? left : static_cast<size_t>(total * part.sharePerMille / 1000);
    left -= partBytes;
    if (std::string(part.name) == "PROGRAM") {
      Noise noise(seed++);
      std::string manual = LogText(noise, 24000);
      if (!Write(dir / "MANUAL.TXT", manual)) return 1;
      partBytes -= manual.size();
    }
    // Files of about equal size, at most kMaxFileBytes each.
    size_t files = (partBytes + kMaxFileBytes - 1) / kMaxFileBytes;
    for (size_t i = 0; i < files; ++i) {
      size_t bytes = partBytes / files + (i < partBytes % files ? 1 : 0);
      Noise noise(seed++);
      std::string name = std::string(part.name).substr(0, 4) + Line("%04zu.", i + 1) + part.extension;
      if (!Write(dir / name, part.make(noise, bytes))) return 1;
    }
  }
  return 0;
}
