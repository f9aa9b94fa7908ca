// The choice menu: buttons in a column or a row, the highlight, the keys,
// $CHOICERESULT, and choices that carry a target.
#include <array>

#include "engine/menu_block.h"
#include "format/opcodes.h"
#include "engine/variables.h"
#include "tests/support/screens_fixture.h"

using namespace base;
using namespace console;
using namespace engine;

namespace {

using namespace screens_testing;
using testing_support::ImageBuilder;
using testing_support::RunInstall;
using testing_support::RunResult;

constexpr uint8_t kNoTarget = 0xFF;

// The eleven parameters in fetch order.
struct Layout {
  uint8_t column, row, width, height;
  uint8_t highlightText, highlightButton, text, button;
  uint8_t gap, layout, highlightFrame;
  std::vector<uint8_t> Bytes() const {
    return {column, row, width, height, highlightText, highlightButton, text, button, gap, layout, highlightFrame};
  }
};

const Layout kColumn = {30, 8, 20, 3, 15, 4, 0, 7, 1, 1, 16};  // no highlight frame
const Layout kRow = {5, 8, 20, 3, 14, 1, 0, 3, 2, 0, 14};      // yellow highlight frame

struct Item {
  std::string label, value;
};

// 104, one 105 per item (without targets; set them with SetTarget), 106.
// Returns the items' instructions; the 106 is the one after the last.
std::vector<ImageBuilder::Added> AddMenu(ImageBuilder& b, const Layout& layout, const std::vector<Item>& items) {
  b.Add(format::op::Menu, layout.Bytes());
  std::vector<ImageBuilder::Added> added;
  for (const Item& item : items) added.push_back(b.Add(format::op::MenuItem, {kNoTarget, 0}, {item.label, item.value}));
  b.Add(format::op::MenuEnd);
  return added;
}

const std::vector<Item> kThree = {{"One", "first"}, {"Two", "second"}, {"Three", "third"}};

// The screen while the menu waits for a key, from a headless run whose keys
// run out there. The desktop beneath is a pattern.
RunResult MenuScreen(const Layout& layout, const std::vector<Item>& items, const std::string& keys) {
  ImageBuilder b;
  b.Add(format::op::Desktop, {7, 1}, {std::string(80, '\xB0')});
  AddMenu(b, layout, items);
  b.Add(format::op::End);
  RunResult r = RunInstall({"--image", SaveImage(b, "menu"), "--keys", "<Enter>" + keys});
  EXPECT_EQ(r.exitStatus, 3) << r.stderrText;
  return r;
}

std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}
const std::string kBlock = "\u2588";

// A button's cells: its body rows and its label row.
void ExpectButton(const testing_support::Dump& d, int x, int y, int width, int height, int colour,
                  const std::string& label, int labelAttribute, const std::string& where) {
  int labelRow = y + height / 2;
  for (int row = y; row < y + height; ++row) {
    if (row == labelRow) continue;
    EXPECT_EQ(d.Text(x, row, width), Repeat(kBlock, width)) << where << " row " << row;
    EXPECT_EQ(d.Attribute(x, row), colour * 0x11) << where << " row " << row;
  }
  int c = (width - static_cast<int>(label.size())) / 2;
  std::string centred = std::string(static_cast<size_t>(c), ' ') + label + std::string(static_cast<size_t>(c), ' ');
  EXPECT_EQ(d.Text(x, labelRow, static_cast<int>(centred.size())), centred) << where;
  EXPECT_EQ(d.Attribute(x, labelRow), labelAttribute) << where;
}

TEST(ChoiceMenuScreen, ColumnLayoutWithItsHighlight) {
  RunResult r = MenuScreen(kColumn, kThree, "<Down><Down><Down>");
  const testing_support::Dump& d = r.dump;
  // Buttons at rows 8-10, 12-14 and 16-18 of columns 30-49; a third Down
  // stays on the last item.
  ExpectButton(d, 30, 8, 20, 3, 7, "One", 0x70, "item 1");
  ExpectButton(d, 30, 12, 20, 3, 7, "Two", 0x70, "item 2");
  ExpectButton(d, 30, 16, 20, 3, 4, "Three", 0x4F, "item 3 highlighted");
  // The gap rows and the cells around the buttons show the desktop.
  EXPECT_EQ(d.Text(30, 11, 20), Repeat("\u2591", 20));
  EXPECT_EQ(d.Text(29, 9, 1), "\u2591");
  EXPECT_EQ(d.Text(50, 17, 1), "\u2591");
  ExpectGolden("menu_column", d);
}

TEST(ChoiceMenuScreen, RowLayoutWithAFramedHighlight) {
  // Right moves the highlight to item 2; Up and Down do nothing in a row.
  RunResult r = MenuScreen(kRow, kThree, "<Right><Up><Down>");
  const testing_support::Dump& d = r.dump;
  ExpectButton(d, 5, 8, 20, 3, 3, "One", 0x30, "item 1");
  ExpectButton(d, 27, 8, 20, 3, 1, "Two", 0x1E, "item 2 highlighted");
  ExpectButton(d, 49, 8, 20, 3, 3, "Three", 0x30, "item 3");
  // The frame lies one cell outside the highlighted button, in its colour.
  EXPECT_EQ(d.Text(26, 7, 22), std::string(22, ' '));
  EXPECT_EQ(d.Attribute(26, 7), 0x6F);  // white on brown: a background keeps bits 0-2
  EXPECT_EQ(d.Text(26, 9, 1), "\u258C");
  EXPECT_EQ(d.Text(47, 9, 1), "\u2590");
  EXPECT_EQ(d.Attribute(47, 9), 0x7E);
  EXPECT_EQ(d.Text(26, 11, 22), std::string(22, ' '));
  EXPECT_EQ(d.Text(5, 7, 20), Repeat("\u2591", 20));  // no frame on the others
  ExpectGolden("menu_row", d);
}

TEST(ChoiceMenuScreen, LabelsAreCentredWithBlanksOnBothSides) {
  Layout narrow = kColumn;
  narrow.width = 11;
  RunResult r = MenuScreen(narrow, {{"abc", "v"}, {"abcdefghijklm", "w"}}, "");
  EXPECT_EQ(r.dump.Text(30, 9, 11), "    abc    ");
  // A label wider than its button is written whole from the button's left.
  EXPECT_EQ(r.dump.Text(30, 13, 13), "abcdefghijklm");
}

TEST(ChoiceMenuScreen, ElevenItemsAreARangeFaultBeforeAnythingIsDrawn) {
  std::vector<Item> eleven;
  for (int i = 1; i <= 11; ++i) eleven.push_back({"L" + std::to_string(i), "v"});
  Layout top = kColumn;
  top.row = 20;
  top.height = 1;
  top.gap = 0;
  ImageBuilder b;
  AddMenu(b, top, eleven);
  b.Add(format::op::End);
  RunResult r = RunInstall({"--image", SaveImage(b, "menu"), "--keys", "<Enter>"});
  EXPECT_EQ(r.exitStatus, 201);
  EXPECT_EQ(r.dump.Text(30, 20, 20), std::string(20, ' '));
  EXPECT_EQ(r.dump.Attribute(30, 20), 0x07);
}

TEST(ChoiceMenuScreen, ParametersAbove127AreARangeFault) {
  for (int index = 0; index < 10; ++index) {
    Layout bad = kColumn;
    std::vector<uint8_t> bytes = bad.Bytes();
    bytes[static_cast<size_t>(index)] = 128;
    ImageBuilder b;
    b.Add(format::op::Menu, bytes);
    b.Add(format::op::MenuItem, {kNoTarget, 0}, {"x", "y"});
    b.Add(format::op::MenuEnd);
    RunResult r = RunInstall({"--image", SaveImage(b, "menu"), "--keys", "<Enter><Enter>"});
    EXPECT_EQ(r.exitStatus, 201) << "parameter " << index + 1;
  }
}

class ChoiceMenuTest : public InProcess {};

TEST_F(ChoiceMenuTest, KeysMoveTheSelectionWithoutWrappingAndOnlyEnterChooses) {
  struct Case {
    const Layout& layout;
    uint8_t layoutValue;
    std::string keys;
    const char* value;
  } cases[] = {
      {kColumn, 1, "<Enter>", "first"},
      {kColumn, 1, "<Down><Enter>", "second"},
      {kColumn, 1, "<Down><Down><Down><Down><Enter>", "third"},
      {kColumn, 1, "<Up><Up><Enter>", "first"},
      {kColumn, 1, "<Down><Down><Up><Enter>", "second"},
      {kColumn, 1, "<Right><Left><Esc><Tab><F1><PgDn><Enter>", "first"},
      {kColumn, 1, "PP<Enter>", "third"},  // the scan codes typed as letters
      {kColumn, 1, "PPH<Enter>", "second"},
      {kColumn, 1, "pM<Enter>", "first"},
      {kRow, 0, "<Right><Enter>", "second"},
      {kRow, 0, "<Right><Right><Right><Left><Enter>", "second"},
      {kRow, 0, "<Down><Down><Up><Enter>", "first"},
      {kRow, 0, "MM<Enter>", "third"},
      {kRow, 2, "<Right><Down>MP<Enter>", "first"},  // another layout value: no key moves
  };
  for (const Case& c : cases) {
    Layout layout = c.layout;
    layout.layout = c.layoutValue;
    ImageBuilder b;
    AddMenu(b, layout, kThree);
    b.Add(format::op::End);
    RunInProcess(b, c.keys + "!");
    EXPECT_EQ(Vars().ChoiceResult.str(), c.value) << c.keys;
    EXPECT_EQ(Interp().LastKey, 13) << c.keys;
    EXPECT_EQ(platform::ReadKey(), '!') << c.keys << ": the menu read exactly its keys";
  }
}

TEST_F(ChoiceMenuTest, TenItemsAreTheMost) {
  std::vector<Item> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({"L" + std::to_string(i), "v" + std::to_string(i)});
  Layout small = kColumn;
  small.row = 2;
  small.height = 1;
  small.gap = 1;
  ImageBuilder b;
  AddMenu(b, small, ten);
  b.Add(format::op::SetUserVar1, {}, {"behind the menu"});
  b.Add(format::op::End);
  std::string keys;
  for (int i = 0; i < 12; ++i) keys += "<Down>";
  RunInProcess(b, keys + "<Enter>");
  EXPECT_EQ(Vars().ChoiceResult.str(), "v10");
  EXPECT_EQ(Vars().UserVar1.str(), "behind the menu");
}

TEST_F(ChoiceMenuTest, ItemTextsAreSubstitutedAndTheValueBecomesChoiceResult) {
  ImageBuilder b;
  b.Add(format::op::SetUserVar1, {}, {"C:\\GAMES"});
  AddMenu(b, kColumn, {{"To $USERVAR1", "$USERVAR1\\SAVE"}, {"b", "b"}});
  b.Add(format::op::End);
  RunInProcess(b, "<Enter>");
  EXPECT_EQ(Vars().ChoiceResult.str(), "C:\\GAMES\\SAVE");
}

// Layout of the flow script:
//   0 menu, 4..12 items (A: none, B and C: target T), 16 the 106,
//   20 $USERVAR1 := "after:$CHOICERESULT", 24 end,
//   T = 28: $USERVAR2 := "in:$CHOICERESULT", 32 return.
ImageBuilder FlowScript() {
  ImageBuilder b;
  auto items = AddMenu(b, kColumn, {{"A", "valA"}, {"B", "valB"}, {"C", "valC"}});
  b.Add(format::op::SetUserVar1, {}, {"after:$CHOICERESULT"});
  b.Add(format::op::End);
  int target = b.Add(format::op::SetUserVar2, {}, {"in:$CHOICERESULT"}).offset;
  b.Add(format::op::Return);
  b.SetTarget(items[1].paramAt, target);
  b.SetTarget(items[2].paramAt, target);
  return b;
}

TEST_F(ChoiceMenuTest, AnItemWithoutTargetGoesOnBehindTheBlock) {
  RunInProcess(FlowScript(), "<Enter>");
  EXPECT_EQ(Vars().UserVar1.str(), "after:valA");
  EXPECT_TRUE(Vars().UserVar2.empty());
  EXPECT_EQ(Interp().CallDepth, 0);
}

TEST_F(ChoiceMenuTest, AnItemWithATargetIsACallThatReturnsBehindTheBlock) {
  RunInProcess(FlowScript(), "<Down><Enter>");
  EXPECT_EQ(Vars().UserVar2.str(), "in:valB");
  EXPECT_EQ(Vars().UserVar1.str(), "after:valB");
  EXPECT_EQ(Interp().CallDepth, 0);
  EXPECT_EQ(Interp().LastKey, 13);
}

TEST_F(ChoiceMenuTest, AtCallDepthFourTheChoiceReplacesTheTopReturnPoint) {
  // Four nested calls reach the menu at offset 32; its choice jumps to T.
  ImageBuilder b;
  auto call1 = b.Add(format::op::Call, {0, 0});   // 0
  b.Add(format::op::End);                          // 4
  b.SetTarget(call1.paramAt, b.NextOffset());
  auto call2 = b.Add(format::op::Call, {0, 0});   // 8
  b.Add(format::op::Return);                       // 12
  b.SetTarget(call2.paramAt, b.NextOffset());
  auto call3 = b.Add(format::op::Call, {0, 0});   // 16
  b.Add(format::op::Return);                       // 20
  b.SetTarget(call3.paramAt, b.NextOffset());
  auto call4 = b.Add(format::op::Call, {0, 0});   // 24
  b.Add(format::op::Return);                       // 28
  b.SetTarget(call4.paramAt, b.NextOffset());
  auto items = AddMenu(b, kColumn, {{"X", "x"}});  // 32, 36, 106 at 40
  b.Add(format::op::Return);                       // 44
  int target = b.Add(format::op::End).offset;     // 48
  b.SetTarget(items[0].paramAt, target);
  ASSERT_EQ(target, 48);
  RunInProcess(b, "<Enter>");
  const InterpreterState& s = Interp();
  EXPECT_EQ(s.CallDepth, 4);
  EXPECT_EQ(s.CallStack[1], 0);
  EXPECT_EQ(s.CallStack[2], 8);
  EXPECT_EQ(s.CallStack[3], 16);
  EXPECT_EQ(s.CallStack[4], 40);  // was 24: that return point is gone
  EXPECT_EQ(Vars().ChoiceResult.str(), "x");
}

TEST_F(ChoiceMenuTest, AMenuWithoutItemsIsSkippedWithoutDrawingOrReadingAKey) {
  // The instruction behind the 104 ends the block, whatever it is, and is
  // never run.
  ImageBuilder b;
  b.Add(format::op::ClearScreen);
  b.Add(format::op::Menu, kColumn.Bytes());
  b.Add(format::op::SetUserVar1, {}, {"never"});
  b.Add(format::op::SetUserVar2, {}, {"next"});
  b.Add(format::op::End);
  Vars().ChoiceResult = "kept";
  RunInProcess(b, "");  // no key for a menu: a read would end the test run with status 3
  EXPECT_TRUE(Vars().UserVar1.empty());
  EXPECT_EQ(Vars().UserVar2.str(), "next");
  for (int row = 1; row <= 25; ++row) ASSERT_EQ(TextAt(1, row, 80), std::string(80, ' ')) << row;
  EXPECT_EQ(Interp().LastKey, 0);
}

TEST_F(ChoiceMenuTest, TheScreenIsLeftAsItWasWithAGapOrWithoutAFrame) {
  for (const Layout& layout : {kColumn, kRow}) {
    ImageBuilder b;
    AddMenu(b, layout, kThree);
    b.Add(format::op::End);
    StartWithKeys("<Down><Right><Down><Left><Enter>");
    LoadImage(b.Build());
    FillDistinct();
    Cells before = Snapshot();
    uint32_t heap = platform::HeapUsedBytes();
    Interp().InstructionPointer = 0;
    Decode();
    ChoiceMenu();
    EXPECT_EQ(Interp().InstructionPointer, 16);  // on the 106
    EXPECT_EQ(FirstDifference(before, Snapshot()), "");
    EXPECT_EQ(platform::HeapUsedBytes(), heap);
    EXPECT_EQ(platform::TextAttr(), layout.layout == 1 ? 0x4F : 0x1E);  // the highlight colours
  }
}

}  // namespace
