// DOSBox's command line and environment for one run (dosbox_run.h): built
// from the user's COMMAND words, the drives to mount and the launcher to
// run, as argument strings handed to the host directly. Only host paths
// and labels from the host options reach this line, never the script's
// text; one that DOSBox's own line reading would take apart (a '"', a '%'
// that its start-up batch would expand, a control character) is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DosboxMount {
  char letter;           // 'A'..'Y'
  std::string hostPath;  // the directory, absolute
  std::string label;     // empty: none given
};

// COMMAND's words, then "-c" and a line for every mount, the launcher's
// run and "exit". Returns why a mount cannot be put on the line, or empty.
std::string DosboxArguments(const std::vector<std::string>& command, const std::vector<DosboxMount>& mounts,
                            std::string_view launcherPath, std::vector<std::string>& arguments);

// The host environment, with SDL's dummy video and audio drivers in place
// of any others when `dummyDrivers`.
std::vector<std::string> DosboxEnvironment(char* const* environment, bool dummyDrivers);

// True without a display: headless, or neither DISPLAY nor WAYLAND_DISPLAY
// set to something.
bool WithoutDisplay(bool headless, const char* display, const char* waylandDisplay);

}  // namespace platform
