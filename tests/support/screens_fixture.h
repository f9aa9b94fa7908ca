// What the tests of windows, editor, menu, dialog and screen opcodes share:
// an in-process headless host with fed keys, cell access to the screen
// memory, in-process script runs, and golden screens compared cell for cell.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "engine/interpreter.h"
#include "engine/script.h"
#include "engine/program_start_end.h"
#include "platform/platform.h"
#include "tests/support/image_builder.h"
#include "tests/support/run_install.h"

using namespace base;
using namespace console;
using namespace engine;

namespace screens_testing {

using Cells = std::array<uint8_t, platform::kScreenBytes>;

inline uint8_t* Screen0() { return platform::VideoMemory(platform::kColourSegment); }
inline uint8_t CharAt(int column, int row) { return Screen0()[(row - 1) * 160 + (column - 1) * 2]; }
inline uint8_t AttrAt(int column, int row) { return Screen0()[(row - 1) * 160 + (column - 1) * 2 + 1]; }
inline std::string TextAt(int column, int row, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(CharAt(column + i, row));
  return out;
}
inline Cells Snapshot() {
  Cells cells;
  std::copy_n(Screen0(), cells.size(), cells.begin());
  return cells;
}
// A screen where every cell differs from its neighbours in character and
// attribute, so that a cell restored to the wrong place shows.
inline void FillDistinct() {
  uint8_t* s = Screen0();
  for (int i = 0; i < platform::kScreenColumns * platform::kScreenRows; ++i) {
    s[i * 2] = static_cast<uint8_t>('!' + i % 90);
    s[i * 2 + 1] = static_cast<uint8_t>(i * 7 % 251 + 1);
  }
}
// "column,row" of the first cell that differs, or empty.
inline std::string FirstDifference(const Cells& expected, const Cells& actual) {
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i] != actual[i])
      return std::to_string(i / 2 % 80 + 1) + "," + std::to_string(i / 160 + 1) +
             (i % 2 ? " (attribute)" : " (character)");
  return {};
}

class InProcess : public ::testing::Test {
 protected:
  // A fresh headless host with these options (--keys ...) and the engine's
  // modules at their start-up values.
  static void Start(const std::vector<std::string>& options = {}) {
    ASSERT_EQ(platform::StartHostForTest(options), "");
    InitialiseModules();
    ResetLineEditor();
  }
  static void StartWithKeys(const std::string& keys, std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), {"--keys", keys});
    Start(extra);
  }
  void SetUp() override { Start(); }
  void TearDown() override { ResetInterpreterState(); }

  // Runs the image in this process: banner (one fed key), then the script.
  // The keys must cover every wait, or the process ends with status 3.
  static void RunInProcess(const testing_support::ImageBuilder& builder, const std::string& keys,
                           std::vector<std::string> extra = {}) {
    StartWithKeys("<Enter>" + keys, std::move(extra));
    LoadImage(builder.Build());
    RunScript();
  }
};

inline std::string SaveImage(const testing_support::ImageBuilder& builder, const std::string& tag) {
  std::string path = testing_support::MakeScratchDir(tag) + "/screens.img";
  EXPECT_TRUE(builder.Save(path));
  return path;
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The picture part of a dump: 25 rows of glyphs, "--", 25 rows of
// attributes.
inline std::string Picture(const testing_support::Dump& dump) {
  std::string out;
  for (const std::string& row : dump.rows) out += row + "\n";
  out += "--\n";
  for (const std::string& row : dump.attributes) out += row + "\n";
  return out;
}

// Compares a dump with tests/golden/NAME.txt, cell for cell. With
// INSTALL_UPDATE_GOLDEN=1 in the environment the file is written instead
// (then look at it before committing it).
inline void ExpectGolden(const std::string& name, const testing_support::Dump& dump) {
  ASSERT_TRUE(dump.valid) << name << ": no dump";
  std::string path = std::string(SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  std::string actual = Picture(dump);
  if (const char* update = std::getenv("INSTALL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
    return;
  }
  testing_support::Dump golden;
  std::string expected = ReadWhole(path);
  ASSERT_FALSE(expected.empty()) << path << " is missing";
  ASSERT_TRUE(testing_support::ParseDump(expected + "cursor 1 1 hidden\nslept 0\nexit 0\n", golden)) << path;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(golden.Text(column, row, 1), dump.Text(column, row, 1))
          << name << ": character at " << column << "," << row << "\nactual screen:\n" << actual;
      ASSERT_EQ(golden.Attribute(column, row), dump.Attribute(column, row))
          << name << ": attribute at " << column << "," << row << "\nactual screen:\n" << actual;
    }
  }
}

}  // namespace screens_testing
