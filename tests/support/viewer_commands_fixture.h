// The viewer's commands (F4, F8) tried on a scratch drive C: holding the
// document: shown in-process with fed keys, or through build/INSTALL where
// the screen is looked at when the keys run out.
#pragma once

#include <string>
#include <vector>

#include "format/opcodes.h"
#include "platform/host.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/screens_fixture.h"
#include "tests/support/viewer_fixture.h"
#include "viewer/viewer.h"

namespace viewer_testing {

using namespace screens_testing;

class ViewerCommandsTest : public dos_testing::ScratchDrives {
 protected:
  void TearDown() override {
    ResetInterpreterState();
    dos_testing::ScratchDrives::TearDown();
  }

  // Shows C:\DOC.TXT with these keys; every key must have been read.
  viewer::ViewerResult Show(const std::string& document, const std::string& keys,
                            std::vector<std::string> options = {}) {
    Write("c/DOC.TXT", document);
    options.insert(options.end(), {"--keys", keys});
    Start(options);
    InitialiseModules();
    viewer::ViewerResult result = viewer::ShowDocument("C:\\DOC.TXT", kColours);
    EXPECT_TRUE(platform::Host().fedKeys.empty()) << platform::Host().fedKeys.size() << " keys were not read";
    return result;
  }

  // Runs build/INSTALL on an image that shows C:\DOC.TXT in kColours, with
  // these keys after the banner's; its dump is the screen where the keys ran
  // out.
  testing_support::RunResult RunViewer(const std::string& document, const std::string& keys) {
    Write("c/DOC.TXT", document);
    testing_support::ImageBuilder b;
    b.Add(format::op::ViewerText, {15, 1});
    b.Add(format::op::ViewerPrompt, {0, 3});
    b.Add(format::op::ShowFile, {}, {"C:\\DOC.TXT"});
    std::string image = SaveImage(b, "viewer-commands");
    return testing_support::RunInstall(
        {"--image", image, "--drive", "C=" + HostPath("c"), "--keys", "<Enter>" + keys});
  }

  static std::string Row(int row) { return TextAt(1, row, 80); }
};

}  // namespace viewer_testing
