// The terminal's key decoding: raw bytes as terminals send them, and the DOS
// codes the program must read for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_decode.h"

namespace {

using Codes = std::vector<int>;

struct KeyCase {
  const char* name;
  std::string bytes;
  Codes codes;
  // The codes are all there without waiting for the escape timeout.
  bool complete = true;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

Codes Drain(platform::KeyDecoder& decoder) {
  Codes codes;
  while (decoder.HasOutput()) codes.push_back(decoder.Pop());
  return codes;
}

Codes DecodeAll(const std::string& bytes) {
  platform::KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Flush();
  return Drain(decoder);
}

const std::vector<KeyCase>& Cases() {
  static const std::vector<KeyCase> cases = {
      // Character keys and the control keys of a PC keyboard.
      {"letters", "Hello", {'H', 'e', 'l', 'l', 'o'}},
      {"enter", "\r", {13}},
      {"ctrl_j", "\n", {10}},
      {"tab", "\t", {9}},
      {"backspace_del", "\x7f", {8}},
      {"backspace_bs", "\b", {8}},
      {"esc_alone", "\033", {27}, false},
      {"ctrl_a", "\x01", {1}},
      {"ctrl_z", "\x1a", {26}},
      {"ctrl_backslash", "\x1c", {28}},
      {"ctrl_at", Bytes({0}), {0, 3}},
      // Cursor keys, normal and application mode, rxvt's modified forms.
      {"up_csi", "\033[A", {0, 72}},
      {"down_csi", "\033[B", {0, 80}},
      {"right_csi", "\033[C", {0, 77}},
      {"left_csi", "\033[D", {0, 75}},
      {"up_ss3", "\033OA", {0, 72}},
      {"down_ss3", "\033OB", {0, 80}},
      {"right_ss3", "\033OC", {0, 77}},
      {"left_ss3", "\033OD", {0, 75}},
      {"rxvt_shift_up", "\033[a", {0, 72}},
      {"rxvt_ctrl_left", "\033Od", {0, 75}},
      // Editing keys of xterm, vt220/linux/tmux/screen and rxvt.
      {"home_xterm", "\033[H", {0, 71}},
      {"home_ss3", "\033OH", {0, 71}},
      {"home_vt220", "\033[1~", {0, 71}},
      {"home_rxvt", "\033[7~", {0, 71}},
      {"end_xterm", "\033[F", {0, 79}},
      {"end_ss3", "\033OF", {0, 79}},
      {"end_vt220", "\033[4~", {0, 79}},
      {"end_rxvt", "\033[8~", {0, 79}},
      {"ins", "\033[2~", {0, 82}},
      {"del", "\033[3~", {0, 83}},
      {"pgup", "\033[5~", {0, 73}},
      {"pgdn", "\033[6~", {0, 81}},
      {"shift_tab", "\033[Z", {0, 15}},
      // Function keys.
      {"f1_ss3", "\033OP", {0, 59}},
      {"f2_ss3", "\033OQ", {0, 60}},
      {"f3_ss3", "\033OR", {0, 61}},
      {"f4_ss3", "\033OS", {0, 62}},
      {"f1_rxvt", "\033[11~", {0, 59}},
      {"f2_rxvt", "\033[12~", {0, 60}},
      {"f3_rxvt", "\033[13~", {0, 61}},
      {"f4_rxvt", "\033[14~", {0, 62}},
      {"f1_linux", "\033[[A", {0, 59}},
      {"f2_linux", "\033[[B", {0, 60}},
      {"f3_linux", "\033[[C", {0, 61}},
      {"f4_linux", "\033[[D", {0, 62}},
      {"f5_linux", "\033[[E", {0, 63}},
      {"f5", "\033[15~", {0, 63}},
      {"f6", "\033[17~", {0, 64}},
      {"f7", "\033[18~", {0, 65}},
      {"f8", "\033[19~", {0, 66}},
      {"f9", "\033[20~", {0, 67}},
      {"f10", "\033[21~", {0, 68}},
      {"f11", "\033[23~", {0, 133}},
      {"f12", "\033[24~", {0, 134}},
      // Modified keys read as the plain key.
      {"ctrl_up_xterm", "\033[1;5A", {0, 72}},
      {"shift_down_xterm", "\033[1;2B", {0, 80}},
      {"alt_end_xterm", "\033[1;3F", {0, 79}},
      {"ctrl_del_xterm", "\033[3;5~", {0, 83}},
      {"shift_f5_xterm", "\033[15;2~", {0, 63}},
      {"shift_f1_xterm", "\033[1;2P", {0, 59}},
      {"ctrl_f4_xterm", "\033[1;5S", {0, 62}},
      {"ctrl_up_old_xterm", "\033O5A", {0, 72}},
      {"ctrl_pgup_rxvt", "\033[5^", {0, 73}},
      {"shift_del_rxvt", "\033[3$", {0, 83}},
      {"ctrl_shift_ins_rxvt", "\033[2@", {0, 82}},
      // Keypad in application mode.
      {"keypad_enter", "\033OM", {13}},
      {"keypad_digit", "\033Op", {'0'}},
      {"keypad_plus", "\033Ok", {'+'}},
      // Several keys in one read.
      {"two_arrows", "\033[A\033[B", {0, 72, 0, 80}},
      {"text_around_key", "x\033[Dy", {'x', 0, 75, 'y'}},
      {"esc_then_letter", "\033x", {27, 'x'}},
      {"esc_then_enter", "\033\r", {27, 13}},
      {"esc_esc", "\033\033", {27, 27}, false},
      {"esc_then_arrow", "\033\033[A", {27, 0, 72}},
      // Unknown or unwanted sequences are dropped whole.
      {"unknown_tilde", "\033[99~", {}},
      {"f13", "\033[25~", {}},
      {"cursor_report", "\033[24;80R", {}},
      {"focus_in", "\033[I", {}},
      {"device_attributes", "\033[?1;2c", {}},
      {"unknown_then_key", "\033[99~a", {'a'}},
      {"unknown_ss3", "\033OZ", {}},
      {"unknown_linux", "\033[[Zq", {'q'}},
      {"csi_with_intermediate", "\033[1 q", {}},
      {"incomplete_csi", "\033[1;5", {}, false},
      {"lone_csi", "\033[", {}, false},
      {"broken_csi", "\033[1\r", {13}},
      // UTF-8 input of characters that exist in code page 437.
      {"u_umlaut", "\xc3\xbc", {0x81}},
      {"e_acute", "\xc3\xa9", {0x82}},
      {"one_half", "\xc2\xbd", {0xAB}},
      {"sharp_s", "\xc3\x9f", {0xE1}},
      {"alpha", "\xce\xb1", {0xE0}},
      {"light_shade", "\xe2\x96\x91", {0xB0}},
      {"double_corner", "\xe2\x95\x94", {0xC9}},
      {"no_break_space", "\xc2\xa0", {0xFF}},
      {"umlaut_in_word", "M\xc3\xbcnchen", {'M', 0x81, 'n', 'c', 'h', 'e', 'n'}},
      // ... and what has no code page 437 byte, or is not UTF-8.
      {"euro", "\xe2\x82\xac", {}},
      {"emoji", "\xf0\x9f\x98\x80", {}},
      {"stray_continuation", "\x80", {}},
      {"invalid_lead", "\xff", {}},
      {"overlong_slash", "\xc0\xaf", {}},
      {"overlong_three", "\xe0\x80\xaf", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"truncated", "\xc3", {}, false},
      {"broken_off", "\xc3" "a", {'a'}},
  };
  return cases;
}

TEST(TerminalKeys, EachSequenceGivesItsDosCodes) {
  for (const KeyCase& c : Cases()) {
    EXPECT_EQ(DecodeAll(c.bytes), c.codes) << c.name;
  }
}

// A terminal's sequence may arrive split over several reads.
TEST(TerminalKeys, ByteByByteGivesTheSameCodes) {
  for (const KeyCase& c : Cases()) {
    platform::KeyDecoder decoder;
    for (char byte : c.bytes) decoder.Feed(std::string(1, byte));
    decoder.Flush();
    EXPECT_EQ(Drain(decoder), c.codes) << c.name;
  }
}

// A complete sequence answers at once; only what may still grow waits for
// the escape timeout.
TEST(TerminalKeys, CompleteSequencesNeedNoTimeout) {
  for (const KeyCase& c : Cases()) {
    platform::KeyDecoder decoder;
    decoder.Feed(c.bytes);
    EXPECT_EQ(decoder.Pending(), !c.complete) << c.name;
    if (c.complete) {
      EXPECT_EQ(Drain(decoder), c.codes) << c.name;
    }
  }
}

TEST(TerminalKeys, LoneEscWaitsThenAnswersOnFlush) {
  platform::KeyDecoder decoder;
  decoder.Feed("\033");
  EXPECT_TRUE(decoder.Pending());
  EXPECT_FALSE(decoder.HasOutput());
  decoder.Flush();
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Drain(decoder), Codes{27});
  // The decoder goes on normally after a flush.
  decoder.Feed("\033[B");
  EXPECT_EQ(Drain(decoder), (Codes{0, 80}));
}

TEST(TerminalKeys, TerminalsOwnSequencesComeFirst) {
  platform::KeyDecoder decoder;
  decoder.AddSequence("\033[1~", platform::ScanKey(79));  // a terminal whose ESC[1~ is End
  decoder.AddSequence("\033XY", platform::ScanKey(59));
  decoder.AddSequence("q", platform::ScanKey(60));  // not an escape sequence: ignored
  decoder.Feed("\033[1~\033XYq");
  decoder.Flush();
  EXPECT_EQ(Drain(decoder), (Codes{0, 79, 0, 59, 'q'}));
  EXPECT_EQ(DecodeAll("\033XY"), (Codes{27, 'X', 'Y'}));  // unknown without it
}

TEST(TerminalKeys, TerminfoNamesCoverEveryNamedKey) {
  // Each key of the key notation has the terminfo capability that names it.
  const std::vector<std::pair<std::string, platform::DosKey>> expected = {
      {"kcuu1", platform::ScanKey(72)}, {"kcud1", platform::ScanKey(80)},
      {"kcub1", platform::ScanKey(75)}, {"kcuf1", platform::ScanKey(77)},
      {"khome", platform::ScanKey(71)}, {"kend", platform::ScanKey(79)},
      {"kich1", platform::ScanKey(82)}, {"kdch1", platform::ScanKey(83)},
      {"kpp", platform::ScanKey(73)},   {"knp", platform::ScanKey(81)},
      {"kf1", platform::ScanKey(59)},   {"kf10", platform::ScanKey(68)},
      {"kf11", platform::ScanKey(133)}, {"kf12", platform::ScanKey(134)},
  };
  for (const auto& [name, key] : expected) {
    bool found = false;
    for (const platform::TerminfoKey& t : platform::TerminfoKeys()) {
      if (name != t.capName) continue;
      found = true;
      EXPECT_EQ(t.key.code, key.code) << name;
      EXPECT_EQ(t.key.extended, key.extended) << name;
    }
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace
