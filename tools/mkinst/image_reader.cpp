/*
 * Turns the four-byte instruction entries of an image back into program entries. ReadEntries finds
 * the end of the used table and passes each entry to ReadInstruction, which looks up the opcode
 * and then reads its parameters and texts from their pools. The helpers return a reason instead of
 * failing the whole read: a non-empty one sends the entry to MakeRaw, which drops the half-read
 * values and keeps the stored bytes.
 */
#include "tools/mkinst/image_reader.h"

#include "format/opcodes.h"
#include "tools/mkinst/vocabulary.h"

namespace mkinst {
namespace {

constexpr int kParamBytes = static_cast<int>(format::image::kParamBytes);
constexpr int kTextLines = static_cast<int>(format::image::kTextLines);

uint8_t ParamByte(const format::image::Bytes& image, int offset) {
  return image[format::image::kParamOffset + static_cast<size_t>(offset)];
}

// A target pair as the compiler writes it: an instruction offset in the
// table, in base 250 with a low digit below 250.
bool TargetPair(uint8_t high, uint8_t low, int32_t& offset) {
  // A low digit of 250 or more would give one offset two spellings: 1,250 and 2,0 are both 500,
  // and the stored bytes could not be told from the number. As an example that passes, 2,4 is 504,
  // a multiple of the 4-byte entry size.
  if (low >= 250) return false;
  offset = high * 250 + low;
  return offset % 4 == 0 && offset <= format::image::kLastInstructionOffset;
}

// Reads the parameters at `operand`; an empty result means success.
std::string ReadParams(const format::image::Bytes& image, const format::OpcodeInfo& info, int operand, ReadEntry& e) {
  // Reads without a bounds check of its own: ReadInstruction has already made sure that the
  // parameter bytes fit in the pool.
  int at = operand;
  for (size_t i = 0; i < info.paramCount; ++i) {
    format::ParamKind kind = info.params[i].kind;
    ParamValue value;
    if (kind == format::ParamKind::Target || kind == format::ParamKind::ItemTarget) {
      uint8_t high = ParamByte(image, at), low = ParamByte(image, at + 1);
      at += 2;
      int32_t offset = 0;
      // FF FF stands for no target and must be tested first, since TargetPair refuses a low byte
      // of 255.
      if (kind == format::ParamKind::ItemTarget && high == 0xFF && low == 0xFF) {
        offset = kNoTarget;
      } else if (!TargetPair(high, low, offset)) {
        return std::string(info.params[i].name) + " is not an instruction offset";
      }
      e.targets.push_back(offset);
      value.value = offset;
    } else if (kind == format::ParamKind::Digits8) {
      int32_t number = 0;
      // The digits are stored lowest first, so reading runs backwards from the eighth: 5 2 1 0 0 0
      // 0 0 gives 125. Eight digits reach 99,999,999 at most, which fits an int32_t.
      for (int digit = 7; digit >= 0; --digit) {
        uint8_t d = ParamByte(image, at + digit);
        if (d > 9) return "a digit of the byte count is above 9";
        number = number * 10 + d;
      }
      at += 8;
      value.value = number;
    } else {
      value.value = ParamByte(image, at++);
      if (!Representable(kind, value.value)) return std::string(info.params[i].name) + " is above 127";
    }
    e.entry.params.push_back(value);
  }
  return {};
}

std::string ReadTexts(const format::image::Bytes& image, int count, ReadEntry& e) {
  if (e.textIndex + count > kTextLines) return "its texts run past the last text line";
  for (int i = 0; i < count; ++i) {
    if (!PlainLine(image, e.textIndex + i)) return "a text line has a length byte other than 80";
    e.entry.texts.push_back(LineText(image, e.textIndex + i));
  }
  return {};
}

// Fills e as an instruction; an empty result means it can be one.
std::string ReadInstruction(const format::image::Bytes& image, ReadEntry& e) {
  const format::OpcodeInfo* info = format::FindOpcodeInfo(e.bytes[0]);
  if (info == nullptr) return "not an opcode";
  if (e.bytes[2] >= 250) return "its operand is not a base-250 pair";
  e.operand = e.bytes[1] * 250 + e.bytes[2];
  e.textIndex = e.bytes[3];
  size_t paramBytes = format::ParamBytesOf(*info);
  if (paramBytes > 0 && e.operand + static_cast<int>(paramBytes) > kParamBytes)
    return "its parameters run past the parameter pool";
  if (std::string error = ReadParams(image, *info, e.operand, e); !error.empty()) return error;
  int texts = info->textCount;
  // WriteFile's first parameter counts further texts behind the fixed ones, so the parameters have
  // to be read before the texts.
  if (e.bytes[0] == format::op::WriteFile) texts += e.entry.params[0].value;
  return ReadTexts(image, texts, e);
}

}  // namespace

std::string LineText(const format::image::Bytes& image, int line) {
  // The 1 added at the end steps over the line's length byte. Fill characters at the end are cut
  // off, so a line of nothing but fill gives an empty string.
  size_t at = format::image::kTextOffset + static_cast<size_t>(line) * format::image::kTextLineBytes + 1;
  size_t length = format::image::kTextChars;
  while (length > 0 && image[at + length - 1] == format::image::kTextFill) --length;
  return std::string(reinterpret_cast<const char*>(image.data() + at), length);
}

bool PlainLine(const format::image::Bytes& image, int line) {
  return image[format::image::kTextOffset + static_cast<size_t>(line) * format::image::kTextLineBytes] == format::image::kTextChars;
}

void MakeRaw(ReadEntry& e, std::string reason) {
  // Parameters and texts may already have been added when the reading failed; a fresh Entry
  // removes them, and the targets go with them.
  e.entry = Entry{};
  e.entry.kind = EntryKind::Raw;
  e.entry.raw = e.bytes;
  e.targets.clear();
  e.rawReason = std::move(reason);
}

std::vector<ReadEntry> ReadEntries(const format::image::Bytes& image) {
  int used = 0;
  // Keeps the highest entry with a byte in use, so gaps count too: with only entries 0 and 5 in
  // use, six entries are returned. An unused entry in a gap comes out raw, because its FF low byte
  // cannot pass as a base-250 digit.
  for (int i = 0; i < static_cast<int>(format::image::kInstructionCount); ++i)
    for (int b = 0; b < 4; ++b)
      if (image[format::image::kInstructionOffset + static_cast<size_t>(i) * 4 + static_cast<size_t>(b)] != format::image::kUnusedInstruction)
        used = i + 1;
  std::vector<ReadEntry> entries(static_cast<size_t>(used));
  for (int i = 0; i < used; ++i) {
    ReadEntry& e = entries[static_cast<size_t>(i)];
    for (size_t b = 0; b < 4; ++b) e.bytes[b] = image[format::image::kInstructionOffset + static_cast<size_t>(i) * 4 + b];
    e.entry.opcode = e.bytes[0];
    if (std::string reason = ReadInstruction(image, e); !reason.empty()) MakeRaw(e, reason);
  }
  return entries;
}

}  // namespace mkinst
