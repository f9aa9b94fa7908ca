// Device names in DOS paths, found as DOS finds them.
#include <gtest/gtest.h>

#include <utility>

#include "platform/dos/device.h"

namespace {

// Runs a table of paths through DeviceNameOf, where "" means no device. Drive, directory,
// extension and a closing colon fall away and case is ignored; a device name used as a directory
// does not count.
TEST(DosDevices, DeviceNamesAreFoundAsDosFindsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"LPT1", "LPT1"},         {"lpt2", "LPT2"},      {"COM1:", "COM1"},
      {"C:\\TMP\\LPT3.TXT", "LPT3"}, {"D:com2", "COM2"}, {"C:LPT1:", "LPT1"},
      {"LPT4", ""},             {"LPT", ""},           {"C:\\LPT1\\FILE", ""},
      {"XLPT1", ""},            {"CON", ""},           {"C:", ""},
  };
  for (const auto& [path, device] : cases) EXPECT_EQ(platform::DeviceNameOf(path), device) << path;
}

}  // namespace
