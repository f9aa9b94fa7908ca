/*
 * Holds the installer's message texts and shows error dialogs built from them. A dialog starts
 * from an error code: DialogFor finds its entry, which names a title text, the three lines after
 * it and a prompt; MessageDialog draws these in a framed window, waits in AwaitAnswer for a key
 * that counts, and closes the window. The texts are laid out in fixed-size entries at compile time
 * and read back through GetMessage. The last answered dialog is kept in program-wide state until
 * the next one replaces it or it is forgotten.
 */
#include "console/messages.h"

#include <array>
#include <string>

#include "console/screen.h"
#include "console/window.h"
#include "platform/platform.h"

namespace console {

namespace {
// The contents count only while gHasLastDialog is true; forgetting a dialog clears the flag and
// leaves the old contents here.
AnsweredDialog gLastDialog;
bool gHasLastDialog = false;
// As much of a subject as the dialog's title shows.
constexpr size_t kDialogSubjectChars = 70;
}  // namespace

namespace {

constexpr size_t kEntryChars = 70;
// Reported with a range fault of the table or the dialog.
constexpr uint16_t kMessageSite = 9;
// Marks the end of a text inside its entry. A blank could not do this, because entry 53 ends in a
// blank that has to survive.
constexpr char kFill = '\xFE';

// The texts as a person reads them; stored below as the table keeps them.
constexpr std::array<std::string_view, kMessageCount> kMessageTexts = {
    // 0..6: the viewer's key help and prompts, which the viewer shows itself
    " Press: ESC - return, F8 - print file, F4 - search for text.",
    " Press: PgDn - next page, ESC - return, F4 - search, F8 - print",
    " Press: PgUp - previous page, ESC - return, F4 - search, F8 - print",
    " Press: PgUp/PgDn - previous/next page, ESC - return, F8 - print",
    " Please select a printer port:  A=LPT1  B=LPT2  C=LPT3  D=COM1  E=COM2",
    " Enter text to search for: ------------------------------",
    " Press a key to continue display of search results, ESC to stop",
    // 7..10: the dialog's prompts
    "Press ENTER to retry operation, ESC to quit",
    "Press ESC to quit",
    "Do you wish to overwrite this file? (Y/N)",
    "Press any key to continue",
    // 11..14: code 2
    "Cannot locate file:",
    "INSTALL can not find the file shown above. As this file is important",
    "to a successful installation, please press ESC to quit now, check the",
    "files on your installation disk and run INSTALL again.",
    // 15..18: code 3
    "Path not found",
    "INSTALL cannot find a drive path that it expected. This could be due",
    "to an improperly entered filespec during the installation. Please",
    "quit, check your installation instructions, and run INSTALL again.",
    // 19..22: codes 5 and 15
    "Access denied",
    "INSTALL cannot gain write access to the disk you are trying to",
    "install to. Please quit now and check your disk permissions, or",
    "run INSTALL again and select a different disk to install to.",
    // 23..26: code 4
    "Too many files open at once",
    "This is a DOS error that probably means that you need to increase",
    "the number of FILES= in your CONFIG.SYS file. Please quit now and",
    "edit your CONFIG.SYS file to have at least a \"FILES=30\" statement.",
    // 27..30: code 101
    "This disk is full!",
    "The disk you are installing to does not have enough space to",
    "hold the files necessary for a complete installation. Please",
    "press ESC to quit, free up some disk space, and run INSTALL again.",
    // 31..34: code 150
    "This disk is write-protected",
    "INSTALL needs to write to this disk and DOS has reported that this",
    "disk is write-protected. Please quit now and remove any protect",
    "tabs. Or, when you run INSTALL again, select a different disk.",
    // 35..38: codes 103 and 152
    "Drive is not ready",
    "The disk INSTALL is trying to use is not ready for reading or",
    "writing. Please make sure there is a disk in the drive and press",
    "ENTER to retry, or quit now and select a different disk next time.",
    // 39..42: codes 154, 156, 157, 158
    "Disk Error",
    "DOS has reported that the disk INSTALL is trying to access has",
    "a problem. This could indicate a bad or damaged disk. Please quit",
    "now and try a different disk or a copy of your install disks.",
    // 43..46: ProgramNotFound
    "Cannot locate program:",
    "INSTALL is trying to run the external program shown above but",
    "cannot locate the program. Please quit now and check your install",
    "disks for this program and verify you are in the correct directory.",
    // 47..50: NotEnoughSpace
    "Not enough free space on disk",
    "INSTALL needs the number of bytes shown in the upper right.",
    "Your current disk space is not sufficient for a full installation.",
    "Please quit now, free up some disk space, and run INSTALL again.",
    // 51..54: WrongDiskLabel (53 ends in a blank)
    "Disk label does not match:",
    "The disk INSTALL is trying to access does not have the volume label",
    "that was expected. Please verify that the correct disk is in the ",
    "drive and press ENTER to try again, or press ESC to quit now.",
    // 55..58: CompressedFileError
    "Compressed file error",
    "INSTALL has encountered an error with a compressed file that needs",
    "to be decompressed during the installation. Please quit now and",
    "verify that the files on your install disks have not been damaged.",
    // 59..62: OutOfMemory
    "Out of memory",
    "INSTALL needs more memory than is currently available. This can",
    "occur if you are using memory-resident programs. Please quit now,",
    "try to free up some conventional memory, and run INSTALL again.",
    // 63..66: any code the table does not list
    "Unrecognized Error",
    "INSTALL has encountered an error that cannot be handled. Please",
    "quit now, reboot your system, and run INSTALL again. If you",
    "continue to get this error, please contact us for help.",
    // 67..70: WrongDosVersion
    "Incompatible DOS version",
    "This product requires a version of DOS newer than what is currently",
    "installed on your system. Please quit now and either update your",
    "DOS or contact us for other options.",
    // 71..74: FileExists
    "File already exists:",
    "INSTALL is trying to copy, create or extract this file from an archive",
    "file. It already exists in the destination location. If you choose",
    "NOT to overwrite, your installation may be incomplete.",
    // 75..78: code 160
    "Printer error",
    "INSTALL cannot access your printer. Please make sure that you have",
    "selected the correct printer port and the printer is turned on and",
    "ready to print. Press ESC to cancel print.",
};

// Every entry is a counted string of capacity 70 whose length is always 70:
// the text, then FEh up to the 70th character.
struct StoredEntry {
  // The full entry size, not the length of the text; GetMessage finds the real end by looking for
  // the fill.
  uint8_t length = kEntryChars;
  std::array<char, kEntryChars> chars{};
};

// Runs at compile time. "Disk Error" has 10 characters, so its entry gets those and then 60 fill
// characters. A longer text than the entry would be cut here without notice, which is why AllFit
// guards the table.
constexpr std::array<StoredEntry, kMessageCount> StoreAll() {
  std::array<StoredEntry, kMessageCount> table{};
  for (size_t n = 0; n < kMessageCount; ++n) {
    for (size_t i = 0; i < kEntryChars; ++i)
      table[n].chars[i] = i < kMessageTexts[n].size() ? kMessageTexts[n][i] : kFill;
  }
  return table;
}

// Checks both things that would lose part of a text: one over 70 characters would be cut by
// StoreAll, and one containing the fill would be cut at that point by GetMessage.
constexpr bool AllFit() {
  for (std::string_view text : kMessageTexts)
    if (text.size() > kEntryChars || text.find(kFill) != std::string_view::npos) return false;
  return true;
}
static_assert(AllFit(), "a message entry holds at most 70 characters and no FEh");

constexpr std::array<StoredEntry, kMessageCount> MessageTable = StoreAll();

// Prompt entries.
constexpr int kPromptRetry = 7;
constexpr int kPromptQuit = 8;
constexpr int kPromptYesNo = 9;
constexpr int kPromptAnyKey = 10;

// Ties an error code to its texts by entry number. The title and its explanation must stand
// together in kMessageTexts: title 27 takes its lines from 28, 29 and 30. Inserting a text
// anywhere but at the end shifts the numbers used here and in the prompt constants.
struct DialogEntry {
  int16_t code;
  uint8_t title;   // the three explanation lines follow it
  uint8_t prompt;
  bool withSubject;
};

// Codes may share a block of texts, as the four with title 39 do. The prompt is more than wording:
// kPromptRetry is also what makes AwaitAnswer accept ENTER. The yes/no and any-key answers depend
// on the code instead, so changing those prompts here would not change the keys.
constexpr std::array<DialogEntry, 21> kDialogs = {{
    {platform::kFileNotFound, 11, kPromptRetry, true},
    {platform::kPathNotFound, 15, kPromptQuit, false},
    {platform::kTooManyOpenFiles, 23, kPromptQuit, false},
    {platform::kAccessDenied, 19, kPromptQuit, false},
    {platform::kInvalidDrive, 19, kPromptQuit, false},
    {platform::kDiskWriteError, 27, kPromptQuit, false},
    {platform::kFileNotOpen, 35, kPromptRetry, false},
    {platform::kWriteProtected, 31, kPromptRetry, false},
    {platform::kDriveNotReady, 35, kPromptRetry, false},
    {platform::kDataError, 39, kPromptRetry, false},
    {platform::kSeekError, 39, kPromptRetry, false},
    {platform::kUnknownMedia, 39, kPromptRetry, false},
    {platform::kSectorNotFound, 39, kPromptRetry, false},
    {platform::kWriteFault, 75, kPromptAnyKey, false},
    {base::ProgramNotFound, 43, kPromptRetry, true},
    {base::NotEnoughSpace, 47, kPromptQuit, false},
    {base::WrongDiskLabel, 51, kPromptRetry, true},
    {base::CompressedFileError, 55, kPromptQuit, true},  // names the damaged member
    {base::OutOfMemory, 59, kPromptQuit, false},
    {base::WrongDosVersion, 67, kPromptQuit, false},
    {base::FileExists, 71, kPromptYesNo, true},
}};
// Its code of 0 is a filler and is not looked at; the dialog shows the code the caller passed.
constexpr DialogEntry kUnrecognised = {0, 63, kPromptQuit, false};

// Where the dialog sits: columns 2..78 of rows 17..23 with its frame.
constexpr int8_t kDialogX = 3;
constexpr int8_t kDialogY = 18;
constexpr int8_t kDialogWidth = 75;
constexpr int8_t kDialogHeight = 5;
// Limits the subject before it is joined to the title; the joined text is then held against
// kTitleChars, the inner width of the window.
constexpr size_t kSubjectChars = 70;
constexpr size_t kTitleChars = 75;

// Takes the first entry with this code, so a second one for the same code would have no effect.
// The reference stays valid, as both the table and kUnrecognised last for the whole program.
const DialogEntry& DialogFor(int code) {
  for (const DialogEntry& entry : kDialogs)
    if (entry.code == code) return entry;
  return kUnrecognised;
}

// Puts the same number of blanks on both sides, so an offset of 10 lengthens the text by 20. With
// no room to spare the offset is zero or less and the text comes back unchanged.
std::string Centred(std::string text) {
  int k = CentreOffset(kDialogWidth, text);
  if (k <= 0) return text;
  std::string blanks(BlankLine.view().substr(0, static_cast<size_t>(k)));
  return blanks + text + blanks;
}

// The subject, such as a file name, follows the title after one blank. "Cannot locate file:" has
// 19 characters, so a subject of 55 gives exactly 75 and is shown whole; one character more and
// the end is replaced by dots. Entries without withSubject ignore the subject here, though
// MessageDialog still records it.
std::string DialogTitle(const DialogEntry& entry, std::string_view subject) {
  std::string title = GetMessage(entry.title).str();
  if (entry.withSubject) {
    title += ' ';
    title += subject.substr(0, kSubjectChars);
    if (title.size() > kTitleChars) title = title.substr(0, kTitleChars - 1) + "...";
  }
  return title;
}

void WriteAt(int column, int row, std::string_view text) {
  platform::GotoXY(column, row);
  platform::WriteText(text);
}

// Reads keys until one counts as an answer and ignores the others. A write fault takes the first
// value read: ESC quits, anything else retries. Otherwise ENTER counts only with the retry prompt,
// and Y or N in either case only for FileExists. ESC quits every dialog, the yes/no one included,
// so callers asking about overwriting must expect three answers.
int16_t AwaitAnswer(int code, const DialogEntry& entry) {
  for (;;) {
    uint8_t key = platform::ReadKey();  // an extended key's two values come one at a time
    if (code == platform::kWriteFault) return key == platform::kKeyEsc ? AnswerQuit : AnswerRetry;
    if (key == platform::kKeyEnter && entry.prompt == kPromptRetry) return AnswerRetry;
    if ((key == 'Y' || key == 'y') && code == base::FileExists) return AnswerYes;
    if ((key == 'N' || key == 'n') && code == base::FileExists) return AnswerNo;
    if (key == platform::kKeyEsc) return AnswerQuit;
  }
}

}  // namespace

// The number is checked before it is used as an index. The text ends at the first fill character;
// an entry of exactly 70 characters has none, find then gives npos, and substr returns the whole
// entry.
base::Text80 GetMessage(int n) {
  if (n < 0 || n >= kMessageCount) platform::RangeError(kMessageSite);
  const StoredEntry& entry = MessageTable[static_cast<size_t>(n)];
  std::string_view chars(entry.chars.data(), entry.length);
  return base::Text80(chars.substr(0, chars.find(kFill)));
}

namespace {

// How the trace shows a dialog and its answer: "dialog 2 answered retry".
std::string TraceAnswer(int code, int16_t answer) {
  // "closed" stands for a value other than the four answers; AwaitAnswer returns none.
  std::string_view word = answer == AnswerRetry ? "retry" : answer == AnswerQuit ? "quit"
                          : answer == AnswerYes ? "yes" : answer == AnswerNo ? "no" : "closed";
  return "dialog " + std::to_string(code) + " answered " + std::string(word);
}

}  // namespace

// Returns the user's answer once the window is closed again. Code 0 means no error: nothing is
// drawn, and the last dialog on record stays as it was. Codes outside 0..255 are reported as a
// range fault, while those inside without an entry get the unrecognised-error texts. requiredBytes
// is used for NotEnoughSpace only.
int16_t MessageDialog(int code, std::string_view subject, int32_t requiredBytes) {
  if (code < 0 || code > 255) platform::RangeError(kMessageSite);
  if (code == 0) return 0;
  const DialogEntry& entry = DialogFor(code);

  WindowRecord dialog;
  // The record is initialised first and then filled in; the title and footer have to be in place
  // before OpenWindow is called.
  InitWindow(dialog);
  dialog.X = kDialogX;
  dialog.Y = kDialogY;
  dialog.Width = kDialogWidth;
  dialog.Height = kDialogHeight;
  dialog.Colour = colour::LightGrey;
  dialog.Framed = true;
  dialog.FrameColour = colour::Red;
  dialog.Shadow = false;
  dialog.Title = Centred(DialogTitle(entry, subject));
  dialog.Footer = Centred(GetMessage(entry.prompt).str());
  OpenWindow(dialog);

  SetColours(colour::Black, colour::LightGrey);
  // Column 74 of row 22, the last row inside the frame. A code has at most three digits, so it
  // ends by column 76, one short of the inner edge.
  WriteAt(kDialogX + kDialogWidth - 4, kDialogY + kDialogHeight - 1, std::to_string(code));
  // The lines go on rows 19 to 21 from column 6. A full entry of 70 characters ends at column 75,
  // still inside the frame.
  for (int line = 1; line <= 3; ++line) WriteAt(kDialogX + 3, kDialogY + line, GetMessage(entry.title + line));
  if (code == base::NotEnoughSpace) {
    // "the number of bytes shown in the upper right", on the top frame row
    SetColours(colour::White, colour::Red);
    // Written after OpenWindow so that it lies over the frame, and in the frame's red. From column
    // 68, ten digits, as in 2147483647, end at column 77, just before the corner.
    WriteAt(kDialogX + 65, kDialogY - 1, std::to_string(requiredBytes));
  }

  int16_t answer = AwaitAnswer(code, entry);
  CloseWindow(dialog);
  if (platform::TraceEnabled()) platform::TraceAppend(TraceAnswer(code, answer));
  // Recorded only after the answer is in, so LastDialog does not report a dialog still on the
  // screen. The subject is copied because the view belongs to the caller.
  gLastDialog = {code, std::string(subject.substr(0, kDialogSubjectChars)), answer};
  gHasLastDialog = true;
  return answer;
}

// Null until a dialog has been answered, and again after ForgetLastDialog. The pointer leads to
// the one shared record, so the next dialog overwrites what it shows; copy the record to keep it.
const AnsweredDialog* LastDialog() { return gHasLastDialog ? &gLastDialog : nullptr; }

void ForgetLastDialog() { gHasLastDialog = false; }

}  // namespace console
