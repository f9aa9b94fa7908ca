// Random images laid out the way the in-code builder lays them out, and
// images of random bytes, for the dump's round trip.
#include <string>
#include <vector>

#include "format/opcodes.h"
#include "tests/support/image_builder.h"
#include "tests/support/mkinst_support.h"


namespace testing_support {
namespace {

// Draws whole blocks and single instructions and hands them to an ImageBuilder, taking its random
// values from the caller's engine by reference, so a run advances that engine. The builder shows
// only its instruction offset, so params_ and texts_ repeat its other two counters and must grow
// by just what each builder_.Add() appends.
class BuilderGenerator {
 public:
  explicit BuilderGenerator(std::mt19937& random) : random_(random) {}
  format::image::Bytes Run();

 private:
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string Text();
  std::vector<uint8_t> Params(const format::OpcodeInfo& info);
  void Add(uint8_t opcode, int extraTexts = 0, int menuItems = 0);
  // Asked once before a whole block, since Add() itself does not check it; the arguments must
  // cover the largest block Run() can emit.
  bool Room(int entries, int params, int texts) const {
    return builder_.NextOffset() / 4 + entries <= 200 && params_ + params <= 960 && texts_ + texts <= 200;
  }

  std::mt19937& random_;
  ImageBuilder builder_;
  int params_ = 0, texts_ = 0;
};

std::string BuilderGenerator::Text() {
  std::string text;
  for (int n = Int(0, 30); n > 0; --n) text.push_back(static_cast<char>(Int(0, 255)));
  return text;
}

std::vector<uint8_t> BuilderGenerator::Params(const format::OpcodeInfo& info) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < info.paramCount; ++i) {
    switch (info.params[i].kind) {
      case format::ParamKind::Signed:
      case format::ParamKind::Layout:
      case format::ParamKind::Colour:
        bytes.push_back(static_cast<uint8_t>(Int(0, 127)));
        break;
      case format::ParamKind::Target:
      case format::ParamKind::ItemTarget: {
        if (info.params[i].kind == format::ParamKind::ItemTarget && Int(0, 3) == 0) {
          // FF FF cannot be mistaken for a target pair, whose low byte stays below 250.
          bytes.push_back(0xFF);
          bytes.push_back(0xFF);
          break;
        }
        // Targets are multiples of the four-byte instruction size, at most 936, which is stored as
        // 3 and 186; they may lie beyond the instructions actually added.
        int target = Int(0, 234) * 4;
        bytes.push_back(ImageBuilder::High(target));
        bytes.push_back(ImageBuilder::Low(target));
        break;
      }
      case format::ParamKind::Digits8:
        // Eight separate bytes holding the values 0 to 9, not ASCII digits.
        for (int d = 0; d < 8; ++d) bytes.push_back(static_cast<uint8_t>(Int(0, 9)));
        break;
      default:
        bytes.push_back(static_cast<uint8_t>(Int(0, 255)));
        break;
    }
  }
  return bytes;
}

void BuilderGenerator::Add(uint8_t opcode, int extraTexts, int menuItems) {
  const format::OpcodeInfo& info = *format::FindOpcodeInfo(opcode);
  std::vector<uint8_t> params = Params(info);
  if (opcode == format::op::Menu) {
    // column, row, width, height, gap: the buttons stay at 127 or less.
    int place[5] = {params[0], params[1], params[2], params[3], params[8]};
    // Bytes are picked by position, which needs the menu's first ten parameters to be one byte
    // each. Only a 1 in byte 9 means a column layout; any other value is fitted by column, width
    // and gap.
    FitButtons(place, menuItems, params[9] == 1);
    for (int i : {0, 1, 2, 3}) params[static_cast<size_t>(i)] = static_cast<uint8_t>(place[i]);
    params[8] = static_cast<uint8_t>(place[4]);
  }
  // The count byte must agree with the number of extra texts appended below, after the
  // instruction's own.
  if (opcode == format::op::WriteFile) params[0] = static_cast<uint8_t>(extraTexts);
  std::vector<std::string> texts;
  for (int i = 0; i < info.textCount + extraTexts; ++i) texts.push_back(Text());
  builder_.Add(opcode, params, texts);
  params_ += static_cast<int>(params.size());
  texts_ += static_cast<int>(texts.size());
}

// The opcodes of the rows that pass `keep`, in the table's order.
template <typename Keep>
std::vector<uint8_t> OpcodesWhere(Keep keep) {
  std::vector<uint8_t> values;
  for (const format::OpcodeInfo& info : format::kOpcodes)
    if (keep(info)) values.push_back(info.value);
  return values;
}

format::image::Bytes BuilderGenerator::Run() {
  // Instructions of no block (write_file, whose line count goes with its
  // texts, is added apart), and the items a block may hold any number of
  // (an edit block names its file first).
  static const std::vector<uint8_t> simple = OpcodesWhere([](const format::OpcodeInfo& info) {
    return info.role == format::BlockRole::None && info.value != format::op::WriteFile;
  });
  static const std::vector<uint8_t> editItems = OpcodesWhere([](const format::OpcodeInfo& info) {
    return info.block == format::op::EditBlock && info.role == format::BlockRole::Item &&
           info.value != format::op::EditFile;
  });
  static const std::vector<uint8_t> batchItems = OpcodesWhere([](const format::OpcodeInfo& info) {
    return info.block == format::op::BatchBlock && info.role == format::BlockRole::Item;
  });
  auto pick = [&](const std::vector<uint8_t>& values) {
    return values[static_cast<size_t>(Int(0, static_cast<int>(values.size()) - 1))];
  };
  // A block starts only below `wanted`, so the last one can overshoot: from 149 instructions an
  // edit block with four items adds seven and ends at 156. No block here takes more than those
  // seven entries, well within the 14 asked for.
  for (int wanted = Int(0, 150); builder_.NextOffset() / 4 < wanted && Room(14, 30, 22);) {
    switch (Int(0, 12)) {
      case 0:
        Add(format::op::EditBlock);
        Add(format::op::EditFile);
        for (int n = Int(0, 4); n > 0; --n) Add(pick(editItems));
        Add(format::op::EditEnd);
        break;
      case 1:
        Add(format::op::BatchBlock);
        for (int n = Int(0, 5); n > 0; --n) Add(pick(batchItems));
        Add(format::op::BatchEnd);
        break;
      case 2:
      {
        // Drawn before the menu instruction because fitting its buttons depends on how many items
        // will follow.
        const int items = Int(1, 4);
        Add(format::op::Menu, 0, items);
        for (int n = items; n > 0; --n) Add(format::op::MenuItem);
      }
        Add(format::op::MenuEnd);
        break;
      case 3:
        Add(format::op::WriteFile, Int(0, 4));
        break;
      default:
        Add(pick(simple));
        break;
    }
  }
  return builder_.Build();
}

}  // namespace

format::image::Bytes RandomBuilderImage(std::mt19937& random) { return BuilderGenerator(random).Run(); }

// Bytes are scattered over a blank image, so whatever is not hit keeps its blank value. Opcodes,
// operands and pool bytes are drawn without regard to one another, so blocks need not close and
// targets need not meet an instruction.
format::image::Bytes RandomBytesImage(std::mt19937& random) {
  format::image::Bytes bytes = format::image::BlankImage();
  auto byte = [&] { return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)); };
  int entries = std::uniform_int_distribution<int>(0, 235)(random);
  for (int i = 0; i < entries; ++i) {
    size_t at = format::image::kInstructionOffset + static_cast<size_t>(i) * 4;
    bool opcode = byte() < 200;
    bytes[at] = opcode ? format::OpcodeTable[byte() % format::OpcodeTable.size()] : byte();
    // Operands reach 4 * 250 + 255 = 1255, and the low byte may exceed the 249 that the builder
    // stops at.
    bytes[at + 1] = byte() % 5;
    bytes[at + 2] = byte();
    bytes[at + 3] = byte();
  }
  for (size_t i = 0; i < format::image::kParamBytes; ++i)
    if (byte() < 128) bytes[format::image::kParamOffset + i] = byte() % 160;
  for (size_t line = 0; line < format::image::kTextLines; ++line) {
    size_t at = format::image::kTextOffset + line * format::image::kTextLineBytes;
    if (byte() < 20) bytes[at] = byte();
    // Up to 81 writes land at offsets 1 to 80 of the line, so they miss its length byte and may
    // hit one position twice.
    for (int n = byte() % 82; n > 0; --n) bytes[at + 1 + (byte() % 80)] = byte();
  }
  if (byte() < 40) bytes[0] = byte();
  if (byte() < 40) bytes[5] = byte();
  return bytes;
}

}  // namespace testing_support
