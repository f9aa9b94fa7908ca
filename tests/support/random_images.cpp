// Random images laid out the way the in-code builder lays them out, and
// images of random bytes, for the dump's round trip.
#include <string>
#include <vector>

#include "engine/opcodes.h"
#include "tests/support/image_builder.h"
#include "tests/support/mkinst_support.h"

using namespace engine;

namespace testing_support {
namespace {

class BuilderGenerator {
 public:
  explicit BuilderGenerator(std::mt19937& random) : random_(random) {}
  image::Bytes Run();

 private:
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string Text();
  std::vector<uint8_t> Params(const engine::OpcodeInfo& info);
  void Add(uint8_t opcode, int extraTexts = 0, int menuItems = 0);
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

std::vector<uint8_t> BuilderGenerator::Params(const engine::OpcodeInfo& info) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < info.paramCount; ++i) {
    switch (info.params[i].kind) {
      case engine::ParamKind::Signed:
      case engine::ParamKind::Colour:
        bytes.push_back(static_cast<uint8_t>(Int(0, 127)));
        break;
      case engine::ParamKind::Target:
      case engine::ParamKind::ItemTarget: {
        if (info.params[i].kind == engine::ParamKind::ItemTarget && Int(0, 3) == 0) {
          bytes.push_back(0xFF);
          bytes.push_back(0xFF);
          break;
        }
        int target = Int(0, 234) * 4;
        bytes.push_back(ImageBuilder::High(target));
        bytes.push_back(ImageBuilder::Low(target));
        break;
      }
      case engine::ParamKind::Digits8:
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
  const engine::OpcodeInfo& info = *engine::FindOpcodeInfo(opcode);
  std::vector<uint8_t> params = Params(info);
  if (opcode == engine::op::Menu) {
    // column, row, width, height, gap: the buttons stay at 127 or less.
    int place[5] = {params[0], params[1], params[2], params[3], params[8]};
    FitButtons(place, menuItems, params[9] == 1);
    for (int i : {0, 1, 2, 3}) params[static_cast<size_t>(i)] = static_cast<uint8_t>(place[i]);
    params[8] = static_cast<uint8_t>(place[4]);
  }
  if (opcode == engine::op::WriteFile) params[0] = static_cast<uint8_t>(extraTexts);
  std::vector<std::string> texts;
  for (int i = 0; i < info.textCount + extraTexts; ++i) texts.push_back(Text());
  builder_.Add(opcode, params, texts);
  params_ += static_cast<int>(params.size());
  texts_ += static_cast<int>(texts.size());
}

image::Bytes BuilderGenerator::Run() {
  const uint8_t simple[] = {engine::op::Desktop, engine::op::ClearScreen, engine::op::RunDirect, engine::op::Pause, engine::op::TitleLine, engine::op::StatusLine,
                            engine::op::TextAt, engine::op::KeyWait, engine::op::CreateLog, engine::op::RequiredSpace, engine::op::CheckSpace, engine::op::Call,
                            engine::op::Return, engine::op::BranchOnKey, engine::op::BackToDesktop, engine::op::ChangeDir, engine::op::DosVersion,
                            engine::op::ColdRestart, engine::op::WarmRestart, engine::op::ShowFile, engine::op::Beep, engine::op::BootDrive,
                            engine::op::OpenWindow, engine::op::CloseWindow, engine::op::LineInput, engine::op::SetUserVar1, engine::op::SetUserVar2,
                            engine::op::SetUserVar3, engine::op::RunShell, engine::op::ViewerText, engine::op::ViewerPrompt, engine::op::End};
  const uint8_t editItems[] = {engine::op::EditBackup, engine::op::EditPrefix, engine::op::EditPath, engine::op::EditAddFirst, engine::op::EditDisable,
                               engine::op::EditAddLast};
  const uint8_t batchItems[] = {engine::op::BatchLabel, engine::op::BatchDir, engine::op::BatchStatus, engine::op::BatchCopy, engine::op::BatchExtract};
  for (int wanted = Int(0, 150); builder_.NextOffset() / 4 < wanted && Room(14, 30, 22);) {
    switch (Int(0, 12)) {
      case 0:
        Add(engine::op::EditBlock);
        Add(engine::op::EditFile);
        for (int n = Int(0, 4); n > 0; --n) Add(editItems[Int(0, 5)]);
        Add(engine::op::EditEnd);
        break;
      case 1:
        Add(engine::op::BatchBlock);
        for (int n = Int(0, 5); n > 0; --n) Add(batchItems[Int(0, 4)]);
        Add(engine::op::BatchEnd);
        break;
      case 2:
      {
        const int items = Int(1, 4);
        Add(engine::op::Menu, 0, items);
        for (int n = items; n > 0; --n) Add(engine::op::MenuItem);
      }
        Add(engine::op::MenuEnd);
        break;
      case 3:
        Add(engine::op::WriteFile, Int(0, 4));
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
    bytes[at] = opcode ? engine::OpcodeTable[byte() % engine::OpcodeTable.size()] : byte();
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
