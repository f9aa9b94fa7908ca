// Opcodes 85, 116 and 117: the viewer started from a script with the
// expanded name and the script's colours, the windows closed afterwards,
// the search field's key left for a branch, and the colour range checks.
#include <filesystem>
#include <fstream>

#include "format/opcodes.h"
#include "platform/host.h"
#include "tests/support/screens_fixture.h"

namespace {

using namespace screens_testing;
using testing_support::ImageBuilder;

class ViewerOpsTest : public InProcess {
 protected:
  void SetUp() override {
    drive_ = testing_support::MakeScratchDir("viewer-ops");
    std::filesystem::create_directories(drive_ + "/DOCS");
    Document("DOC.TXT", 30);
    Document("DOCS/README.TXT", 3);
  }

  void Document(const std::string& name, int lines) const {
    std::ofstream out(drive_ + "/" + name, std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << "Line " << i << "\r\n";
  }

  // Runs the image with drive C: on the scratch directory; every key must
  // have been read.
  void Run(const ImageBuilder& b, const std::string& keys) {
    RunInProcess(b, keys, {"--drive", "C=" + drive_});
    EXPECT_TRUE(platform::Host().fedKeys.empty()) << platform::Host().fedKeys.size() << " keys were not read";
  }

  std::string drive_;
};

TEST_F(ViewerOpsTest, TheViewerShowsTheDocumentInTheScriptsColours) {
  ImageBuilder b;
  b.Add(format::op::ViewerText, {14, 1});   // yellow on blue
  b.Add(format::op::ViewerPrompt, {0, 3});  // black on cyan
  b.Add(format::op::ShowFile, {}, {"C:\\DOC.TXT"});
  b.Add(format::op::End);
  Run(b, "<PgDn><Esc>");
  EXPECT_EQ(TextAt(1, 1, 7), "Line 25");
  EXPECT_EQ(AttrAt(1, 1), 0x1E);
  EXPECT_EQ(AttrAt(80, 24), 0x1E);
  EXPECT_EQ(AttrAt(1, 25), 0x30);
  EXPECT_EQ(AttrAt(80, 25), 0x30);
  EXPECT_EQ(Interp().ViewerTextColours.Fg, 14);
  EXPECT_EQ(Interp().ViewerTextColours.Bg, 1);
  EXPECT_EQ(Interp().ViewerPromptColours.Fg, 0);
  EXPECT_EQ(Interp().ViewerPromptColours.Bg, 3);
}

TEST_F(ViewerOpsTest, TheColoursAtStartAreLightGreyOnBlackAndTheirInverse) {
  ImageBuilder b;
  b.Add(format::op::ShowFile, {}, {"C:\\DOC.TXT"});
  Run(b, "<Esc>");
  EXPECT_EQ(AttrAt(1, 1), 0x07);
  EXPECT_EQ(AttrAt(1, 25), 0x70);
}

TEST_F(ViewerOpsTest, TheNameIsExpandedFirst) {
  ImageBuilder b;
  b.Add(format::op::SetUserVar1, {}, {"C:\\DOCS"});
  b.Add(format::op::ShowFile, {}, {"$USERVAR1\\README.TXT"});
  Run(b, "<Esc>");
  EXPECT_EQ(TextAt(1, 3, 7), "Line 3 ");
  EXPECT_EQ(TextAt(1, 4, 7), std::string(7, ' '));
}

// The windows open before the viewer are closed after it, each putting
// back what it covered.
TEST_F(ViewerOpsTest, AllWindowsAreClosedAfterTheViewer) {
  ImageBuilder b;
  b.Add(format::op::ClearScreen);
  b.Add(format::op::ViewerText, {14, 1});
  b.Add(format::op::OpenWindow, {30, 5, 20, 5, 15, 4, 1, 1}, {"One", ""});
  b.Add(format::op::OpenWindow, {35, 7, 20, 5, 15, 4, 1, 0}, {"Two", ""});
  b.Add(format::op::ShowFile, {}, {"C:\\DOC.TXT"});
  b.Add(format::op::End);
  Run(b, "<Esc>");
  EXPECT_EQ(Interp().WindowDepth, 0);
  // Inside the windows: the cleared screen beneath them again.
  EXPECT_EQ(CharAt(40, 8), ' ');
  EXPECT_EQ(AttrAt(40, 8), 0x07);
  // Outside them: the viewer's last page.
  EXPECT_EQ(TextAt(1, 8, 6), "Line 8");
  EXPECT_EQ(AttrAt(1, 8), 0x1E);
}

// ESC in the not-found dialog returns to the script, which goes on.
TEST_F(ViewerOpsTest, AMissingDocumentLetsTheScriptGoOn) {
  ImageBuilder b;
  b.Add(format::op::ShowFile, {}, {"C:\\NONE.TXT"});
  b.Add(format::op::TextAt, {1, 1, 15, 1}, {"after"});
  b.Add(format::op::End);
  Run(b, "<Enter><Esc>");  // retry once, then give up
  EXPECT_EQ(TextAt(1, 1, 5), "after");
}

// The key that ended the search field is the key a following 79 sees;
// without a search the key of the latest wait stays.
TEST_F(ViewerOpsTest, ABranchAfterTheViewerSeesTheSearchFieldsKey) {
  struct Case {
    const char* what;
    std::string keys;
    const char* shown;
  } cases[] = {
      {"ESC in the search field", "A<F4><Esc>x<Esc>", "escaped"},  // empty text: one page, one stop
      {"ENTER in the search field", "A<F4>Line 2<Enter>x<Esc>", "other"},
      {"no search: the key wait's A", "A<Esc>", "key A"},
      {"a search after an ESC at the key wait", "<Esc><F4>none<Enter><Esc>", "other"},
  };
  for (const Case& c : cases) {
    ImageBuilder b;
    b.Add(format::op::KeyWait, {'A', 27, 'A', 'A'});
    b.Add(format::op::ShowFile, {}, {"C:\\DOCS\\README.TXT"});
    ImageBuilder::Added onEsc = b.Add(format::op::BranchOnKey, {27, 0, 0});
    ImageBuilder::Added onA = b.Add(format::op::BranchOnKey, {'A', 0, 0});
    b.Add(format::op::TextAt, {1, 1, 15, 1}, {"other  "});
    b.Add(format::op::End);
    b.SetTarget(onEsc.paramAt + 1, b.NextOffset());
    b.Add(format::op::TextAt, {1, 1, 15, 1}, {"escaped"});
    b.Add(format::op::End);
    b.SetTarget(onA.paramAt + 1, b.NextOffset());
    b.Add(format::op::TextAt, {1, 1, 15, 1}, {"key A  "});
    b.Add(format::op::End);
    Run(b, c.keys);
    EXPECT_EQ(TextAt(1, 1, static_cast<int>(std::string(c.shown).size())), c.shown) << c.what;
  }
}

using ViewerOpsDeathTest = ViewerOpsTest;

// The colours go into signed 8-bit fields: a byte above 127 is the range
// fault, raised before the viewer draws anything.
TEST_F(ViewerOpsDeathTest, AColourAbove127IsARangeFault) {
  struct Case {
    uint8_t opcode, fg, bg;
  } cases[] = {{format::op::ViewerText, 128, 0}, {format::op::ViewerText, 7, 255}, {format::op::ViewerPrompt, 200, 7}, {format::op::ViewerPrompt, 0, 128}};
  for (const Case& c : cases) {
    ImageBuilder b;
    b.Add(c.opcode, {c.fg, c.bg});
    b.Add(format::op::End);
    EXPECT_EXIT(Run(b, ""), ::testing::ExitedWithCode(201), "Runtime error 201") << int(c.opcode);
  }
  ImageBuilder b;
  b.Add(format::op::ViewerText, {127, 127});
  b.Add(format::op::ViewerPrompt, {127, 0});
  b.Add(format::op::End);
  Run(b, "");
  EXPECT_EQ(Interp().ViewerTextColours.Fg, 127);
  EXPECT_EQ(Interp().ViewerPromptColours.Fg, 127);
}

}  // namespace
