/*
 * Turns entries read from an image back into script text, adding what the instructions alone would
 * not reproduce. A Writer runs once: header, entries in table order, then raw pool contents. As it
 * writes each instruction it also places that instruction's data in a simulated image through
 * PoolLayout, and so knows where the compiler would put it and notes only departures. What still
 * differs between the simulated and the real pools afterwards becomes .params and .line, so that
 * step has to come last.
 */
#include "tools/mkinst/source_writer.h"

#include <set>

#include "format/opcodes.h"
#include "tools/mkinst/assembler.h"
#include "tools/mkinst/pool_layout.h"
#include "tools/mkinst/text_literal.h"

namespace mkinst {
namespace {

constexpr size_t kNamedFrom = 5;  // instructions with this many parameters or more name them
constexpr size_t kBytesPerParamsLine = 16;

std::string Hex(uint8_t b) {
  constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[b >> 4] + kHex[b & 15];
}

// Jump parameters hold a byte offset into the instruction table and are written as its label, 120
// as L120; a negative one means no target and is written as "none".
std::string ParamText(const format::OpcodeInfo& info, size_t i, const ParamValue& value) {
  format::ParamKind kind = info.params[i].kind;
  if (kind == format::ParamKind::Target || kind == format::ParamKind::ItemTarget)
    return value.value < 0 ? std::string("none") : LabelName(value.value);
  return FormatParam(kind, value.value);
}

// The opcode must have a row, since the lookup is used unchecked; raw entries therefore never come
// here.
std::string Arguments(const Entry& entry) {
  const format::OpcodeInfo& info = *format::FindOpcodeInfo(entry.opcode);
  std::string out;
  size_t params = info.paramCount;
  // A write_file's parameters are not written out, and only its first text goes on this line;
  // EntryLines writes the others as a block.
  if (entry.opcode == format::op::WriteFile) params = 0;
  // Trailing zero parameters are dropped, but the first one stays even when it is 0.
  if (entry.opcode == format::op::KeyWait)
    while (params > 1 && entry.params[params - 1].value == 0) --params;
  // Goes by the row's full count, so dropping trailing zeros does not switch an instruction from
  // named to unnamed parameters.
  bool named = info.paramCount >= kNamedFrom;
  for (size_t i = 0; i < params; ++i) {
    if (entry.opcode == format::op::MenuItem) {
      if (entry.params[i].value >= 0) out += " target=" + ParamText(info, i, entry.params[i]);
      continue;
    }
    out += " ";
    if (named) out += std::string(info.params[i].name) + "=";
    out += ParamText(info, i, entry.params[i]);
  }
  // Empty texts at the end are left out down to the required number; an empty text before a
  // non-empty one stays, as it holds the position.
  size_t texts = entry.opcode == format::op::WriteFile ? 1 : entry.texts.size();
  while (texts > info.requiredTexts && entry.texts[texts - 1].empty()) --texts;
  std::string textPart;
  for (size_t i = 0; i < texts; ++i) textPart += " " + EncodeLiteral(entry.texts[i]);
  // An item reads best as its label and value first, then its target.
  return entry.opcode == format::op::MenuItem ? textPart + out : out + textPart;
}

// layout_ refers to this object's own simulated_, so a Writer must not be copied: the copy's
// layout would still write into the first one's image.
class Writer {
 public:
  Writer(const format::image::Bytes& image, const std::vector<ReadEntry>& entries)
      : image_(image), entries_(entries), simulated_(format::image::BlankImage()), layout_(simulated_) {}
  WrittenSource Run(std::string_view origin);

 private:
  // `text` must hold no newline, or line_ and with it the keys of entryOfLine would run out of
  // step with the source.
  void Line(const std::string& text) {
    source_.text += text + "\n";
    ++line_;
  }
  void Header();
  void EntryLines(size_t index);
  std::string Placements(const ReadEntry& e);
  void Overlays();

  const format::image::Bytes& image_;
  const std::vector<ReadEntry>& entries_;
  format::image::Bytes simulated_;
  PoolLayout layout_;
  WrittenSource source_;
  int line_ = 0;
  int indent_ = 0;
};

void Writer::Header() {
  format::image::Bytes blank = format::image::BlankImage();
  bool same = true;
  for (size_t i = 0; i < format::image::kHeaderBytes; ++i) same = same && image_[i] == blank[i];
  if (same) return;
  std::string text(format::image::kHeaderChars, ' ');
  // Header characters are stored with a fixed amount added; the cast to uint8_t makes the
  // subtraction wrap within a byte.
  for (size_t i = 0; i < format::image::kHeaderChars; ++i)
    text[i] = static_cast<char>(static_cast<uint8_t>(image_[1 + i] - format::image::kHeaderOffsetAmount));
  std::string line = ".header " + EncodeLiteral(text);
  if (image_[0] != format::image::kHeaderChars) line += " length=" + std::to_string(image_[0]);
  Line(line);
  Line("");
}

// Call once per instruction, in table order. The defaults are asked for before the data is placed,
// because placing it changes the answer for the next one. If the first instruction puts four bytes
// at 0, the second is expected at 4, and an operand of 10 there is written as @param=10.
std::string Writer::Placements(const ReadEntry& e) {
  std::vector<uint8_t> params = EncodeParams(e.entry, e.targets);
  std::string out;
  if (e.operand != layout_.DefaultParamOffset(params.size())) out += " @param=" + std::to_string(e.operand);
  if (e.textIndex != layout_.DefaultTextLine(e.entry.texts)) out += " @text=" + std::to_string(e.textIndex);
  layout_.PlaceParams(e.operand, params);
  layout_.PlaceTexts(e.textIndex, e.entry.texts);
  return out;
}

void Writer::EntryLines(size_t index) {
  const ReadEntry& e = entries_[index];
  if (e.entry.kind == EntryKind::Raw) {
    // The reason goes out before the line number is taken, so that the map points at the .raw line
    // and not at the remark.
    if (!e.rawReason.empty()) Line(std::string(static_cast<size_t>(indent_) * 2, ' ') + "# " + e.rawReason);
    source_.entryOfLine[line_ + 1] = static_cast<int>(index);
    Line(std::string(static_cast<size_t>(indent_) * 2, ' ') + ".raw " + Hex(e.bytes[0]) + " " + Hex(e.bytes[1]) + " " +
         Hex(e.bytes[2]) + " " + Hex(e.bytes[3]));
    return;
  }
  const format::OpcodeInfo& info = *format::FindOpcodeInfo(e.entry.opcode);
  // A closing instruction stands at the depth of the one that opened the block, so the step back
  // comes before its line. The test on indent_ covers an image that closes more blocks than it
  // opens.
  if (info.role == format::BlockRole::Closes && indent_ > 0) --indent_;
  std::string pad(static_cast<size_t>(indent_) * 2, ' ');
  source_.entryOfLine[line_ + 1] = static_cast<int>(index);
  Line(pad + std::string(format::ScriptWord(e.entry.opcode)) + Arguments(e.entry) + Placements(e));
  if (e.entry.opcode == format::op::WriteFile) {
    for (size_t i = 1; i < e.entry.texts.size(); ++i) Line(pad + "  line " + EncodeLiteral(e.entry.texts[i]));
    Line(pad + "end_write");
  }
  if (info.role == format::BlockRole::Opens) ++indent_;
}

void Writer::Overlays() {
  bool first = true;
  auto separate = [&] {
    if (first) Line("");
    first = false;
  };
  // Each .params line covers one unbroken run of differing bytes, at most 16: if bytes 40 to 59
  // differ, the result is one line at 40 with 16 bytes and one at 56 with 4.
  for (size_t at = 0; at < format::image::kParamBytes;) {
    if (simulated_[format::image::kParamOffset + at] == image_[format::image::kParamOffset + at]) {
      ++at;
      continue;
    }
    std::string line = ".params " + std::to_string(at);
    size_t n = 0;
    while (at < format::image::kParamBytes && n < kBytesPerParamsLine &&
           simulated_[format::image::kParamOffset + at] != image_[format::image::kParamOffset + at]) {
      line += " " + Hex(image_[format::image::kParamOffset + at]);
      ++at, ++n;
    }
    separate();
    Line(line);
  }
  for (int line = 0; line < static_cast<int>(format::image::kTextLines); ++line) {
    size_t at = format::image::kTextOffset + static_cast<size_t>(line) * format::image::kTextLineBytes;
    bool same = true;
    // The whole stored line is compared, its length byte included, so a line with the right text
    // but another length is also written.
    for (size_t i = 0; i < format::image::kTextLineBytes; ++i) same = same && simulated_[at + i] == image_[at + i];
    if (same) continue;
    std::string text = ".line " + std::to_string(line) + " " + EncodeLiteral(LineText(image_, line));
    if (!PlainLine(image_, line)) text += " length=" + std::to_string(image_[at]);
    separate();
    Line(text);
  }
}

WrittenSource Writer::Run(std::string_view origin) {
  Line("# Script source dumped by mkinst from " + std::string(origin) + ".");
  Line("# mkinst compile turns it back into the same image, byte for byte.");
  Line("");
  Header();
  // Targets are gathered before any entry is written, because a jump may lead backwards to a line
  // that would already be out.
  std::set<int32_t> labels;
  for (const ReadEntry& e : entries_)
    for (int32_t target : e.targets)
      if (target >= 0) labels.insert(target);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (labels.count(static_cast<int32_t>(i * 4))) Line(LabelName(static_cast<int32_t>(i * 4)) + ":");
    EntryLines(i);
  }
  // A jump may also lead just behind the last entry: with 30 entries that is offset 120, which the
  // loop above does not reach.
  if (labels.count(static_cast<int32_t>(entries_.size() * 4))) Line(LabelName(static_cast<int32_t>(entries_.size() * 4)) + ":");
  Overlays();
  return source_;
}

}  // namespace

std::string LabelName(int32_t offset) { return "L" + std::to_string(offset); }

WrittenSource WriteSource(const format::image::Bytes& image, const std::vector<ReadEntry>& entries, std::string_view origin) {
  return Writer(image, entries).Run(origin);
}

}  // namespace mkinst
