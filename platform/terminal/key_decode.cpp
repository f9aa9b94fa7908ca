#include "platform/terminal/key_decode.h"

#include <algorithm>
#include <array>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint8_t kEsc = kKeyEsc;

constexpr DosKey kUp = ScanKey(kScanUp);
constexpr DosKey kDown = ScanKey(kScanDown);
constexpr DosKey kLeft = ScanKey(kScanLeft);
constexpr DosKey kRight = ScanKey(kScanRight);
constexpr DosKey kHome = ScanKey(kScanHome);
constexpr DosKey kEnd = ScanKey(kScanEnd);
constexpr DosKey kIns = ScanKey(kScanIns);
constexpr DosKey kDel = ScanKey(kScanDel);
constexpr DosKey kPgUp = ScanKey(kScanPgUp);
constexpr DosKey kPgDn = ScanKey(kScanPgDn);
constexpr DosKey kShiftTab = ScanKey(kScanShiftTab);
constexpr DosKey kF1 = ScanKey(kScanF1), kF2 = ScanKey(kScanF2), kF3 = ScanKey(kScanF3), kF4 = ScanKey(kScanF4),
                 kF5 = ScanKey(kScanF5), kF6 = ScanKey(kScanF6), kF7 = ScanKey(kScanF7), kF8 = ScanKey(kScanF8),
                 kF9 = ScanKey(kScanF9), kF10 = ScanKey(kScanF10), kF11 = ScanKey(kScanF11), kF12 = ScanKey(kScanF12);

struct KeySequence {
  std::string_view bytes;
  DosKey key;
};

// The sequences of the common terminal families, in their plain form.
// Modified keys (Shift, Ctrl, Alt) are first reduced to these forms, so
// ESC[1;5A is Up and ESC[15;2~ is F5.
constexpr std::array kSequences{
    // Cursor keys: normal (CSI) and application (SS3) mode; rxvt's Shift
    // (ESC[a) and Ctrl (ESC Oa) forms.
    KeySequence{"\033[A", kUp}, KeySequence{"\033[B", kDown},
    KeySequence{"\033[C", kRight}, KeySequence{"\033[D", kLeft},
    KeySequence{"\033OA", kUp}, KeySequence{"\033OB", kDown},
    KeySequence{"\033OC", kRight}, KeySequence{"\033OD", kLeft},
    KeySequence{"\033[a", kUp}, KeySequence{"\033[b", kDown},
    KeySequence{"\033[c", kRight}, KeySequence{"\033[d", kLeft},
    KeySequence{"\033Oa", kUp}, KeySequence{"\033Ob", kDown},
    KeySequence{"\033Oc", kRight}, KeySequence{"\033Od", kLeft},
    // Editing keys: xterm (ESC[H, ESC OH), vt220/linux/tmux/screen
    // (ESC[1~, ESC[4~), rxvt (ESC[7~, ESC[8~).
    KeySequence{"\033[H", kHome}, KeySequence{"\033OH", kHome},
    KeySequence{"\033[1~", kHome}, KeySequence{"\033[7~", kHome},
    KeySequence{"\033[F", kEnd}, KeySequence{"\033OF", kEnd},
    KeySequence{"\033[4~", kEnd}, KeySequence{"\033[8~", kEnd},
    KeySequence{"\033[2~", kIns}, KeySequence{"\033[3~", kDel},
    KeySequence{"\033[5~", kPgUp}, KeySequence{"\033[6~", kPgDn},
    KeySequence{"\033[Z", kShiftTab},
    // F1..F4: xterm/vt220 (SS3), the CSI form left by reducing ESC[1;2P,
    // rxvt/putty (ESC[11~), the linux console (ESC[[A, which goes on to F5).
    KeySequence{"\033OP", kF1}, KeySequence{"\033OQ", kF2},
    KeySequence{"\033OR", kF3}, KeySequence{"\033OS", kF4},
    KeySequence{"\033[P", kF1}, KeySequence{"\033[Q", kF2},
    KeySequence{"\033[R", kF3}, KeySequence{"\033[S", kF4},
    KeySequence{"\033[11~", kF1}, KeySequence{"\033[12~", kF2},
    KeySequence{"\033[13~", kF3}, KeySequence{"\033[14~", kF4},
    KeySequence{"\033[[A", kF1}, KeySequence{"\033[[B", kF2},
    KeySequence{"\033[[C", kF3}, KeySequence{"\033[[D", kF4},
    KeySequence{"\033[[E", kF5},
    KeySequence{"\033[15~", kF5}, KeySequence{"\033[17~", kF6},
    KeySequence{"\033[18~", kF7}, KeySequence{"\033[19~", kF8},
    KeySequence{"\033[20~", kF9}, KeySequence{"\033[21~", kF10},
    KeySequence{"\033[23~", kF11}, KeySequence{"\033[24~", kF12},
    // The keypad in application mode, left on by an earlier program.
    KeySequence{"\033OM", PlainKey(13)}, KeySequence{"\033Oj", PlainKey('*')},
    KeySequence{"\033Ok", PlainKey('+')}, KeySequence{"\033Om", PlainKey('-')},
    KeySequence{"\033On", PlainKey('.')}, KeySequence{"\033Oo", PlainKey('/')},
    KeySequence{"\033OX", PlainKey('=')},
    KeySequence{"\033Op", PlainKey('0')}, KeySequence{"\033Oq", PlainKey('1')},
    KeySequence{"\033Or", PlainKey('2')}, KeySequence{"\033Os", PlainKey('3')},
    KeySequence{"\033Ot", PlainKey('4')}, KeySequence{"\033Ou", PlainKey('5')},
    KeySequence{"\033Ov", PlainKey('6')}, KeySequence{"\033Ow", PlainKey('7')},
    KeySequence{"\033Ox", PlainKey('8')}, KeySequence{"\033Oy", PlainKey('9')},
};

constexpr std::array kTerminfoKeys{
    TerminfoKey{"kcuu1", kUp},    TerminfoKey{"kcud1", kDown},  TerminfoKey{"kcub1", kLeft},
    TerminfoKey{"kcuf1", kRight}, TerminfoKey{"khome", kHome},  TerminfoKey{"kend", kEnd},
    TerminfoKey{"kich1", kIns},   TerminfoKey{"kdch1", kDel},   TerminfoKey{"kpp", kPgUp},
    TerminfoKey{"knp", kPgDn},    TerminfoKey{"kcbt", kShiftTab},
    TerminfoKey{"kent", PlainKey(13)},
    TerminfoKey{"kf1", kF1},      TerminfoKey{"kf2", kF2},      TerminfoKey{"kf3", kF3},
    TerminfoKey{"kf4", kF4},      TerminfoKey{"kf5", kF5},      TerminfoKey{"kf6", kF6},
    TerminfoKey{"kf7", kF7},      TerminfoKey{"kf8", kF8},      TerminfoKey{"kf9", kF9},
    TerminfoKey{"kf10", kF10},    TerminfoKey{"kf11", kF11},    TerminfoKey{"kf12", kF12},
};

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }
bool IsCsiParameter(uint8_t ch) { return ch >= 0x30 && ch <= 0x3F; }
bool IsCsiIntermediate(uint8_t ch) { return ch >= 0x20 && ch <= 0x2F; }
bool IsFinal(uint8_t ch) { return ch >= 0x40 && ch <= 0x7E; }
bool IsContinuation(uint8_t ch) { return (ch & 0xC0) == 0x80; }

// A character a terminal sends as UTF-8 (every code point from 80h up);
// -1 when code page 437 has no byte for it.
int Cp437ByteFor(char32_t codePoint) { return codePoint < 0x80 ? -1 : Cp437FromUnicode(codePoint); }

// ESC [ n ; m ~ -> ESC [ n ~ (xterm modifiers), ESC [ n ^ / $ / @ -> ESC [ n ~
// (rxvt Ctrl, Shift, Ctrl-Shift), ESC [ 1 ; m X -> ESC [ X.
std::string ReduceCsi(std::string_view params, uint8_t finalByte) {
  std::string_view first = params.substr(0, params.find(';'));
  bool numeric = !first.empty() && std::all_of(first.begin(), first.end(),
                                               [](char c) { return IsDigit(static_cast<uint8_t>(c)); });
  std::string reduced = "\033[";
  if (numeric && (finalByte == '~' || finalByte == '^' || finalByte == '$' || finalByte == '@')) {
    reduced.append(first);
    reduced.push_back('~');
  } else if (params.find(';') != std::string_view::npos && (first.empty() || first == "1")) {
    reduced.push_back(static_cast<char>(finalByte));
  } else {
    reduced.append(params);
    reduced.push_back(static_cast<char>(finalByte));
  }
  return reduced;
}

}  // namespace

std::span<const TerminfoKey> TerminfoKeys() { return kTerminfoKeys; }

KeyDecoder::KeyDecoder() = default;

void KeyDecoder::AddSequence(std::string_view bytes, DosKey key) {
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != kEsc) return;
  terminalSequences_.emplace_back(std::string(bytes), key);
}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  Process(false);
}

void KeyDecoder::Flush() { Process(true); }

uint8_t KeyDecoder::Pop() {
  uint8_t byte = output_.front();
  output_.pop_front();
  return byte;
}

void KeyDecoder::Emit(DosKey key) {
  if (key.extended) output_.push_back(0);
  output_.push_back(key.code);
}

void KeyDecoder::Process(bool timedOut) {
  while (!pending_.empty()) {
    size_t used = Step(timedOut);
    if (used == 0) return;  // waiting for more bytes
    pending_.erase(0, used);
  }
}

// Decodes what stands at the start of pending_; returns the bytes used, 0
// when the rest of a sequence has yet to come (never when `timedOut`).
size_t KeyDecoder::Step(bool timedOut) {
  uint8_t first = static_cast<uint8_t>(pending_[0]);
  if (first == kEsc) return StepEscape(timedOut);
  if (first >= 0x80) return StepUtf8(timedOut);
  switch (first) {
    case 0x7F:  // the Backspace of most terminals
      Emit(PlainKey(8));
      break;
    case 0x00:  // Ctrl-@ (Ctrl-Space), which DOS reports as 0 and 3
      Emit(ScanKey(3));
      break;
    default:
      Emit(PlainKey(first));
  }
  return 1;
}

const DosKey* KeyDecoder::FindExact(std::string_view sequence) const {
  for (const auto& [bytes, key] : terminalSequences_)
    if (bytes == sequence) return &key;
  for (const KeySequence& s : kSequences)
    if (s.bytes == sequence) return &s.key;
  return nullptr;
}

size_t KeyDecoder::StepEscape(bool timedOut) {
  std::string_view s = pending_;
  // A known sequence, the longest that the input starts with, unless the
  // input may still grow into a longer one.
  size_t matched = 0;
  const DosKey* key = nullptr;
  bool mayGrow = false;
  auto consider = [&](std::string_view bytes, const DosKey& k) {
    if (bytes.size() > s.size()) {
      mayGrow = mayGrow || bytes.starts_with(s);
    } else if (s.starts_with(bytes) && bytes.size() > matched) {
      matched = bytes.size();
      key = &k;
    }
  };
  for (const auto& [bytes, k] : terminalSequences_) consider(bytes, k);
  for (const KeySequence& seq : kSequences) consider(seq.bytes, seq.key);
  if (mayGrow && !timedOut) return 0;
  if (key != nullptr) {
    Emit(*key);
    return matched;
  }
  if (s.size() == 1) {  // only reached when timedOut: the Esc key itself
    Emit(PlainKey(kEsc));
    return 1;
  }
  if (s[1] == '[') return StepCsi(timedOut);
  if (s[1] == 'O') return StepSs3(timedOut);
  // ESC and some other byte (Alt+key, or Esc typed fast before the next
  // key): the Esc key, and the byte on its own.
  Emit(PlainKey(kEsc));
  return 1;
}

size_t KeyDecoder::StepCsi(bool timedOut) {
  std::string_view s = pending_;
  size_t i = 2;
  while (i < s.size() && IsCsiParameter(static_cast<uint8_t>(s[i]))) ++i;
  size_t paramsEnd = i;
  // rxvt ends a Shift-modified key with '$', which is otherwise an
  // intermediate byte.
  bool rxvtShift = i < s.size() && s[i] == '$' && i > 2;
  if (!rxvtShift)
    while (i < s.size() && IsCsiIntermediate(static_cast<uint8_t>(s[i]))) ++i;
  if (i >= s.size()) return timedOut ? s.size() : 0;
  uint8_t last = static_cast<uint8_t>(s[i]);
  if (!rxvtShift && !IsFinal(last)) return i;  // broken off; the byte is read afresh
  if (last == '[' && i == 2) {  // linux console ESC [ [ x with an unknown x
    if (s.size() < 4) return timedOut ? s.size() : 0;
    return 4;
  }
  if (paramsEnd == i) {
    std::string reduced = ReduceCsi(s.substr(2, paramsEnd - 2), last);
    if (const DosKey* key = FindExact(reduced)) Emit(*key);
  }
  return i + 1;  // unknown sequences are dropped whole
}

size_t KeyDecoder::StepSs3(bool timedOut) {
  std::string_view s = pending_;
  size_t i = 2;
  // Old xterms put the modifier here: ESC O 5 A.
  while (i < s.size() && (IsDigit(static_cast<uint8_t>(s[i])) || s[i] == ';')) ++i;
  if (i >= s.size()) return timedOut ? s.size() : 0;
  uint8_t last = static_cast<uint8_t>(s[i]);
  if (!IsFinal(last)) return i;
  const char reduced[] = {static_cast<char>(kEsc), 'O', static_cast<char>(last)};
  if (const DosKey* key = FindExact(std::string_view(reduced, 3))) Emit(*key);
  return i + 1;
}

size_t KeyDecoder::StepUtf8(bool timedOut) {
  std::string_view s = pending_;
  uint8_t lead = static_cast<uint8_t>(s[0]);
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return 1;  // not a lead byte: dropped
  size_t available = std::min(length, s.size());
  for (size_t i = 1; i < available; ++i)
    if (!IsContinuation(static_cast<uint8_t>(s[i]))) return i;  // broken off
  if (available < length) return timedOut ? available : 0;
  char32_t codePoint = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
               (codePoint < 0xD800 || codePoint > 0xDFFF);
  int byte = valid ? Cp437ByteFor(codePoint) : -1;
  if (byte >= 0) Emit(PlainKey(static_cast<uint8_t>(byte)));
  return length;
}

}  // namespace platform
