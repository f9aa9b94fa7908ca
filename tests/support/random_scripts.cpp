// Random valid scripts in the script language, written independently of
// mkinst's own tables so that they test the compiler against the language
// as documented.
#include <array>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"

namespace testing_support {
namespace {

constexpr std::array<const char*, 16> kColours = {
    "black", "blue", "green", "cyan", "red", "magenta", "brown", "lightgrey",
    "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta", "yellow", "white"};

// An empty `name` keeps the argument positional; otherwise Emit() may write it as name=value.
struct Arg {
  std::string name;
  std::string value;
  bool isText = false;
};

// Grows the script in out_ one instruction or block at a time while entries_, params_ and lines_
// keep a running estimate of the image space it will take. Emit() adds to the counts without
// checking them, so each block method tests Fits() for its worst case first and writes nothing if
// that fails, and Run() tests it for single instructions. Code that writes to out_ directly, as
// for block openers and ends, must count its own entries.
class ScriptGenerator {
 public:
  explicit ScriptGenerator(std::mt19937& random) : random_(random) {
    // The names exist before the first instruction is written, so Label() can pick one that is
    // defined only later.
    int labelCount = Int(1, 8);
    for (int i = 0; i < labelCount; ++i) labels_.push_back("label_" + std::to_string(i));
  }
  std::string Run();

 private:
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }

  std::string Colour() { return Chance(50) ? kColours[static_cast<size_t>(Int(0, 15))] : std::to_string(Int(0, 127)); }
  std::string Signed() { return std::to_string(Int(0, 127)); }
  std::string Byte() { return std::to_string(Int(0, 255)); }
  std::string Key();
  std::string Label() { return labels_[static_cast<size_t>(Int(0, static_cast<int>(labels_.size()) - 1))]; }
  std::string Text();
  std::string EncodedText(const std::string& bytes);

  // Allows for one more instruction; blocks of several entries also test their own number against
  // kEntryBudget. A repeated text counts as a new line each time, so the estimate does not rely on
  // sharing.
  bool Fits(int params, int texts) const {
    return entries_ + 1 <= kEntryBudget && params_ + params <= 960 && lines_ + texts <= 200;
  }
  void Emit(const std::string& mnemonic, std::vector<Arg> args, int paramBytes, int texts);
  void MaybeLabel();
  void Simple();
  void EditBlock();
  void BatchBlock();
  void Menu();
  void WriteFile();

  static constexpr int kEntryBudget = 225;
  std::mt19937& random_;
  std::string out_;
  std::vector<std::string> labels_;
  // Labels below this index already stand in the script; MaybeLabel() and the end of Run() define
  // the rest in order, each once.
  size_t nextLabel_ = 0;
  std::vector<std::string> reused_;
  int entries_ = 0, params_ = 0, lines_ = 0;
};

std::string ScriptGenerator::Key() {
  switch (Int(0, 4)) {
    case 0: return Chance(50) ? "ENTER" : "esc";
    case 1: return std::string(1, static_cast<char>('A' + Int(0, 25)));
    // The quotes make this a digit key; a bare 7 is how Byte() writes the number 7.
    case 2: return std::string("'") + static_cast<char>('0' + Int(0, 9)) + "'";
    default: return Byte();
  }
}

// Turns raw bytes into a quoted literal. Letters, digits and a few signs stand for themselves, a
// quote is doubled, an opening brace is doubled or written {7B}, and the rest become two hex
// digits in braces: the bytes A, " and % give "A""{25}".
std::string ScriptGenerator::EncodedText(const std::string& bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == ' ' ||
                 b == '\\' || b == '$' || b == ':' || b == '.';
    if (plain) out.push_back(c);
    else if (b == '"') out += "\"\"";
    else if (b == '{') out += Chance(50) ? "{{" : "{7B}";
    else out += std::string("{") + kHex[b >> 4] + kHex[b & 15] + "}";
  }
  return out + "\"";
}

std::string ScriptGenerator::Text() {
  if (!reused_.empty() && Chance(25)) return reused_[static_cast<size_t>(Int(0, static_cast<int>(reused_.size()) - 1))];
  std::string bytes;
  // The length counts bytes before encoding, so a full 80-byte line can take up to 320 characters
  // plus its quotes in the script.
  int length = Chance(10) ? 80 : Int(0, 40);
  for (int i = 0; i < length; ++i) {
    int kind = Int(0, 9);
    bytes.push_back(static_cast<char>(kind < 6 ? Int(32, 126) : kind < 9 ? Int(128, 255) : Int(0, 31)));
  }
  // FEh pads a text line in the image, so a final one could not be told from the padding.
  if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) == 0xFE) bytes.back() = 'x';
  if (Chance(20)) bytes = "$USERVAR" + std::to_string(Int(1, 3)) + "\\X";
  std::string encoded = EncodedText(bytes);
  reused_.push_back(encoded);
  return encoded;
}

// Writes one instruction, naming some of its arguments and giving the rest
// in order.
void ScriptGenerator::Emit(const std::string& mnemonic, std::vector<Arg> args, int paramBytes, int texts) {
  // The two lists are merged at random but keep their own order, so a positional value belongs to
  // the next parameter not given by name. If only bg is named, fg 1, bg 2 and the text "x" may
  // come out as bg=2 1 "x".
  std::vector<std::string> positional, named;
  for (Arg& arg : args) {
    if (!arg.name.empty() && Chance(40)) named.push_back(arg.name + "=" + arg.value);
    else positional.push_back(arg.value);
  }
  std::string line = "  " + mnemonic;
  size_t p = 0, n = 0;
  while (p < positional.size() || n < named.size()) {
    bool takeNamed = n < named.size() && (p == positional.size() || Chance(50));
    line += " " + (takeNamed ? named[n++] : positional[p++]);
  }
  out_ += line + "\n";
  ++entries_;
  // Bytes in the image, not arguments: need_space has one argument but counts eight bytes, and a
  // call's target counts two.
  params_ += paramBytes;
  lines_ += texts;
}

void ScriptGenerator::MaybeLabel() {
  if (nextLabel_ < labels_.size() && Chance(15)) out_ += labels_[nextLabel_++] + ":\n";
}

void ScriptGenerator::Simple() {
  auto T = [&](const std::string& name) { return Arg{name, Text(), true}; };
  switch (Int(0, 27)) {
    case 0: return Emit("desktop", {{"fg", Colour()}, {"bg", Colour()}, T("fill")}, 2, 1);
    case 1: return Emit("clear", {}, 0, 0);
    case 2: return Emit("run", {T("command")}, 0, 1);
    case 3: return Emit("pause", {{"seconds", Byte()}}, 1, 0);
    case 4: return Emit(Chance(50) ? "title" : "status", {{"fg", Colour()}, {"bg", Colour()}, T("text")}, 2, 1);
    case 5: return Emit("write", {{"column", Byte()}, {"row", Byte()}, {"fg", Colour()}, {"bg", Colour()}, T("text")}, 4, 1);
    case 6: {
      std::vector<Arg> keys = {{"key1", Key()}};
      for (int i = 2; i <= 4; ++i)
        if (Chance(60)) keys.push_back({"key" + std::to_string(i), Key()});
      std::vector<Arg> ordered;
      for (Arg& k : keys) ordered.push_back({"", k.value});  // leaving some out works only at the end
      return Emit("wait_key", ordered, 4, 0);
    }
    case 7: return Emit("open_log", {T("file")}, 0, 1);
    case 8: return Emit("need_space", {{"bytes", std::to_string(Int(0, 99'999'999))}}, 8, 0);
    case 9: return Emit("check_space", {T("path")}, 0, 1);
    case 10: return Emit("call", {{"target", Label()}}, 2, 0);
    case 11: return Emit("return", {}, 0, 0);
    case 12: return Emit("if_key", {{"key", Key()}, {"target", Label()}}, 3, 0);
    case 13: return Emit("back_to_desktop", {}, 0, 0);
    case 14: return Emit("chdir", {T("path")}, 0, 1);
    case 15: return Emit("need_dos", {{"major", Byte()}, {"minor", Byte()}}, 2, 0);
    case 16: return Emit(Chance(50) ? "cold_restart" : "warm_restart", {}, 0, 0);
    case 17: return Emit("view", {T("file")}, 0, 1);
    case 18: return Emit("beep", {{"pitch", Byte()}}, 1, 0);
    case 19: return Emit("boot_drive", {}, 0, 0);
    case 20:
      return Emit("window",
                  {{"column", Signed()}, {"row", Signed()}, {"width", Signed()}, {"height", Signed()},
                   {"body", Colour()}, {"frame", Colour()}, {"framed", Chance(50) ? "yes" : Byte()},
                   {"shadow", Chance(50) ? "no" : "1"}, T("title"), T("footer")},
                  8, 2);
    case 21: return Emit("close_window", {}, 0, 0);
    case 22:
      return Emit("input", {{"column", Signed()}, {"row", Signed()}, {"width", Signed()}, {"fg", Colour()},
                            {"bg", Colour()}, T("initial")},
                  5, 1);
    case 23: return Emit("set_var" + std::to_string(Int(1, 3)), {T("value")}, 0, 1);
    case 24: return Emit("shell", {T("command")}, 0, 1);
    case 25: return Emit(Chance(50) ? "viewer_colours" : "prompt_colours", {{"fg", Colour()}, {"bg", Colour()}}, 2, 0);
    case 26: return Emit("end", {}, 0, 0);
    default: return Emit("write", {{"", "1"}, {"", "2"}, {"", "white"}, {"", "blue"}, {"", Text(), true}}, 4, 1);
  }
}

void ScriptGenerator::EditBlock() {
  // Worst case: opener, file, ten items and end make 13 entries and 11 texts, just inside the 14
  // and 12 asked for.
  if (!Fits(0, 12) || entries_ + 14 > kEntryBudget) return;
  out_ += "  edit_startup\n";
  ++entries_;
  Emit("file", {{"file", Text(), true}}, 0, 1);
  const char* items[] = {"add_first", "disable", "add_last", "backup", "prefix", "add_path"};
  int counts[3] = {0, 0, 0};
  for (int n = Int(0, 10); n > 0; --n) {
    int which = Int(0, 5);
    if (which < 3 && counts[which]++ == 4) continue;
    Emit(items[which], {{"", Text(), true}}, 0, 1);
  }
  out_ += "  end_edit\n";
  ++entries_;
}

void ScriptGenerator::BatchBlock() {
  // Six status_field items would need 24 bytes, six of the other items six texts; with opener and
  // end the block has at most 8 entries.
  if (!Fits(24, 6) || entries_ + 8 > kEntryBudget) return;
  out_ += "  batch\n";
  ++entries_;
  for (int n = Int(0, 6); n > 0; --n) {
    switch (Int(0, 4)) {
      case 0: Emit("volume", {{"label", Text(), true}}, 0, 1); break;
      case 1: Emit("directory", {{"dir", Text(), true}}, 0, 1); break;
      case 2: Emit("status_field", {{"column", Signed()}, {"row", Signed()}, {"fg", Colour()}, {"bg", Colour()}}, 4, 0); break;
      case 3: Emit("copy", {{"source", Text(), true}}, 0, 1); break;
      default: Emit("extract", {{"archive", Text(), true}}, 0, 1); break;
    }
  }
  out_ += "  end_batch\n";
  ++entries_;
}

void ScriptGenerator::Menu() {
  int items = Int(1, 10);
  // The menu takes 11 bytes and each item two bytes and two texts, so ten items need 31 bytes, 20
  // texts and 12 entries.
  if (!Fits(11 + 2 * items, 2 * items) || entries_ + items + 2 > kEntryBudget) return;
  const std::string layout = Chance(50) ? (Chance(50) ? "row" : "column") : Signed();
  // column, row, width, height, gap; the buttons must stay at 127 or less.
  int place[5] = {Int(0, 127), Int(0, 127), Int(0, 127), Int(0, 127), Int(0, 127)};
  // A drawn number 1 is fitted like the word column; other layouts are fitted by column, width and
  // gap.
  FitButtons(place, items, layout == "column" || layout == "1");
  Emit("menu",
       {{"column", std::to_string(place[0])}, {"row", std::to_string(place[1])}, {"width", std::to_string(place[2])},
        {"height", std::to_string(place[3])}, {"hitext", Colour()}, {"hibutton", Colour()}, {"text", Colour()},
        {"button", Colour()}, {"gap", std::to_string(place[4])}, {"layout", layout},
        {"hiframe", Chance(30) ? "none" : Chance(50) ? Colour() : Byte()}},
       11, 0);
  for (int i = 0; i < items; ++i) {
    std::vector<Arg> args = {{"label", Text(), true}, {"value", Text(), true}};
    // An item's two target bytes are counted below even when the target is left out or is none.
    if (Chance(60)) args.push_back({"target", Chance(80) ? Label() : "none"});
    Emit("item", args, 2, 2);
  }
  out_ += "  end_menu\n";
  ++entries_;
}

// The whole block counts as one instruction: each line adds a text but no entry. The count is
// written only half the time, and then matches the lines that follow.
void ScriptGenerator::WriteFile() {
  int count = Int(0, 5);
  if (!Fits(1, 1 + count)) return;
  std::string line = "  write_file " + Text();
  if (Chance(50)) line += " lines=" + std::to_string(count);
  out_ += line + "\n";
  for (int i = 0; i < count; ++i) out_ += "    line " + Text() + "\n";
  out_ += "  end_write\n";
  ++entries_;
  params_ += 1;
  lines_ += 1 + count;
}

std::string ScriptGenerator::Run() {
  out_ = "# generated\n";
  int wanted = Int(1, kEntryBudget);
  // Fits(11, 2) covers whatever Simple() draws, at most 8 bytes and two texts. A block too large
  // for the room left adds nothing, and the loop just draws again.
  while (entries_ < wanted && Fits(11, 2)) {
    // Labels are placed only here, between instructions, so one never lands inside a block.
    MaybeLabel();
    switch (Int(0, 14)) {
      case 0: EditBlock(); break;
      case 1: BatchBlock(); break;
      case 2: Menu(); break;
      case 3: WriteFile(); break;
      default: Simple(); break;
    }
  }
  // Instructions may refer to labels not yet placed, so the leftovers are defined after the last
  // instruction.
  for (; nextLabel_ < labels_.size(); ++nextLabel_) out_ += labels_[nextLabel_] + ":\n";
  return out_;
}

}  // namespace

std::string RandomValidScript(std::mt19937& random) { return ScriptGenerator(random).Run(); }

}  // namespace testing_support
