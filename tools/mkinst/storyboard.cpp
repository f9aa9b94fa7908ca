// The storyboard of a run (see storyboard.h).
#include "tools/mkinst/storyboard.h"

#include <cstdio>
#include <fstream>

#include "format/opcodes.h"

namespace mkinst {
namespace {

// The index shows the screens smaller than their own pages (8 x 16), two
// or three to a row of a wide window.
constexpr screen_page::Cell kIndexCell{6, 12};

constexpr std::string_view kIndexCss =
    "body{margin:16px;background:#202020;color:#dddddd;font-family:'DejaVu Sans',sans-serif}"
    "h1{font-size:20px;margin:0 0 4px 0}p.run{font-size:14px;margin:0 0 16px 0}"
    "ol.board{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:20px 16px}"
    "li.wait{width:480px}p.caption{font-size:13px;margin:0 0 4px 0;white-space:nowrap;overflow:hidden}"
    "a{color:#9fc6ff}code,kbd{font-family:'DejaVu Sans Mono',monospace;color:#ffff55}"
    "kbd{border:1px solid #777;border-radius:3px;padding:0 3px}";

// The lines behind the cursor line: "at banner" or "at N", then "key KEY"
// or "ended S".
std::string ReadPlace(std::istream& in, KeyWait& wait) {
  // Continues on the stream where ParseDump stopped, so the order of these reads is the order of
  // lines in the dump. The first line is read and dropped.
  std::string line;
  std::getline(in, line);  // slept
  if (!std::getline(in, line) || line.rfind("at ", 0) != 0) return "no line \"at\" behind the screen";
  const std::string at = line.substr(3);
  if (at != "banner") {
    // At most four characters, all digits: std::stoi can then neither throw nor give a negative
    // number, which would read as the banner.
    if (at.empty() || at.size() > 4 || at.find_first_not_of("0123456789") != std::string::npos)
      return "\"" + line + "\" names no instruction offset";
    // For "banner" this is skipped and the offset keeps its initial -1.
    wait.offset = std::stoi(at);
  }
  if (!std::getline(in, line)) return "no line \"key\" or \"ended\" behind \"at\"";
  if (line.rfind("key ", 0) == 0) wait.key = line.substr(4);
  else if (line.rfind("ended ", 0) == 0) wait.endStatus = line.substr(6);
  else return "\"" + line + "\" is neither \"key KEY\" nor \"ended STATUS\"";
  return {};
}

// An empty endStatus is what marks a wait that went on with a key; ReadPlace fills in one of the
// two. Strings taken from the dump are escaped before they go into the page.
std::string Caption(const KeyWait& wait, size_t index, const format::image::Bytes& image) {
  const std::string name = WaitName(index);
  std::string text = "<a href=\"" + name + ".html\">" + std::to_string(index + 1) + "</a> &middot; ";
  text += wait.offset < 0 ? std::string("the banner")
                          : "at <code>" + screen_page::Escaped(InstructionAt(image, wait.offset)) + "</code>";
  if (wait.endStatus.empty()) text += " &middot; key <kbd>" + screen_page::Escaped(wait.key) + "</kbd>";
  else text += " &middot; the run ended here (status " + screen_page::Escaped(wait.endStatus) + ")";
  return "<p class=\"caption\">" + text + "</p>";
}

}  // namespace

std::string WaitName(size_t index) {
  // Four digits are a minimum, not a limit: index 9999 gives "10000". The buffer has room for the
  // 20 digits of the largest 64-bit size_t and the terminator.
  char name[24];
  std::snprintf(name, sizeof name, "%04zu", index + 1);
  return name;
}

// Drops what `waits` held before. On an error it keeps the screens read ahead of the bad file.
std::string ReadKeyWaits(const std::string& directory, std::vector<KeyWait>& waits) {
  waits.clear();
  for (size_t index = 0;; ++index) {
    const std::string path = directory + "/" + WaitName(index) + ".dump";
    std::ifstream in(path, std::ios::binary);
    // The first number that cannot be opened ends the series successfully, so a directory without
    // 0001.dump gives no waits and no error.
    if (!in) return {};
    KeyWait wait;
    std::string error;
    // The order matters: ReadPlace runs only when ParseDump has succeeded, as it reads on from the
    // same stream, and its result lands in `error` so that both failures share one message.
    if (!screen_page::ParseDump(in, wait.screen, error) || !(error = ReadPlace(in, wait)).empty())
      return path + ": " + error;
    waits.push_back(std::move(wait));
  }
}

std::string InstructionAt(const format::image::Bytes& image, int offset) {
  if (offset < 0) return "the banner";
  // An offset beyond the last instruction is given as a bare number, which keeps the read below
  // inside the instruction table.
  if (offset > format::image::kLastInstructionOffset) return std::to_string(offset);
  const uint8_t opcode = image[format::image::kInstructionOffset + static_cast<size_t>(offset)];
  const std::string_view word = format::ScriptWord(opcode);
  // An opcode without a script word shows its value in decimal, as in "120 .raw 7".
  return std::to_string(offset) + " " + (word.empty() ? ".raw " + std::to_string(opcode) : std::string(word));
}

std::string IndexPage(const std::vector<KeyWait>& waits, const format::image::Bytes& image, const std::string& title,
                      const std::string& ending) {
  std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Storyboard: " +
                    screen_page::Escaped(title) + "</title>\n<style>";
  out += kIndexCss;
  out += screen_page::ScreenCss(kIndexCell);
  out += "</style></head>\n<body>\n<h1>Storyboard: " + screen_page::Escaped(title) + "</h1>\n";
  out += "<p class=\"run\">" + std::to_string(waits.size()) + (waits.size() == 1 ? " key wait" : " key waits") +
         " in the order of the run; " + screen_page::Escaped(ending) + "</p>\n<ol class=\"board\">\n";
  for (size_t index = 0; index < waits.size(); ++index) {
    // Anchors count from 1 without padding while the page names are padded: the first wait is
    // "wait1" and links to 0001.html.
    out += "<li class=\"wait\" id=\"wait" + std::to_string(index + 1) + "\">" + Caption(waits[index], index, image);
    out += "<a href=\"" + WaitName(index) + ".html\">" + screen_page::ScreenDiv(waits[index].screen, kIndexCell) +
           "</a></li>\n";
  }
  return out + "</ol>\n</body></html>\n";
}

}  // namespace mkinst
