// The demo product's binary files: the DOS program ALMANAC.COM written from
// its machine code (it prints one line and ends, so that the installed
// product really runs on a DOS), and data files with the structure such a
// product would have (depth grids, station records, bitmap fonts, printer
// tables), from integer formulas and the payload's own noise.
#include <array>
#include <cstdint>
#include <string_view>

#include "installers/demo/payload.h"

namespace demo {
namespace {

// ALMANAC.COM: DOS loads a .COM file at offset 100h of its segment.
constexpr std::array<uint8_t, 12> kProgramCode = {
    0xBA, 0x0C, 0x01,  // 0100  mov dx, 010Ch   ; the message below
    0xB4, 0x09,        // 0103  mov ah, 09h     ; DOS: print a "$"-terminated string
    0xCD, 0x21,        // 0105  int 21h
    0xB8, 0x00, 0x4C,  // 0107  mov ax, 4C00h   ; DOS: end with exit code 0
    0xCD, 0x21,        // 010A  int 21h
};
constexpr std::string_view kProgramMessage = "Harbour Almanac 1.0: tide tables for twelve harbours. Fair winds!\r\n$";
static_assert(kProgramCode[1] + 0x100 * kProgramCode[2] == 0x100 + kProgramCode.size(), "the message follows the code");

void PutLe16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// A field of `width` bytes: the text, then zero bytes.
void PutField(std::string& out, std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, '\0');
  out += field;
}

constexpr std::array<const char*, 10> kChartAreas = {"SALTMERE", "GULLHAVN", "BRACKWTR", "KESTREL", "NORTHHLM",
                                                     "FENNICK",  "CAPEMARR", "LOWMOOR",  "TARROW",  "AMBERY"};
constexpr int kChartCells = 256;

// A depth grid in decimetres: a shelving sea bed with a few banks and
// channels, as a chart plotter would store it.
std::string Chart(const char* area, uint32_t seed) {
  Noise noise(seed);
  struct Bank {
    int x, y, radius, heightDm;
  };
  std::array<Bank, 6> banks{};
  for (Bank& bank : banks)
    bank = {static_cast<int>(noise.Below(kChartCells)), static_cast<int>(noise.Below(kChartCells)),
            20 + static_cast<int>(noise.Below(50)), static_cast<int>(noise.Below(300)) - 100};
  std::string out = "HACHART1";
  PutField(out, area, 16);
  PutLe16(out, kChartCells);
  PutLe16(out, kChartCells);
  PutLe32(out, seed);
  for (int y = 0; y < kChartCells; ++y) {
    for (int x = 0; x < kChartCells; ++x) {
      int depth = 20 + x * 3 + y / 2;
      for (const Bank& bank : banks) {
        int dx = x - bank.x, dy = y - bank.y;
        int distanceSquared = dx * dx + dy * dy, radiusSquared = bank.radius * bank.radius;
        if (distanceSquared < radiusSquared) depth -= bank.heightDm * (radiusSquared - distanceSquared) / radiusSquared;
      }
      if (depth < 0) depth = 0;
      PutLe16(out, static_cast<uint32_t>(depth) + (noise.Below(8) == 0 ? noise.Below(3) : 0));
    }
  }
  return out;
}

constexpr std::array<const char*, 16> kSyllables = {"salt", "gull", "mar", "ken", "holm", "brack", "fen", "wick",
                                                    "tar",  "am",   "ber", "quill", "dun",  "moor",  "low", "stead"};
constexpr std::array<const char*, 6> kPlaceKinds = {"Point", "Bay", "Pier", "Light", "Sound", "Creek"};
constexpr int kStations = 4000;
constexpr size_t kStationRecordBytes = 64;
constexpr size_t kStationNameBytes = 24;

std::string StationName(Noise& noise) {
  std::string name;
  int syllables = 2 + static_cast<int>(noise.Below(2));
  for (int i = 0; i < syllables; ++i) name += kSyllables[noise.Below(kSyllables.size())];
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name + " " + kPlaceKinds[noise.Below(kPlaceKinds.size())];
}

// The ship's computer model: an instruction stream made of the byte
// patterns real-mode code is full of.
constexpr std::array<std::string_view, 12> kCodePieces = {
    "\x55\x8B\xEC",  "\x5D\xC3",     "\xB8\x00\x00", "\xCD\x21",     "\x8B\x46\x04", "\x89\x46\xFE",
    "\xE8\x00\x00",  "\x50\x53\x51", "\x59\x5B\x58", "\x3D\x00\x00", "\x74\x05",     "\x83\xC4\x02",
};

}  // namespace

std::string ProgramFile() {
  std::string out(kProgramCode.begin(), kProgramCode.end());
  out += kProgramMessage;
  return out;
}

std::string OverlayFile() {
  Noise noise(7);
  std::string out = "HAOVL100";
  while (out.size() < 96 * 1024) {
    std::string_view piece = kCodePieces[noise.Below(kCodePieces.size())];
    out += piece;
    if (noise.Below(4) == 0) out += static_cast<char>(noise.Below(256));
  }
  out.resize(96 * 1024);
  return out;
}

std::vector<PayloadFile> Charts() {
  std::vector<PayloadFile> files;
  uint32_t seed = 200;
  for (const char* area : kChartAreas) files.push_back({std::string(area) + ".CHT", Chart(area, seed++)});
  return files;
}

std::vector<PayloadFile> StationFiles() {
  Noise noise(300);
  std::string records = "HASTAT01";
  std::string index = "HAINDX01";
  for (int station = 0; station < kStations; ++station) {
    std::string record;
    std::string name = StationName(noise);
    PutField(record, name, kStationNameBytes);
    PutLe32(record, 50u * 60000u + noise.Below(6 * 60000));  // latitude in thousandths of a minute
    PutLe32(record, noise.Below(8 * 60000));                  // longitude west
    for (int constituent = 0; constituent < 7; ++constituent) {
      PutLe16(record, noise.Below(2500 >> constituent));  // amplitude, millimetres
      PutLe16(record, noise.Below(360));                  // phase, degrees
    }
    record.resize(kStationRecordBytes, '\0');
    records += record;
    PutField(index, name, 8);
    PutLe32(index, static_cast<uint32_t>(8 + station * kStationRecordBytes));
  }
  return {{"STATIONS.DAT", records}, {"STATIONS.IDX", index}};
}

std::vector<PayloadFile> Fonts() {
  std::vector<PayloadFile> files;
  for (int height : {8, 14, 16}) {
    Noise noise(400u + static_cast<uint32_t>(height));
    std::string out = "HAFONT";
    out += static_cast<char>(8);
    out += static_cast<char>(height);
    for (int glyph = 0; glyph < 256; ++glyph) {
      // A glyph is symmetric about its middle column, as many are.
      for (int row = 0; row < height; ++row) {
        bool edge = row == 0 || row == height - 1 || glyph < 32;
        uint32_t half = edge ? 0 : noise.Below(16);
        uint32_t mirrored = ((half & 1) << 3) | ((half & 2) << 1) | ((half & 4) >> 1) | ((half & 8) >> 3);
        out += static_cast<char>((half << 4) | mirrored);
      }
    }
    files.push_back({"CHART" + std::to_string(height) + ".FNT", out});
  }
  return files;
}

std::vector<PayloadFile> PrinterDrivers() {
  struct Driver {
    const char* fileName;
    const char* description;
    int tableBytes;
  };
  constexpr std::array kDrivers = {
      Driver{"NINEPIN.DRV", "Nine-pin dot matrix, 80 columns", 6000},
      Driver{"WIDEDOT.DRV", "Nine-pin dot matrix, 132 columns", 6500},
      Driver{"DOT24.DRV", "24-pin dot matrix", 9000},
      Driver{"LASER.DRV", "Page printer, 300 dots per inch", 12000},
      Driver{"PLOTTER.DRV", "Pen plotter, tide curves only", 5000},
  };
  std::vector<PayloadFile> files;
  uint32_t seed = 500;
  for (const Driver& driver : kDrivers) {
    Noise noise(seed++);
    std::string out = "HAPRN100";
    PutField(out, driver.description, 40);
    out += "\x1B@\x1BM\x1B" "E\x1B" "F\x1BG\x1BH\x0C\r\n";
    while (out.size() < static_cast<size_t>(driver.tableBytes)) {
      out += kCodePieces[noise.Below(kCodePieces.size())];
      out += static_cast<char>(noise.Below(64));
    }
    files.push_back({driver.fileName, out});
  }
  return files;
}

}  // namespace demo
