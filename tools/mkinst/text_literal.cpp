/*
 * Converts between quoted script texts and the code page 437 bytes an image stores. DecodeLiteral
 * reads a literal, handing {HH} and {HH*N} to DecodeBraceEscape, and EncodeLiteral writes one in
 * the same notation. The two share their rules for doubled quotes, doubled braces and the repeat
 * limit, so a change to one needs the matching change in the other.
 */
#include "tools/mkinst/text_literal.h"

#include <cstdint>

#include "platform/platform.h"

namespace mkinst {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads "{HH}" or "{HH*N}" at source[pos] (the brace).
std::string DecodeBraceEscape(std::string_view source, size_t& pos, std::string& bytes) {
  size_t close = source.find('}', pos);
  if (close == std::string_view::npos) return "an escape '{' is not closed by '}'";
  std::string_view inside = source.substr(pos + 1, close - pos - 1);
  int high = inside.size() >= 2 ? HexValue(inside[0]) : -1;
  int low = inside.size() >= 2 ? HexValue(inside[1]) : -1;
  // "{41*3}" passes and appends three bytes 41; behind the two hex digits only '*' may follow.
  if (high < 0 || low < 0 || (inside.size() > 2 && inside[2] != '*'))
    return "bad escape {" + std::string(inside) + "}: write {HH} or {HH*N} with two hex digits, or {{ for a brace";
  size_t count = 1;
  if (inside.size() > 2) {
    std::string_view digits = inside.substr(3);
    // Three digits at most keep the count at 999 or below until the range check.
    if (digits.empty() || digits.size() > 3) return "bad repeat count in {" + std::string(inside) + "}";
    count = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return "bad repeat count in {" + std::string(inside) + "}";
      count = count * 10 + static_cast<size_t>(c - '0');
    }
    if (count < 1 || count > 255) return "repeat count in {" + std::string(inside) + "} must be 1..255";
  }
  bytes.append(count, static_cast<char>(high * 16 + low));
  pos = close + 1;
  return {};
}

}  // namespace

// source[pos] must be the opening quote, and whichever character stands there also closes the
// text. Decoded bytes are appended to `bytes`. `pos` moves behind the closing quote only on
// success; after an error it is unchanged, though `bytes` may hold the part already read.
std::string DecodeLiteral(std::string_view source, size_t& pos, std::string& bytes) {
  char quote = source[pos];
  size_t at = pos + 1;
  while (true) {
    if (at >= source.size()) return std::string("text not closed by ") + quote;
    char c = source[at];
    if (c == quote) {
      // A doubled quote stands for one, so 'it''s' gives it's.
      if (at + 1 < source.size() && source[at + 1] == quote) {
        bytes.push_back(quote);
        at += 2;
        continue;
      }
      pos = at + 1;
      return {};
    }
    if (c == '{') {
      if (at + 1 < source.size() && source[at + 1] == '{') {
        bytes.push_back('{');
        at += 2;
        continue;
      }
      std::string error = DecodeBraceEscape(source, at, bytes);
      if (!error.empty()) return error;
      continue;
    }
    uint8_t u = static_cast<uint8_t>(c);
    if (u >= 0x20 && u < 0x7F) {
      bytes.push_back(c);
      ++at;
      continue;
    }
    if (u < 0x80) return "control character in a text: write it as {" + std::string(1, "0123456789ABCDEF"[u >> 4]) +
                        std::string(1, "0123456789ABCDEF"[u & 15]) + "}";
    // DecodeUtf8 has to move `at` past the character, as nothing else on this path does.
    int32_t code = platform::DecodeUtf8(source, at);
    if (code < 0) return "a text holds bytes that are not UTF-8: write such bytes as {HH}";
    int cp437 = platform::Cp437FromUnicode(static_cast<char32_t>(code));
    if (cp437 < 0) return "a text holds a character that code page 437 does not have";
    bytes.push_back(static_cast<char>(cp437));
  }
}

std::string CheckTextLine(std::string_view bytes) {
  // Exactly 80 bytes still pass.
  if (bytes.size() > 80) return "text is " + std::to_string(bytes.size()) + " characters long; a text line holds 80";
  if (!bytes.empty() && static_cast<uint8_t>(bytes.back()) == 0xFE)
    return "a text cannot end in the byte FE: it would read as the unused fill of its line";
  return {};
}

std::string EncodeLiteral(std::string_view bytes, char quote) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(1, quote);
  for (size_t i = 0; i < bytes.size();) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    // Stops at 255, the largest count DecodeBraceEscape takes: 300 bytes 01 become
    // {01*255}{01*45}.
    size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 255) ++run;
    bool ascii = b >= 0x20 && b < 0x7F;
    if (ascii) {
      if (b == static_cast<uint8_t>(quote)) out += std::string(2, quote);
      else if (b == '{') out += "{{";
      else out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // Printable ASCII never gets here, so 80 spaces stay 80 spaces, while 80 bytes C4 become
    // {C4*80}. Shorter runs are written byte by byte.
    if (run >= 4) {
      out += std::string("{") + kHex[b >> 4] + kHex[b & 15] + "*" + std::to_string(run) + "}";
      i += run;
      continue;
    }
    char32_t glyph = platform::Cp437ToUnicode(b);
    // A glyph is used only if it maps back to the same byte. Bytes below 20 are written in hex,
    // since DecodeLiteral rejects raw control characters. FF, the no-break space, is too, as it
    // would look like an ordinary space.
    bool glyphRoundTrips = b >= 0x7F && b != 0xFF && platform::Cp437FromUnicode(glyph) == b;
    if (glyphRoundTrips) {
      platform::AppendUtf8(out, glyph);
    } else {
      out += std::string("{") + kHex[b >> 4] + kHex[b & 15] + "}";
    }
    ++i;
  }
  out.push_back(quote);
  return out;
}

}  // namespace mkinst
