// Turns the bytes a terminal sends for key presses into the key codes a DOS
// program reads: a character key is its code page 437 byte, a key without a
// character is 0 followed by its scan code. Pure: no terminal, no clock. The
// caller feeds what it read and calls Flush when no further byte arrived
// within the escape timeout, which is how a lone Esc is told from the start
// of a sequence.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct DosKey {
  uint8_t code = 0;
  bool extended = false;  // true: the program reads 0, then `code`
};

constexpr DosKey PlainKey(uint8_t code) { return {code, false}; }
constexpr DosKey ScanKey(uint8_t scanCode) { return {scanCode, true}; }

// A terminfo key capability and the key it names.
struct TerminfoKey {
  const char* capName;
  DosKey key;
};
// The key capabilities whose strings the terminal backend adds to a decoder.
std::span<const TerminfoKey> TerminfoKeys();

class KeyDecoder {
 public:
  KeyDecoder();

  // A sequence the running terminal sends for `key` (from its terminfo
  // entry). It is matched before the built-in sequences. Sequences that do
  // not start with ESC are ignored: single bytes decode by fixed rules.
  void AddSequence(std::string_view bytes, DosKey key);

  void Feed(std::string_view bytes);
  // No further byte came in time: a lone ESC is the Esc key; an incomplete
  // sequence or character is dropped.
  void Flush();
  // Bytes are held back waiting for the rest of a sequence; the caller
  // should wait only the escape timeout before calling Flush.
  bool Pending() const { return !pending_.empty(); }

  bool HasOutput() const { return !output_.empty(); }
  // The next byte for the program; only valid when HasOutput().
  uint8_t Pop();

 private:
  void Process(bool timedOut);
  size_t Step(bool timedOut);
  size_t StepEscape(bool timedOut);
  size_t StepCsi(bool timedOut);
  size_t StepSs3(bool timedOut);
  size_t StepUtf8(bool timedOut);
  const DosKey* FindExact(std::string_view sequence) const;
  void Emit(DosKey key);

  std::string pending_;
  std::deque<uint8_t> output_;
  std::vector<std::pair<std::string, DosKey>> terminalSequences_;
};

}  // namespace platform
