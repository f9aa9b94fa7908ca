// The message table and the dialog: what each code shows, which keys answer
// it, and the screen beneath restored.
#include "console/messages.h"
#include "console/screen.h"
#include "tests/support/screens_fixture.h"

using namespace base;
using namespace console;

namespace {

using namespace screens_testing;
using testing_support::Dump;

// Checks the texts GetMessage() returns and the dialog MessageDialog() draws and answers. The
// screen tests run the dialog in a child process without keys, so the run ends while it waits and
// the dump it leaves is compared with a table of expected titles, prompts and explanation lines.
// The answer tests run in this process with fed keys and look at the return value, the keys left
// over, the screen beneath and the heap. Entries outside the table and codes outside a byte must
// end the program with runtime error 201.
TEST(MessageTable, EntriesAreTheTextsBeforeTheirFill) {
  struct Case {
    int entry;
    const char* text;
  } cases[] = {
      {0, " Press: ESC - return, F8 - print file, F4 - search for text."},
      {4, " Please select a printer port:  A=LPT1  B=LPT2  C=LPT3  D=COM1  E=COM2"},  // all 70
      {5, " Enter text to search for: ------------------------------"},
      {7, "Press ENTER to retry operation, ESC to quit"},
      {10, "Press any key to continue"},
      {26, "edit your CONFIG.SYS file to have at least a \"FILES=30\" statement."},
      {53, "that was expected. Please verify that the correct disk is in the "},  // ends in a blank
      {63, "Unrecognized Error"},
      {72, "INSTALL is trying to copy, create or extract this file from an archive"},  // all 70
      {78, "ready to print. Press ESC to cancel print."},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMessage(c.entry).str(), c.text) << c.entry;
  // The samples above check exact texts; this loop holds all entries to the general rules.
  for (int n = 0; n < kMessageCount; ++n) {
    base::Text80 text = GetMessage(n);
    EXPECT_FALSE(text.empty()) << n;
    // An explanation line starts at column 6, so 70 characters end at column 75, still inside the
    // dialog body that runs to column 77.
    EXPECT_LE(text.size(), 70u) << n;
    // A byte FEh in the result would mean that some of the fill came back with the text.
    EXPECT_EQ(text.view().find('\xFE'), std::string_view::npos) << n;
  }
}

TEST(MessageTableDeathTest, AnEntryOutsideTheTableIsARangeFault) {
  // Entry 78 is read successfully above, so 79 and -1 are the nearest values on either side of the
  // table. Each call needs its own child process because the fault ends the program.
  EXPECT_EXIT(GetMessage(79), ::testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(GetMessage(-1), ::testing::ExitedWithCode(201), "Runtime error 201");
}

// What the dialog for a code shows, as the table of dialog codes gives it.
struct DialogCase {
  int code;
  const char* title;
  // Stands centred on row 23 and tells the user which keys answer the dialog.
  const char* prompt;
  const char* firstLine;  // explanation line 1
  // True when the title is followed by a blank and the subject; otherwise the subject must not
  // appear.
  bool withSubject;
};

// Several codes share one dialog: 5 and 15, 103 and 152, and the disk errors 154, 156, 157 and
// 158. Codes 1, 99 and 255 stand for those without a text of their own and show "Unrecognized
// Error".
const DialogCase kDialogs[] = {
    {2, "Cannot locate file:", "Press ENTER to retry operation, ESC to quit",
     "INSTALL can not find the file shown above. As this file is important", true},
    {3, "Path not found", "Press ESC to quit", "INSTALL cannot find a drive path that it expected. This could be due",
     false},
    {4, "Too many files open at once", "Press ESC to quit",
     "This is a DOS error that probably means that you need to increase", false},
    {5, "Access denied", "Press ESC to quit", "INSTALL cannot gain write access to the disk you are trying to", false},
    {15, "Access denied", "Press ESC to quit", "INSTALL cannot gain write access to the disk you are trying to", false},
    {101, "This disk is full!", "Press ESC to quit", "The disk you are installing to does not have enough space to",
     false},
    {103, "Drive is not ready", "Press ENTER to retry operation, ESC to quit",
     "The disk INSTALL is trying to use is not ready for reading or", false},
    {150, "This disk is write-protected", "Press ENTER to retry operation, ESC to quit",
     "INSTALL needs to write to this disk and DOS has reported that this", false},
    {152, "Drive is not ready", "Press ENTER to retry operation, ESC to quit",
     "The disk INSTALL is trying to use is not ready for reading or", false},
    {154, "Disk Error", "Press ENTER to retry operation, ESC to quit",
     "DOS has reported that the disk INSTALL is trying to access has", false},
    {156, "Disk Error", "Press ENTER to retry operation, ESC to quit",
     "DOS has reported that the disk INSTALL is trying to access has", false},
    {157, "Disk Error", "Press ENTER to retry operation, ESC to quit",
     "DOS has reported that the disk INSTALL is trying to access has", false},
    {158, "Disk Error", "Press ENTER to retry operation, ESC to quit",
     "DOS has reported that the disk INSTALL is trying to access has", false},
    {160, "Printer error", "Press any key to continue",
     "INSTALL cannot access your printer. Please make sure that you have", false},
    {220, "Cannot locate program:", "Press ENTER to retry operation, ESC to quit",
     "INSTALL is trying to run the external program shown above but", true},
    {221, "Not enough free space on disk", "Press ESC to quit",
     "INSTALL needs the number of bytes shown in the upper right.", false},
    {222, "Disk label does not match:", "Press ENTER to retry operation, ESC to quit",
     "The disk INSTALL is trying to access does not have the volume label", true},
    // Names the damaged member, so that the user knows which file is missing.
    {223, "Compressed file error", "Press ESC to quit",
     "INSTALL has encountered an error with a compressed file that needs", true},
    {224, "Out of memory", "Press ESC to quit", "INSTALL needs more memory than is currently available. This can",
     false},
    {225, "Incompatible DOS version", "Press ESC to quit",
     "This product requires a version of DOS newer than what is currently", false},
    {226, "File already exists:", "Do you wish to overwrite this file? (Y/N)",
     "INSTALL is trying to copy, create or extract this file from an archive", true},
    {1, "Unrecognized Error", "Press ESC to quit", "INSTALL has encountered an error that cannot be handled. Please",
     false},
    {99, "Unrecognized Error", "Press ESC to quit", "INSTALL has encountered an error that cannot be handled. Please",
     false},
    {255, "Unrecognized Error", "Press ESC to quit", "INSTALL has encountered an error that cannot be handled. Please",
     false},
};

// The screen while the dialog waits: the run ends there with the fed keys
// used up and leaves its dump.
Dump DialogScreen(int code, const std::string& subject, int32_t requiredBytes = 0) {
  std::string dumpPath = testing_support::MakeScratchDir("dialog") + "/dump";
  // No keys are fed, so the first read in the dialog ends the run with exit code 3 while the
  // dialog is still on the screen. A dialog that returned without reading a key would fail this
  // check.
  EXPECT_EXIT(
      {
        if (!platform::StartHostForTest({"--dump", dumpPath}).empty()) std::_Exit(99);
        InitialiseModules();
        Screen().DesktopLine = std::string(80, '\xB1');
        Screen().DesktopFg = 1;
        Screen().DesktopBg = 3;
        PaintDesktop();
        MessageDialog(code, subject, requiredBytes);
      },
      ::testing::ExitedWithCode(3), "");
  Dump dump;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(testing_support::ParseDump(ReadWhole(dumpPath), dump));
  return dump;
}

std::string Centred75(const std::string& text) {
  // Half the free cells, rounded down: "Path not found" has 14 characters, so 30 blanks go on each
  // side and the result is 74 long. FrameRow() supplies the rest.
  int k = (75 - static_cast<int>(text.size())) / 2;
  // From 77 characters on k is negative, and without the lower limit the conversion to size_t
  // would ask for a huge string.
  std::string blanks(static_cast<size_t>(std::max(k, 0)), ' ');
  return blanks + text + blanks;
}

// The glyph is a string, not a char, because a block character takes three bytes in UTF-8.
std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

// Row 17 or 23 from column 2: the caption on a blank frame row of 77 cells.
std::string FrameRow(const std::string& caption) {
  std::string row = caption;
  // Counts bytes, so it suits captions of one byte per character. A longer caption would be cut at
  // 77.
  row.resize(77, ' ');
  return row;
}

TEST(MessageDialogScreen, EveryCodeShowsItsTitleExplanationCodeAndPrompt) {
  const std::string subject = "A:\\SETUP.DAT";
  for (const DialogCase& c : kDialogs) {
    // Every code gets the subject and the byte count, so the codes that must ignore them are
    // tested as well.
    Dump d = DialogScreen(c.code, subject, 5000000);
    ASSERT_TRUE(d.valid) << c.code;
    std::string title = std::string(c.title) + (c.withSubject ? " " + subject : "");
    std::string top = FrameRow(Centred75(title));
    // The row text starts at column 2, so column 68 is index 66. The seven digits replace seven
    // blanks and the row stays 77 long.
    if (c.code == NotEnoughSpace) top.replace(66, 7, "5000000");  // from column 68
    EXPECT_EQ(d.Text(2, 17, 77), top) << c.code;
    EXPECT_EQ(d.Text(2, 23, 77), FrameRow(Centred75(c.prompt))) << c.code;
    EXPECT_EQ(d.Text(6, 19, static_cast<int>(std::string(c.firstLine).size())), c.firstLine) << c.code;
    std::string digits = std::to_string(c.code);
    // The code is written from column 74 on, so three digits reach column 76 and a single digit
    // stands at 74.
    EXPECT_EQ(d.Text(74, 22, static_cast<int>(digits.size())), digits) << c.code;
    EXPECT_EQ(d.Attribute(74, 22), 0x70) << c.code;  // black on light grey
    EXPECT_EQ(d.Attribute(6, 19), 0x70) << c.code;
    // Row 18 stays an empty body row; the sides are half blocks.
    EXPECT_EQ(d.Text(3, 18, 75), Repeat("\u2588", 75)) << c.code;
    // Foreground and background are both light grey, so the full blocks show as an even surface.
    EXPECT_EQ(d.Attribute(40, 18), 0x77) << c.code;
    // The dump gives glyphs as Unicode: the left half block on column 2 and the right half block
    // on column 78 are the frame's sides.
    EXPECT_EQ(d.Text(2, 20, 1), "\u258C") << c.code;
    EXPECT_EQ(d.Text(78, 20, 1), "\u2590") << c.code;
    for (int column = 2; column <= 78; ++column) {
      // White on red over the whole width of both frame rows, the blank cells included.
      EXPECT_EQ(d.Attribute(column, 17), 0x4F) << c.code << " column " << column;
      EXPECT_EQ(d.Attribute(column, 23), 0x4F) << c.code << " column " << column;
    }
    // Nothing outside columns 2..78 of rows 17..23 is touched.
    EXPECT_EQ(d.Text(1, 17, 1), "\u2592");
    // The desktop was painted with the character B1h, which the dump shows as this shade.
    EXPECT_EQ(d.Text(79, 20, 1), "\u2592");
    // Rows 16 and 24 lie just above and below the dialog and must both be plain desktop, hence
    // equal.
    EXPECT_EQ(d.Text(1, 16, 80), d.Text(1, 24, 80));
  }
}

TEST(MessageDialogScreen, OnlyCodeTwoTwentyOneShowsTheRequiredBytes) {
  Dump space = DialogScreen(NotEnoughSpace, "ignored", 123456);
  EXPECT_EQ(space.Text(68, 17, 6), "123456");
  EXPECT_EQ(space.Attribute(68, 17), 0x4F);  // white on red
  EXPECT_EQ(space.Text(2, 17, 77).find("ignored"), std::string::npos);
  // The same byte count with another code must leave those cells blank.
  Dump denied = DialogScreen(platform::kAccessDenied, "", 123456);
  EXPECT_EQ(denied.Text(68, 17, 6), "      ");
}

// A title of up to 75 characters is centred. A longer one keeps 74 and gains three dots, which
// makes 77 and fills the frame row exactly from column 2 to column 78. For code 222 the fixed part
// with its blank takes 27 characters, which leaves 47 for the subject.
TEST(MessageDialogScreen, TheSubjectIsCutToSeventyAndTheTitleToSeventyFourPlusDots) {
  struct Case {
    int code;
    std::string subject;
    std::string title;  // as it stands on row 17 from column 2
  } cases[] = {
      // 19 + 1 + 55 = 75 characters: kept whole, nothing to centre.
      {2, std::string(55, 's'), "Cannot locate file: " + std::string(55, 's')},
      // 76: the first 74, then "...".
      {2, std::string(56, 's'), "Cannot locate file: " + std::string(54, 's') + "..."},
      // 70 characters of subject: 90 in all, cut the same way.
      {2, std::string(70, 'q'), "Cannot locate file: " + std::string(54, 'q') + "..."},
      // Only the first 70 characters of a subject count.
      {222, std::string(70, 'a') + "ZZZZ", "Disk label does not match: " + std::string(47, 'a') + "..."},
      {226, "", Centred75("File already exists: ")},
  };
  for (const Case& c : cases) {
    Dump d = DialogScreen(c.code, c.subject);
    EXPECT_EQ(d.Text(2, 17, 77), FrameRow(c.title)) << c.code << " " << c.subject.size();
  }
}

class MessageDialogAnswers : public InProcess {};

TEST_F(MessageDialogAnswers, ExactlyTheListedKeysAnswer) {
  struct Case {
    int code;
    // Keys that are no answer to the code are read and dropped: for code 3, Enter, y and n pass by
    // until ESC ends the dialog.
    std::string keys;  // all of them are read before the answer
    int16_t answer;
  } cases[] = {
      {2, "<Enter>", AnswerRetry},
      {2, "<Esc>", AnswerQuit},
      {2, "YyNnx <Tab><Esc>", AnswerQuit},
      {103, "x<Enter>", AnswerRetry},
      {152, "<Enter>", AnswerRetry},
      {222, "<Enter>", AnswerRetry},
      {220, "y<Enter>", AnswerRetry},
      {226, "Y", AnswerYes},
      {226, "y", AnswerYes},
      {226, "N", AnswerNo},
      {226, "n", AnswerNo},
      {226, "<Enter>x<Esc>", AnswerQuit},
      {3, "<Enter>yn<Esc>", AnswerQuit},
      {221, "<Enter><Esc>", AnswerQuit},
      {225, "<Enter>Y<Esc>", AnswerQuit},
      {99, "<Enter><Esc>", AnswerQuit},
      {160, "x", AnswerRetry},
      {160, "<Enter>", AnswerRetry},
      {160, "<Esc>", AnswerQuit},
  };
  for (const Case& c : cases) {
    // The extra "!" is a marker behind the keys of the case.
    StartWithKeys(c.keys + "!");
    EXPECT_EQ(MessageDialog(c.code, "A:\\SETUP.DAT"), c.answer) << c.code << " " << c.keys;
    // Reading the marker next proves that the dialog took exactly its own keys. Had it answered
    // too early, one of the unread keys would come back here instead.
    EXPECT_EQ(platform::ReadKey(), '!') << c.code << " " << c.keys << ": keys left over";
  }
}

TEST_F(MessageDialogAnswers, AnExtendedKeyEndsThePrinterDialogOnItsFirstValue) {
  StartWithKeys("<F1>");
  // An extended key arrives as a 0 followed by its scan code. The 0 already counts as "any key",
  // so the dialog returns with the scan code unread.
  EXPECT_EQ(MessageDialog(160, ""), AnswerRetry);
  EXPECT_EQ(platform::ReadKey(), 59);  // the scan code waits for the next read
}

TEST_F(MessageDialogAnswers, CodeZeroReturnsAtOnceAndDrawsNothing) {
  StartWithKeys("!");
  FillDistinct();
  Cells before = Snapshot();
  // Code 0 means no error: the result is 0, the queued key stays unread and the screen does not
  // change.
  EXPECT_EQ(MessageDialog(0, "A:\\SETUP.DAT"), 0);
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
  EXPECT_EQ(platform::ReadKey(), '!');
}

TEST_F(MessageDialogAnswers, TheScreenBeneathIsRestoredAndTheHeapGivenBack) {
  // One code for each kind of prompt: retry or quit, any key, quit only, and yes or no. ESC ends
  // all four, so one key script serves them.
  for (int code : {2, 160, 221, 226}) {
    StartWithKeys("<Esc>");
    FillDistinct();
    Cells before = Snapshot();
    // Taken just before the call, so memory the dialog fails to return shows up as a difference.
    uint32_t heap = platform::HeapUsedBytes();
    MessageDialog(code, "SUBJECT");
    EXPECT_EQ(FirstDifference(before, Snapshot()), "") << code;
    EXPECT_EQ(platform::HeapUsedBytes(), heap) << code;
  }
}

TEST(MessageDialogDeathTest, ACodeOutsideAByteIsARangeFaultBeforeAnythingIsDrawn) {
  // Cut down to a byte, 256 would become 0 and return silently, and -1 would become 255 and show
  // the unrecognized error. The range therefore has to be checked on the full value.
  for (int code : {256, -1, 1000}) {
    std::string dumpPath = testing_support::MakeScratchDir("dialog") + "/dump";
    EXPECT_EXIT(
        {
          if (!platform::StartHostForTest({"--dump", dumpPath}).empty()) std::_Exit(99);
          InitialiseModules();
          MessageDialog(code, "");
        },
        ::testing::ExitedWithCode(201), "Runtime error 201");
    Dump d;
    ASSERT_TRUE(testing_support::ParseDump(ReadWhole(dumpPath), d));
    // A drawn dialog would have 4Fh here, in the first cell of its title row; 07h and blanks show
    // the screen untouched.
    EXPECT_EQ(d.Attribute(2, 17), 0x07) << code;
    EXPECT_EQ(d.Text(2, 17, 20), std::string(20, ' ')) << code;
  }
}

// One golden screen per prompt kind, over a desktop.
TEST(MessageDialogGolden, OnePerPromptKind) {
  // These compare the whole screen, so they also catch changes in cells the tests above do not
  // look at.
  ExpectGolden("dialog_retry", DialogScreen(2, "A:\\SETUP.DAT"));
  ExpectGolden("dialog_quit", DialogScreen(NotEnoughSpace, "", 5000000));
  ExpectGolden("dialog_yes_no", DialogScreen(FileExists, "C:\\GAMES\\README.TXT"));
  ExpectGolden("dialog_any_key", DialogScreen(160, ""));
}

}  // namespace
