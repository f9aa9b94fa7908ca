// The table of host options as --help shows it: every option the usage
// names is one the parse knows, and the usage keeps its two columns,
// whatever rows are added.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"

namespace {

constexpr size_t kHelpColumn = 23;

// The lines between "Host options:" and the blank line after them.
std::vector<std::string> OptionLines() {
  std::istringstream usage(platform::HostUsage());
  std::vector<std::string> lines;
  std::string line;
  bool inOptions = false;
  while (std::getline(usage, line)) {
    if (line == "Host options:") {
      inOptions = true;
    } else if (inOptions && line.empty()) {
      break;
    } else if (inOptions) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(HostOptionTable, EveryOptionTheUsageNamesIsOneTheParseKnows) {
  const std::regex optionName("--[a-z-]+");
  int named = 0;
  for (const std::string& line : OptionLines()) {
    if (line.rfind("  --", 0) != 0) continue;
    const std::string left = line.substr(0, std::min(line.size(), kHelpColumn));
    for (std::sregex_iterator it(left.begin(), left.end(), optionName), end; it != end; ++it) {
      platform::HostOptions options;
      std::string action;
      const std::string error = platform::ParseHostOptions({it->str()}, options, action);
      EXPECT_EQ(error.find("unknown option"), std::string::npos) << it->str() << ": " << error;
      ++named;
    }
  }
  EXPECT_GE(named, 19) << "the usage lists the options of the table";
}

TEST(HostOptionTable, TheUsageKeepsItsTwoColumns) {
  const std::vector<std::string> lines = OptionLines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    if (line.rfind("  --", 0) == 0) {
      // An option and its help at the help's column, or an option too long
      // for the column alone on its line.
      const size_t gap = line.find("  ", 2);
      if (gap == std::string::npos) {
        EXPECT_GE(line.size(), kHelpColumn - 1) << line;
      } else {
        EXPECT_EQ(line.find_first_not_of(' ', gap), kHelpColumn) << line;
      }
    } else {
      // A line of help going on, at the help's column.
      EXPECT_EQ(line.find_first_not_of(' '), kHelpColumn) << line;
    }
  }
}

}  // namespace
