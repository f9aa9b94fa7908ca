// The host options of the command line: one row per option (its name,
// whether it takes a value, what it does, its lines of --help), the parse
// that walks them, and the usage text made from the same rows. A new option
// is one row and its handler; the usage shows it in the row's place.
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "platform/dos/device.h"
#include "platform/dos/fault_points.h"
#include "platform/host.h"
#include "platform/host_input_file.h"
#include "platform/shell_words.h"

namespace platform {
namespace {

enum class OptionValue : uint8_t {
  kNone,        // --headless
  kRequired,    // --drive X=DIR or --drive=X=DIR; an empty value is refused
  kMayBeEmpty,  // --keys '': no keys to feed is a value of its own
};

// Applies one option's value to the options; returns an error message or
// empty. `action` becomes "help" or "version" for those two.
using OptionHandler = std::string (*)(const std::string& value, HostOptions& options, std::string& action);

// One row of kHostOptions. ParseHostOptions checks the value against its kind before it calls
// apply. The views do not own their text, so a row may only point at storage that lasts as long as
// the table: literals, or kFaultHelp.
struct HostOption {
  std::string_view name;
  OptionValue value;
  OptionHandler apply;
  std::string_view usage;  // left column of --help ("--drive X=DIR"); empty: no line of its own
  std::string_view help;   // its lines of --help, '\n' between them
};

int DriveIndex(std::string_view value, std::string& error, std::string_view option) {
  if (value.size() < 2 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
    error = std::string(option) + " wants X=VALUE with a drive letter X";
    return -1;
  }
  return base::UpperChar(value[0]) - 'A';
}

// Reads plain decimal digits, with no sign or blank, up to and including limit. On false, value
// may hold a part of the number and must not be used: "12x" leaves 12 in it.
bool ParseUnsigned(std::string_view text, uint64_t limit, uint64_t& value) {
  // Nineteen digits stay below 2^64, so the sum cannot wrap and the limit can be tested once at
  // the end. Leading zeros count as digits too.
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= limit;
}

// 1,048,576 bytes, the most that --keys-file and --answers read; a file of exactly that size still
// passes.
constexpr uintmax_t kKeysFileLimitBytes = 1 << 20;

std::string ApplyDrive(const std::string& value, HostOptions& o, std::string&) {
  std::string error;
  const int d = DriveIndex(value, error, "--drive");
  if (d < 0) return error;
  if (value.size() < 3) return "--drive " + value + ": no directory given";
  // Made absolute now, so that a later change of the working directory does not move the drive.
  // Normalising works on the text alone: /a/b/../c becomes /a/c even where b is a link.
  o.driveDirs[static_cast<size_t>(d)] = std::filesystem::absolute(value.substr(2)).lexically_normal().string();
  return {};
}

std::string ApplyCwd(const std::string& value, HostOptions& o, std::string&) {
  o.cwd = value;
  return {};
}

std::string ApplyLabel(const std::string& value, HostOptions& o, std::string&) {
  std::string error;
  const int d = DriveIndex(value, error, "--label");
  if (d < 0) return error;
  // DriveIndex has made sure of two characters, so the unsigned subtraction cannot wrap. C= gives
  // an empty label, which passes.
  if (value.size() - 2 > 11) return "--label " + value + ": a label has at most 11 characters";
  o.labels[static_cast<size_t>(d)] = value.substr(2);
  return {};
}

std::string ApplyFree(const std::string& value, HostOptions& o, std::string&) {
  std::string error;
  const int d = DriveIndex(value, error, "--free");
  uint64_t bytes = 0;
  if (d < 0) return error;
  // The limit, 1,844,674,407,370,955,161, fits the signed 64-bit field, so the cast below keeps
  // the number. An empty count fails in ParseUnsigned.
  if (!ParseUnsigned(value.substr(2), UINT64_MAX / 10, bytes)) return "--free " + value + ": not a byte count";
  o.freeBytes[static_cast<size_t>(d)] = static_cast<int64_t>(bytes);
  return {};
}

std::string ApplyDosVersion(const std::string& value, HostOptions& o, std::string&) {
  const size_t dot = value.find('.');
  uint64_t major = 0, minor = 0;
  if (dot == std::string::npos || !ParseUnsigned(value.substr(0, dot), 255, major) ||
      !ParseUnsigned(value.substr(dot + 1), 255, minor))
    return "--dos-version " + value + ": wants M.N, such as 6.22";
  o.dosMajor = static_cast<uint8_t>(major);
  o.dosMinor = static_cast<uint8_t>(minor);
  return {};
}

std::string ApplyVideoMode(const std::string& value, HostOptions& o, std::string&) {
  uint64_t mode = 0;
  if (!ParseUnsigned(value, 255, mode)) return "--video-mode " + value + ": wants 0..255";
  o.videoMode = static_cast<uint8_t>(mode);
  return {};
}

std::string ApplyDevice(const std::string& value, HostOptions& o, std::string&) {
  const size_t eq = value.find('=');
  const std::string device = base::UpperCase(value.substr(0, eq));
  // Without '=' the device is the whole value, and the test for npos must come before eq + 1 is
  // used. The name was put in upper case above, so lpt1=out.txt is stored under LPT1.
  if (eq == std::string::npos || eq + 1 >= value.size() || device.empty() || DeviceNameOf(device) != device)
    return "--device " + value + ": wants NAME=PATH with NAME one of LPT1 LPT2 LPT3 COM1 COM2";
  o.devices[device] = std::filesystem::absolute(value.substr(eq + 1)).string();
  return {};
}

std::string ApplyImage(const std::string& value, HostOptions& o, std::string&) {
  o.imagePath = value;
  return {};
}

std::string ApplyKeys(const std::string& value, HostOptions& o, std::string&) {
  return ParseKeyNotation(value, o.fedKeys);
}

std::string ApplyKeysFile(const std::string& value, HostOptions& o, std::string&) {
  std::string text;
  if (std::string failure = ReadHostFile(value, kKeysFileLimitBytes, text); !failure.empty())
    return "--keys-file " + value + ": " + failure;
  // Line ends go before the notation is parsed, so a file can be broken anywhere, even inside a
  // name: <En and ter> on two lines make <Enter>. The Enter key itself has to be written by name.
  std::erase(text, '\n');
  std::erase(text, '\r');
  return ParseKeyNotation(text, o.fedKeys);
}

// The rule is parsed into a local first, so a refused one never reaches answers. Order matters
// there: the first rule that matches at a key wait feeds its keys.
std::string ApplyAnswer(const std::string& value, HostOptions& o, std::string&) {
  AnswerRule rule;
  if (std::string error = ParseAnswerRule(value, "--answer", rule); !error.empty()) return error;
  o.answers.push_back(std::move(rule));
  return {};
}

std::string ApplyAnswers(const std::string& value, HostOptions& o, std::string&) {
  std::string text;
  if (std::string failure = ReadHostFile(value, kKeysFileLimitBytes, text); !failure.empty())
    return "--answers " + value + ": " + failure;
  if (std::string error = ParseAnswerRules(text, value, o.answers); !error.empty()) return "--answers " + error;
  return {};
}

std::string ApplyResult(const std::string& value, HostOptions& o, std::string&) {
  o.resultPath = value;
  return {};
}

std::string ApplyHeadless(const std::string&, HostOptions& o, std::string&) {
  o.headless = true;
  return {};
}

// 0 is stored as a limit, which differs from the empty optional of a command line without the
// option.
std::string ApplyMaxSteps(const std::string& value, HostOptions& o, std::string&) {
  uint64_t steps = 0;
  if (!ParseUnsigned(value, UINT64_MAX / 10, steps)) return "--max-steps " + value + ": not a number";
  o.maxSteps = steps;
  return {};
}

// Nothing is opened here. PrepareHost opens the file after the parse, so a command line with an
// unknown option leaves no new dump file behind. Given twice, the last path wins.
std::string ApplyDump(const std::string& value, HostOptions& o, std::string&) {
  o.dumpPath = value;
  return {};
}

std::string ApplyTrace(const std::string& value, HostOptions& o, std::string&) {
  o.tracePath = value;
  return {};
}

std::string ApplyRecord(const std::string& value, HostOptions& o, std::string&) {
  o.recordPath = value;
  return {};
}

std::string ApplyScreens(const std::string& value, HostOptions& o, std::string&) {
  o.screensPath = value;
  return {};
}

std::string ApplyQuitStatus(const std::string& value, HostOptions& o, std::string&) {
  uint64_t status = 0;
  if (!ParseUnsigned(value, 255, status)) return "--quit-status " + value + ": wants 0..255";
  o.quitStatus = static_cast<int>(status);
  return {};
}

// The specs take effect only when PrepareHost passes them to InjectFault, after StartDos.
std::string ApplyFault(const std::string& value, HostOptions& o, std::string&) {
  FaultSpec spec;
  if (std::string failure = ParseFaultOption(value, spec); !failure.empty()) return failure;
  o.faults.push_back(spec);
  return {};
}

std::string ApplyDosbox(const std::string& value, HostOptions& o, std::string&) {
  if (std::string error = SplitShellWords(value, o.dosboxCommand); !error.empty()) return "--dosbox " + value + ": " + error;
  return {};
}

// Only notes the wish; StartHost prints the text and exits. The parse goes on, so a later
// --version replaces it, and a later bad option still yields an error, which StartHost passes over
// because it looks at action first.
std::string ApplyHelp(const std::string&, HostOptions&, std::string& action) {
  action = "help";
  return {};
}

std::string ApplyVersion(const std::string&, HostOptions&, std::string& action) {
  action = "version";
  return {};
}

// The column where an option's help begins; a longer left column puts its
// help on the lines below.
constexpr size_t kHelpColumn = 23;
// The width of --help's lines, as of a terminal's.
constexpr size_t kHelpWidth = 80;

// A help text made at compile time, N characters long.
template <size_t N>
struct BuiltHelp {
  std::array<char, N> text{};
  size_t size = 0;
  // Stores what fits and counts everything, so size may exceed N. With N = 0, adding "abc" stores
  // nothing and leaves size at 3; that is how FaultHelp<0> measures the text.
  constexpr void Add(std::string_view piece) {
    for (char c : piece) {
      if (size < N) text[size] = c;
      ++size;
    }
  }
};

// The help of --fault, its list of calls made from the table that --fault
// reads them with (so that it names every call), wrapped to the help's width.
template <size_t N>
constexpr BuiltHelp<N> FaultHelp() {
  BuiltHelp<N> help;
  help.Add(
      "testing aid: from the N-th use of the DOS call CALL on, COUNT\n"
      "uses (default 1) fail with DOS status CODE (repeatable);\n"
      "write:N:101 is a short write (half stored). CALL is:");
  size_t column = kHelpWidth;  // a new line for the first name
  for (const FaultCallName& entry : kFaultCallNames) {
    // The 1 is the blank before the name. From column 70 a name of 9 characters ends at 80 and
    // stays; one of 10 would reach 81 and goes to a new line.
    if (column + 1 + entry.name.size() > kHelpWidth) {
      help.Add("\n");
      // AppendUsageLines puts 23 blanks after every line break, so the name starts at that column
      // although the text here holds none.
      column = kHelpColumn;
    } else {
      help.Add(" ");
      ++column;
    }
    help.Add(entry.name);
    column += entry.name.size();
  }
  return help;
}
// Measured first, then made at its length: no byte of it is spare.
constexpr size_t kFaultHelpSize = FaultHelp<0>().size;
// Has to outlive the table, because the --fault row keeps a view into it. The array has no closing
// zero byte, so the row passes its size along. The wrapping does not depend on N, which is why
// both passes agree on the length.
constexpr std::array<char, kFaultHelpSize> kFaultHelp = FaultHelp<kFaultHelpSize>().text;

// In the order --help lists them.
constexpr HostOption kHostOptions[] = {
    {"--drive", OptionValue::kRequired, ApplyDrive, "--drive X=DIR",
     "DOS drive X: is the host directory DIR (repeatable;\n"
     "default: C: is the current directory)"},
    {"--cwd", OptionValue::kRequired, ApplyCwd, "--cwd X:\\PATH", "current drive and directory at start"},
    {"--label", OptionValue::kRequired, ApplyLabel, "--label X=LABEL",
     "volume label of drive X: (up to 11 characters)"},
    {"--free", OptionValue::kRequired, ApplyFree, "--free X=BYTES", "free space that drive X: reports"},
    {"--dos-version", OptionValue::kRequired, ApplyDosVersion, "--dos-version M.N",
     "DOS version reported (default 6.22)"},
    {"--video-mode", OptionValue::kRequired, ApplyVideoMode, "--video-mode N",
     "BIOS video mode byte (7 = monochrome; default 3)"},
    {"--device", OptionValue::kRequired, ApplyDevice, "--device NAME=PATH",
     "where LPT1..LPT3, COM1, COM2 write (a host file, appended)"},
    {"--image", OptionValue::kRequired, ApplyImage, "--image FILE",
     "run this 18,140-byte script image instead of the embedded one"},
    {"--keys", OptionValue::kMayBeEmpty, ApplyKeys, "--keys TEXT",
     "keystrokes to feed first, e.g. 'C:\\GAME<Enter><Esc>' (repeatable)"},
    {"--keys-file", OptionValue::kRequired, ApplyKeysFile, "--keys-file FILE",
     "the same, read from a file (newlines ignored)"},
    {"--headless", OptionValue::kNone, ApplyHeadless, "--headless",
     "no terminal: the screen lives in memory, keys only from --keys\n"
     "(on when standard input or output is not a terminal)"},
    {"--max-steps", OptionValue::kRequired, ApplyMaxSteps, "--max-steps N", "end with status 4 after N instructions"},
    {"--dump", OptionValue::kRequired, ApplyDump, "--dump FILE",
     "write the final screen to FILE when the program ends (a regular\n"
     "file; checked, and made if need be, before anything runs)"},
    {"--trace", OptionValue::kRequired, ApplyTrace, "--trace FILE",
     "write one line per instruction run to FILE: offset, name,\n"
     "expanded texts, and what came of it (keys, jumps, files)"},
    {"--record", OptionValue::kRequired, ApplyRecord, "--record FILE",
     "write every key read to FILE in the --keys notation, so\n"
     "that --keys-file FILE replays the run"},
    {"--screens", OptionValue::kRequired, ApplyScreens, "--screens DIR",
     "write the screen of every key wait to DIR/0001.dump,\n"
     "0002.dump ...: the --dump lines up to slept, then the\n"
     "instruction's offset (at N) and the key read (key KEY),\n"
     "or the run's end at its last wait (ended STATUS)"},
    {"--quit-status", OptionValue::kRequired, ApplyQuitStatus, "--quit-status N",
     "exit status of a quit (a dialog's ESC, a failed check;\n"
     "default 0, as on DOS)"},
    {"--answer", OptionValue::kRequired, ApplyAnswer, "--answer PATTERN=KEYS",
     "an answer rule: at a key wait with no fed key left,\n"
     "the first rule whose PATTERN the screen shows (case\n"
     "aside) feeds its KEYS (repeatable, tried in order)"},
    {"--answers", OptionValue::kRequired, ApplyAnswers, "--answers FILE",
     "answer rules from FILE, one PATTERN=KEYS a line\n"
     "('#' comments, blank lines skipped)"},
    {"--result", OptionValue::kRequired, ApplyResult, "--result FILE",
     "write a summary of the run to FILE as JSON when it\n"
     "ends: status, end, screen, directories, files,\n"
     "removed, log"},
    {"--fault", OptionValue::kRequired, ApplyFault, "--fault CALL:N:CODE[:COUNT]",
     std::string_view(kFaultHelp.data(), kFaultHelp.size())},
    {"--dosbox", OptionValue::kRequired, ApplyDosbox, "--dosbox COMMAND",
     "run the DOS programs the script starts (.COM, .EXE, .BAT,\n"
     "the shell) in DOSBox, started as COMMAND (split as a shell\n"
     "splits words), every drive mounted; with no display it gets\n"
     "SDL's dummy video and audio"},
    {"--help", OptionValue::kNone, ApplyHelp, "--help, --version", "print this or the version and exit"},
    {"--version", OptionValue::kNone, ApplyVersion, "", ""},
};

// The match is exact, so abbreviations are not accepted, and of two rows with one name only the
// first would be reached.
const HostOption* FindOption(std::string_view name) {
  for (const HostOption& option : kHostOptions)
    if (option.name == name) return &option;
  return nullptr;
}

constexpr std::string_view kUsageHead =
    "Usage: INSTALL [host options] [--] [DOS parameters ...]\n"
    "Runs the installation script embedded in this program on an 80 x 25 text screen.\n"
    "\n"
    "Host options:\n";

// Written by hand, unlike the option lines. The statuses and the count of 10 are literal here, so
// a change to kDumpNotWritten, to SpinGuard::kLimit or to a key name must be made in this text as
// well.
constexpr std::string_view kUsageTail =
    "\n"
    "Key names: <Enter> <Esc> <Tab> <BS> <Up> <Down> <Left> <Right> <Home> <End> <Ins>\n"
    "<Del> <PgUp> <PgDn> <F1>..<F12> <C-c> <Clear> (empties a line input's field)\n"
    "<lt> <0xHH>.\n"
    "Exit status: 0 normal end or quit, 2 bad host options, 3 fed keys used up (headless),\n"
    "4 --max-steps reached, 5 warm restart asked, 6 cold restart asked, 201/202/203\n"
    "run-time errors, 255 Ctrl-C, 128+N a signal N from outside that ends a program\n"
    "(129 hang-up, 131 quit, 138 SIGUSR1, 143 termination ...), 7 the run ended but its\n"
    "--dump or --result could not be written. With --quit-status N a quit ends with N\n"
    "instead of 0. An answer rule that fires 10 times in a row on a screen its keys\n"
    "do not change ends the run with status 3.\n";


// Sets one row in two columns. "--drive X=DIR" takes 15 characters with its indent, so 8 blanks
// lead to column 23; "--answer PATTERN=KEYS" takes 23, which leaves no gap of 2, and gets its help
// on the next line.
void AppendUsageLines(const HostOption& option, std::string& text) {
  const std::string left = "  " + std::string(option.usage);
  text += left;
  if (left.size() + 2 > kHelpColumn) text += "\n" + std::string(kHelpColumn, ' ');
  else text += std::string(kHelpColumn - left.size(), ' ');
  for (char c : option.help) {
    text += c;
    if (c == '\n') text += std::string(kHelpColumn, ' ');
  }
  text += '\n';
}

}  // namespace

std::string HostUsage() {
  std::string text(kUsageHead);
  // Rows with an empty usage are skipped: --version is accepted by the parse but shown on the
  // --help row.
  for (const HostOption& option : kHostOptions)
    if (!option.usage.empty()) AppendUsageLines(option, text);
  text += kUsageTail;
  return text;
}

// Walks the arguments up to the first that does not begin with two dashes, or past a lone "--",
// and keeps the rest as DOS parameters. It does not reset options first, so the caller passes a
// fresh HostOptions, as PrepareHost does. On an error the options read so far stay applied.
std::string ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                             std::string& action) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.rfind("--", 0) != 0) break;  // the DOS command line starts here
    std::string name = arg, value;
    bool inlineValue = false;
    // Only the first '=' splits, so --drive=C=/games gives the name --drive and the value
    // C=/games.
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      // Tells --keys= (an empty value) from --keys, which takes the next argument.
      inlineValue = true;
    }
    const HostOption* known = FindOption(name);
    if (known == nullptr) return "unknown option " + name + " (see --help)";
    if (known->value == OptionValue::kNone && inlineValue) return name + " takes no value";
    if (known->value != OptionValue::kNone && !inlineValue) {
      if (i + 1 >= args.size()) return name + " wants a value (see --help)";
      // Takes the next argument whatever it looks like, even one that begins with dashes, and
      // steps i past it so that the loop does not read it as an option.
      value = args[++i];
    }
    // An empty value is most often a variable of the caller's that was
    // never set; taken, it would quietly mean something else (the embedded
    // image, no dump).
    if (known->value == OptionValue::kRequired && value.empty()) return name + " wants a value, not an empty one";
    if (std::string error = known->apply(value, options, action); !error.empty()) return error;
  }
  for (; i < args.size(); ++i) options.dosParams.push_back(args[i]);
  bool anyDrive = false;
  for (const std::string& dir : options.driveDirs) anyDrive = anyDrive || !dir.empty();
  // Index 2 is 'C' - 'A'. The default holds only when no drive at all was mapped: with just
  // --drive D=/x, C: stays unmapped.
  if (!anyDrive) options.driveDirs[2] = std::filesystem::current_path().string();
  return {};
}

}  // namespace platform
