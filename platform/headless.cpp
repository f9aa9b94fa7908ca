// The headless console: the screen lives in memory only, keys come only
// from --keys / --keys-file, delays and tones only add up.
#include "platform/host.h"

namespace platform {
namespace {

class HeadlessBackend final : public Backend {
 public:
  void Present() override {}
  int ReadKeyByte() override { return -1; }
  void Delay(uint16_t ms) override { Console().sleptMs += ms; }
  void Tone(uint16_t hz) override {
    if (hz == 0) return;  // the speaker switched off
    ++Console().toneCount;
    Console().lastToneHz = hz;
  }
  void Restore() override {}
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
