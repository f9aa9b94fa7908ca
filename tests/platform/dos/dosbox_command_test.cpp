// DOSBox's command line and environment: the user's words first, a mount
// line per drive (with its label), the launcher's run and "exit"; a host
// path or label that DOSBox's line reading would take apart is refused;
// SDL's dummy drivers in place of any others without a display.
#include "platform/dos/dosbox_command.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// Compares complete word lists, so the order and number of the words count as much as their text.
// DosboxArguments fills its last parameter and returns an error text, which is empty on success.
// DosboxEnvironment returns the child's variables, and its flag, the kind of answer WithoutDisplay
// gives, decides whether the SDL drivers are replaced.
TEST(DosboxCommandTest, TheUserWordsComeFirstThenMountsTheLauncherAndExit) {
  Words arguments;
  EXPECT_EQ(platform::DosboxArguments({"dosbox", "-conf", "my dos.conf"},
                                      {{'A', "/disks/harbour 1", "HARBOUR 1"}, {'C', "/dos/c", ""}, {'Y', "/tmp/s", ""}},
                                      "Y:\\RUN.COM", arguments),
            "");
  // Each command follows its own "-c". Host paths are quoted, so the blank in "/disks/harbour 1"
  // stays inside one word, and an empty label adds no -label.
  EXPECT_EQ(arguments, (Words{"dosbox", "-conf", "my dos.conf",                           //
                              "-c", "mount A \"/disks/harbour 1\" -label \"HARBOUR 1\"",  //
                              "-c", "mount C \"/dos/c\"",                                 //
                              "-c", "mount Y \"/tmp/s\"",                                 //
                              "-c", "Y:\\RUN.COM", "-c", "exit"}));
}

TEST(DosboxCommandTest, APathOrLabelThatTheLineWouldTakeApartIsRefused) {
  // A quote would end the quoted word early, a percent sign can start a variable, and a line break
  // would split the command.
  const platform::DosboxMount refused[] = {
      {'C', "/dos/a\"b", ""},  {'C', "/dos/100%", ""},  {'C', "/dos/line\nbreak", ""},
      {'C', "/dos/c", "A\"B"}, {'C', "/dos/c", "%PATH%"},
  };
  for (const platform::DosboxMount& mount : refused) {
    Words arguments;
    // The message must name the drive. An accepted mount returns "", where the search finds
    // nothing, so that fails here too.
    EXPECT_NE(platform::DosboxArguments({"dosbox"}, {mount}, "Y:\\RUN.COM", arguments).find("drive C:"),
              std::string::npos)
        << mount.hostPath << " " << mount.label;
  }
}

TEST(DosboxCommandTest, WithoutADisplayTheDummyDriversReplaceAnyOthers) {
  char path[] = "PATH=/usr/bin";
  char video[] = "SDL_VIDEODRIVER=x11";
  char audio[] = "SDL_AUDIODRIVER=pulse";
  // Begins with the name of a replaced variable, so a comparison that stops before the "=" would
  // drop it by mistake.
  char other[] = "SDL_VIDEODRIVER_EXTRA=1";
  char* environment[] = {path, video, audio, other, nullptr};
  EXPECT_EQ(platform::DosboxEnvironment(environment, true),
            (Words{"PATH=/usr/bin", "SDL_VIDEODRIVER_EXTRA=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}));
  EXPECT_EQ(platform::DosboxEnvironment(environment, false),
            (Words{"PATH=/usr/bin", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=pulse", "SDL_VIDEODRIVER_EXTRA=1"}));
}

TEST(DosboxCommandTest, ThereIsNoDisplayWhenHeadlessOrWhenNeitherVariableNamesOne) {
  struct Case {
    bool headless;
    const char* display;
    const char* wayland;
    bool without;
  };
  // Headless wins over both variables, one variable that names a display is enough, and an empty
  // value counts as unset.
  const Case cases[] = {
      {false, ":0", nullptr, false}, {false, nullptr, "wayland-0", false}, {true, ":0", "wayland-0", true},
      {false, nullptr, nullptr, true}, {false, "", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::WithoutDisplay(c.headless, c.display, c.wayland), c.without)
        << c.headless << " " << (c.display ? c.display : "unset") << " " << (c.wayland ? c.wayland : "unset");
}

}  // namespace
