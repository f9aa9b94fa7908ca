// Random images laid out the way the in-code builder lays them out, and
// images of random bytes, for the dump's round trip.
#include <string>
#include <vector>

#include "engine/opcodes.h"
#include "tests/support/image_builder.h"
#include "tests/support/mkinst_support.h"

namespace testing_support {
namespace {

class BuilderGenerator {
 public:
  explicit BuilderGenerator(std::mt19937& random) : random_(random) {}
  image::Bytes Run();

 private:
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string Text();
  std::vector<uint8_t> Params(const OpcodeInfo& info);
  void Add(uint8_t opcode, int extraTexts = 0);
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

std::vector<uint8_t> BuilderGenerator::Params(const OpcodeInfo& info) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < info.paramCount; ++i) {
    switch (info.params[i].kind) {
      case ParamKind::Signed:
      case ParamKind::Colour:
        bytes.push_back(static_cast<uint8_t>(Int(0, 127)));
        break;
      case ParamKind::Target:
      case ParamKind::ItemTarget: {
        if (info.params[i].kind == ParamKind::ItemTarget && Int(0, 3) == 0) {
          bytes.push_back(0xFF);
          bytes.push_back(0xFF);
          break;
        }
        int target = Int(0, 234) * 4;
        bytes.push_back(ImageBuilder::High(target));
        bytes.push_back(ImageBuilder::Low(target));
        break;
      }
      case ParamKind::Digits8:
        for (int d = 0; d < 8; ++d) bytes.push_back(static_cast<uint8_t>(Int(0, 9)));
        break;
      default:
        bytes.push_back(static_cast<uint8_t>(Int(0, 255)));
        break;
    }
  }
  return bytes;
}

void BuilderGenerator::Add(uint8_t opcode, int extraTexts) {
  const OpcodeInfo& info = *FindOpcodeInfo(opcode);
  std::vector<uint8_t> params = Params(info);
  if (opcode == op::WriteFile) params[0] = static_cast<uint8_t>(extraTexts);
  std::vector<std::string> texts;
  for (int i = 0; i < info.textCount + extraTexts; ++i) texts.push_back(Text());
  builder_.Add(opcode, params, texts);
  params_ += static_cast<int>(params.size());
  texts_ += static_cast<int>(texts.size());
}

image::Bytes BuilderGenerator::Run() {
  const uint8_t simple[] = {op::Desktop, op::ClearScreen, op::RunDirect, op::Pause, op::TitleLine, op::StatusLine,
                            op::TextAt, op::KeyWait, op::CreateLog, op::RequiredSpace, op::CheckSpace, op::Call,
                            op::Return, op::BranchOnKey, op::BackToDesktop, op::ChangeDir, op::DosVersion,
                            op::ColdRestart, op::WarmRestart, op::ShowFile, op::Beep, op::BootDrive,
                            op::OpenWindow, op::CloseWindow, op::LineInput, op::SetUserVar1, op::SetUserVar2,
                            op::SetUserVar3, op::RunShell, op::ViewerText, op::ViewerPrompt, op::End};
  const uint8_t editItems[] = {op::EditBackup, op::EditPrefix, op::EditPath, op::EditAddFirst, op::EditDisable,
                               op::EditAddLast};
  const uint8_t batchItems[] = {op::BatchLabel, op::BatchDir, op::BatchStatus, op::BatchCopy, op::BatchExtract};
  for (int wanted = Int(0, 150); builder_.NextOffset() / 4 < wanted && Room(14, 30, 22);) {
    switch (Int(0, 12)) {
      case 0:
        Add(op::EditBlock);
        Add(op::EditFile);
        for (int n = Int(0, 4); n > 0; --n) Add(editItems[Int(0, 5)]);
        Add(op::EditEnd);
        break;
      case 1:
        Add(op::BatchBlock);
        for (int n = Int(0, 5); n > 0; --n) Add(batchItems[Int(0, 4)]);
        Add(op::BatchEnd);
        break;
      case 2:
        Add(op::Menu);
        for (int n = Int(1, 4); n > 0; --n) Add(op::MenuItem);
        Add(op::MenuEnd);
        break;
      case 3:
        Add(op::WriteFile, Int(0, 4));
        break;
      default:
        Add(simple[Int(0, static_cast<int>(sizeof simple) - 1)]);
        break;
    }
  }
  return builder_.Build();
}

}  // namespace

image::Bytes RandomBuilderImage(std::mt19937& random) { return BuilderGenerator(random).Run(); }

image::Bytes RandomBytesImage(std::mt19937& random) {
  image::Bytes bytes = image::BlankImage();
  auto byte = [&] { return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)); };
  int entries = std::uniform_int_distribution<int>(0, 235)(random);
  for (int i = 0; i < entries; ++i) {
    size_t at = image::kInstructionOffset + static_cast<size_t>(i) * 4;
    bool opcode = byte() < 200;
    bytes[at] = opcode ? OpcodeTable[byte() % OpcodeTable.size()] : byte();
    bytes[at + 1] = byte() % 5;
    bytes[at + 2] = byte();
    bytes[at + 3] = byte();
  }
  for (size_t i = 0; i < image::kParamBytes; ++i)
    if (byte() < 128) bytes[image::kParamOffset + i] = byte() % 160;
  for (size_t line = 0; line < image::kTextLines; ++line) {
    size_t at = image::kTextOffset + line * image::kTextLineBytes;
    if (byte() < 20) bytes[at] = byte();
    for (int n = byte() % 82; n > 0; --n) bytes[at + 1 + (byte() % 80)] = byte();
  }
  if (byte() < 40) bytes[0] = byte();
  if (byte() < 40) bytes[5] = byte();
  return bytes;
}

}  // namespace testing_support
