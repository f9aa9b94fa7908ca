/*
 * Builds the image from a parsed program in one pass over its entries, writing straight into the
 * caller's bytes. For each instruction, Targets turns labels into table offsets, EncodeParams
 * makes the parameter bytes, PoolLayout places those and the texts, and WriteEntry records where
 * they went. Raw entries are copied in as they are, and the overlays follow once all entries are
 * done. Errors do not stop the pass, so one run can report many; Assemble judges success by
 * whether diagnostics were added.
 */
#include "tools/mkinst/assembler.h"

#include <algorithm>

#include "format/opcodes.h"
#include "tools/mkinst/pool_layout.h"

namespace mkinst {
namespace {

constexpr int kEntries = static_cast<int>(format::image::kInstructionCount);

// Copies kHeaderChars characters whatever headerLength says, so the header must hold that many.
// Each is shifted by a fixed amount, wrapping within a byte.
void WriteHeader(const Program& program, format::image::Bytes& bytes) {
  if (!program.header) return;
  bytes[format::image::kHeaderOffset] = static_cast<uint8_t>(program.headerLength);
  for (size_t i = 0; i < format::image::kHeaderChars; ++i)
    bytes[format::image::kHeaderOffset + 1 + i] =
        static_cast<uint8_t>(static_cast<uint8_t>((*program.header)[i]) + format::image::kHeaderOffsetAmount);
}

// An entry is four bytes: opcode, operand / 250, operand % 250 and text index. Operand 1234 is
// stored as 4 and 234.
void WriteEntry(format::image::Bytes& bytes, int index, uint8_t opcode, int operand, int textIndex) {
  size_t at = format::image::kInstructionOffset + static_cast<size_t>(index) * 4;
  bytes[at] = opcode;
  bytes[at + 1] = static_cast<uint8_t>(operand / 250);
  bytes[at + 2] = static_cast<uint8_t>(operand % 250);
  bytes[at + 3] = static_cast<uint8_t>(textIndex);
}

// The layout works on the same bytes as the assembler, so the image must already be blank when
// this is constructed and must outlive it.
class Assembler {
 public:
  Assembler(const Program& program, format::image::Bytes& bytes, Diagnostics& diagnostics)
      : program_(program), bytes_(bytes), diagnostics_(diagnostics), layout_(bytes) {}
  void Run();
  Room Taken() const {
    // The entry count is capped because Run stops at the table's end while the program may hold
    // more.
    return {std::min(static_cast<int>(program_.entries.size()), kEntries), layout_.TextLinesUsed(),
            layout_.ParamBytesUsed(), {}};
  }

 private:
  bool Targets(const Entry& entry, std::vector<int32_t>& offsets);
  void Instruction(const Entry& entry, int index);

  const Program& program_;
  format::image::Bytes& bytes_;
  Diagnostics& diagnostics_;
  PoolLayout layout_;
  bool paramsFull_ = false;
  bool textsFull_ = false;
};

// Appends one offset per target parameter, in parameter order, which is the order EncodeParams
// takes them in. A target without a label passes its number through, negative ones included.
bool Assembler::Targets(const Entry& entry, std::vector<int32_t>& offsets) {
  const format::OpcodeInfo& info = *format::FindOpcodeInfo(entry.opcode);
  bool ok = true;
  for (size_t i = 0; i < info.paramCount; ++i) {
    format::ParamKind kind = info.params[i].kind;
    if (kind != format::ParamKind::Target && kind != format::ParamKind::ItemTarget) continue;
    const ParamValue& value = entry.params[i];
    if (value.label.empty()) {
      offsets.push_back(value.value);
      continue;
    }
    auto label = program_.labels.find(value.label);
    if (label == program_.labels.end()) {
      diagnostics_.Error(entry.line, "no label '" + value.label + "' in this script");
      ok = false;
      // Goes on to the next parameter so that every unknown label of the entry is reported.
      continue;
    }
    // Entries are four bytes long, so a label on entry 10 becomes offset 40.
    offsets.push_back(label->second.entryIndex * 4);
  }
  return ok;
}

void Assembler::Instruction(const Entry& entry, int index) {
  std::vector<int32_t> targets;
  if (!Targets(entry, targets)) return;
  std::vector<uint8_t> params = EncodeParams(entry, targets);
  int operand = entry.paramAt ? *entry.paramAt : layout_.DefaultParamOffset(params.size());
  int textIndex = entry.textAt ? *entry.textAt : layout_.DefaultTextLine(entry.texts);
  if (std::string error = layout_.PlaceParams(operand, params); !error.empty()) {
    // A full pool is recognised by the start of PoolLayout's message and reported once, not again
    // for each later instruction. The two wordings must stay in step; other placement errors are
    // reported each time.
    bool full = error.rfind("the parameter pool is full", 0) == 0;
    if (!full || !paramsFull_) diagnostics_.Error(entry.line, error);
    paramsFull_ = paramsFull_ || full;
  }
  if (std::string error = layout_.PlaceTexts(textIndex, entry.texts); !error.empty()) {
    bool full = error.rfind("the text pool is full", 0) == 0;
    if (!full || !textsFull_) diagnostics_.Error(entry.line, error);
    textsFull_ = textsFull_ || full;
  }
  WriteEntry(bytes_, index, entry.opcode, operand, textIndex);
}

void Assembler::Run() {
  WriteHeader(program_, bytes_);
  // A label may have no entry of its own after it, so its position is checked against the table
  // here, even if nothing refers to it.
  for (const auto& [name, label] : program_.labels)
    if (label.entryIndex * 4 > format::image::kLastInstructionOffset)
      diagnostics_.Error(label.line, "label '" + name + "' lies behind the instruction table's last entry");
  int index = 0;
  for (const Entry& entry : program_.entries) {
    if (index == kEntries) {
      diagnostics_.Error(entry.line, "too many instructions: the table holds 235");
      break;
    }
    if (!entry.valid) {
      // Already reported; the image is not written.
    } else if (entry.kind == EntryKind::Raw) {
      std::copy(entry.raw.begin(), entry.raw.end(),
                bytes_.begin() + static_cast<std::ptrdiff_t>(format::image::kInstructionOffset) + index * 4);
    } else {
      Instruction(entry, index);
    }
    // Invalid entries use up an index too, which keeps the later ones at the positions their
    // labels were given.
    ++index;
  }
  for (const ParamOverlay& overlay : program_.paramOverlays)
    if (std::string error = layout_.OverlayParams(overlay.offset, overlay.bytes); !error.empty())
      diagnostics_.Error(overlay.line, error);
  for (const LineOverlay& overlay : program_.lineOverlays)
    if (std::string error = layout_.OverlayLine(overlay.index, overlay.text, overlay.length); !error.empty())
      diagnostics_.Error(overlay.line, error);
}

}  // namespace

std::vector<uint8_t> EncodeParams(const Entry& entry, const std::vector<int32_t>& targetOffsets) {
  const format::OpcodeInfo& info = *format::FindOpcodeInfo(entry.opcode);
  std::vector<uint8_t> bytes;
  size_t target = 0;
  for (size_t i = 0; i < info.paramCount; ++i) {
    int32_t value = entry.params[i].value;
    switch (info.params[i].kind) {
      case format::ParamKind::Target:
      case format::ParamKind::ItemTarget: {
        // Advances only for target parameters, so `targetOffsets` needs exactly one element for
        // each of them.
        int32_t offset = targetOffsets[target++];
        if (offset < 0) {
          // A remainder by 250 is at most 249, so a pair of 0xFF bytes cannot be mistaken for a
          // real offset.
          bytes.push_back(0xFF);
          bytes.push_back(0xFF);
        } else {
          bytes.push_back(static_cast<uint8_t>(offset / 250));
          bytes.push_back(static_cast<uint8_t>(offset % 250));
        }
        break;
      }
      case format::ParamKind::Digits8:
        // Eight decimal digits, one per byte, lowest first: 1234 becomes 4, 3, 2, 1 and four
        // zeros.
        for (int digit = 0; digit < 8; ++digit, value /= 10) bytes.push_back(static_cast<uint8_t>(value % 10));
        break;
      default:
        // Keeps only the low eight bits, so -1 is stored as 255.
        bytes.push_back(static_cast<uint8_t>(value));
        break;
    }
  }
  return bytes;
}

bool Assemble(const Program& program, format::image::Bytes& image, Diagnostics& diagnostics, Room* room) {
  // Compared at the end, so diagnostics from earlier stages do not count as a failure of this one.
  size_t before = diagnostics.Count();
  image = format::image::BlankImage();
  Assembler assembler(program, image, diagnostics);
  assembler.Run();
  // Filled in after a failed run as well.
  if (room != nullptr) *room = assembler.Taken();
  return diagnostics.Count() == before;
}

}  // namespace mkinst
