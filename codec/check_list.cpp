#include "codec/check_list.h"

#include <algorithm>
#include <charconv>

#include "base/decimal_text.h"

namespace codec {

namespace {

// Version 1 for a list without PIECE lines, so that the list of an archive
// of small files reads as it always has; version 2 for one with them.
constexpr std::string_view kHeaderLine = "MKINST CHECK LIST 1\n";
constexpr std::string_view kPiecesHeaderLine = "MKINST CHECK LIST 2\n";
constexpr std::string_view kMemberWord = "MEMBER ";
constexpr std::string_view kPieceWord = "PIECE ";
static_assert(kHeaderLine.size() == kPiecesHeaderLine.size());
constexpr std::string_view kEndWord = "END ";
constexpr char kHex[] = "0123456789ABCDEF";

bool IsPlainNameByte(uint8_t byte) { return byte >= '!' && byte <= '~' && byte != '%'; }

void AppendHex(std::string& out, uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

std::string EscapedName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto byte = static_cast<uint8_t>(ch);
    if (IsPlainNameByte(byte)) {
      out += ch;
    } else {
      out += '%';
      AppendHex(out, byte, 2);
    }
  }
  return out;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Reads one field up to the next blank (or the end of the line).
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}
  template <class Unsigned>
  bool Number(Unsigned& value) {
    const std::string_view field = Field();
    if (field.empty() || (field.size() > 1 && field[0] == '0')) return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc{} && end == field.data() + field.size();
  }
  bool Crc(uint32_t& value) {
    const std::string_view field = Field();
    if (field.size() != 8) return false;
    value = 0;
    for (char ch : field) {
      const int digit = HexDigit(ch);
      if (digit < 0) return false;
      value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
  }
  bool Name(std::string& name) {
    const std::string_view field = Field();
    if (field.empty()) return false;
    name.clear();
    for (size_t i = 0; i < field.size(); ++i) {
      const auto byte = static_cast<uint8_t>(field[i]);
      if (byte != '%') {
        if (!IsPlainNameByte(byte)) return false;
        name += field[i];
        continue;
      }
      const int high = i + 1 < field.size() ? HexDigit(field[i + 1]) : -1;
      const int low = i + 2 < field.size() ? HexDigit(field[i + 2]) : -1;
      // A byte that could stand as itself is never escaped, and no stored
      // name holds a 00 byte: either is a list no tool wrote.
      const int value = high * 16 + low;
      if (high < 0 || low < 0 || value == 0 || IsPlainNameByte(static_cast<uint8_t>(value))) return false;
      name += static_cast<char>(value);
      i += 2;
    }
    return true;
  }
  bool AtEnd() const { return ended_ && rest_.empty(); }

 private:
  std::string_view Field() {
    if (ended_) return {};
    const size_t blank = rest_.find(' ');
    std::string_view field = rest_.substr(0, blank);
    if (blank == std::string_view::npos) {
      ended_ = true;
      rest_ = {};
    } else {
      rest_.remove_prefix(blank + 1);
    }
    return field;
  }
  std::string_view rest_;
  bool ended_ = false;
};

bool ParseMember(std::string_view line, CheckEntry& entry) {
  LineReader reader(line);
  return reader.Number(entry.offset) && reader.Number(entry.size) && reader.Crc(entry.crc) &&
         reader.Name(entry.name) && reader.AtEnd();
}

// A PIECE line, after the member's PIECE lines so far: above 0 and above
// the one before.
bool ParsePiece(std::string_view line, std::vector<uint64_t>& pieces) {
  LineReader reader(line);
  uint64_t bit = 0;
  if (!reader.Number(bit) || !reader.AtEnd()) return false;
  if (bit == 0 || (!pieces.empty() && bit <= pieces.back())) return false;
  pieces.push_back(bit);
  return true;
}

// The END line, against what the lines before it said.
bool ParseEnd(std::string_view line, std::string_view before, CheckList& list) {
  LineReader reader(line);
  uint32_t count = 0, listCrc = 0;
  if (!reader.Number(count) || !reader.Number(list.archiveBytes) || !reader.Crc(listCrc) || !reader.AtEnd())
    return false;
  if (count != list.members.size()) return false;
  return listCrc == Crc32(0, reinterpret_cast<const uint8_t*>(before.data()), before.size());
}

// Offsets rise from 0 and stay inside the archive; a member's pieces begin
// inside its stream, which runs from behind its name's terminator to the
// next member or the archive's end.
bool OffsetsFit(const CheckList& list) {
  for (size_t i = 0; i < list.members.size(); ++i) {
    const CheckEntry& entry = list.members[i];
    if (entry.offset >= list.archiveBytes) return false;
    if (i == 0 ? entry.offset != 0 : entry.offset <= list.members[i - 1].offset) return false;
    if (entry.pieces.empty()) continue;
    const uint64_t end = i + 1 < list.members.size() ? list.members[i + 1].offset : list.archiveBytes;
    const uint64_t streamStart = uint64_t{entry.offset} + entry.name.size() + 1;
    if (streamStart >= end || entry.pieces.back() >= 8 * (end - streamStart)) return false;
  }
  return true;
}

void AppendNumber64(std::string& out, uint64_t value) {
  char digits[20];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string FormatCheckList(const CheckList& list) {
  const bool anyPieces =
      std::any_of(list.members.begin(), list.members.end(), [](const CheckEntry& e) { return !e.pieces.empty(); });
  std::string out(anyPieces ? kPiecesHeaderLine : kHeaderLine);
  for (const CheckEntry& entry : list.members) {
    out += kMemberWord;
    base::AppendNumber(out, entry.offset);
    out += ' ';
    base::AppendNumber(out, entry.size);
    out += ' ';
    AppendHex(out, entry.crc, 8);
    out += ' ';
    out += EscapedName(entry.name);
    out += '\n';
    for (uint64_t bit : entry.pieces) {
      out += kPieceWord;
      AppendNumber64(out, bit);
      out += '\n';
    }
  }
  const uint32_t listCrc = Crc32(0, reinterpret_cast<const uint8_t*>(out.data()), out.size());
  out += kEndWord;
  base::AppendNumber(out, static_cast<uint32_t>(list.members.size()));
  out += ' ';
  base::AppendNumber(out, list.archiveBytes);
  out += ' ';
  AppendHex(out, listCrc, 8);
  out += '\n';
  return out;
}

bool ParseCheckList(std::string_view text, CheckList& list) {
  list = CheckList{};
  const bool version2 = text.starts_with(kPiecesHeaderLine);
  if (!version2 && !text.starts_with(kHeaderLine)) return false;
  size_t at = kHeaderLine.size();  // both headers are as long
  bool anyPiece = false;
  for (;;) {
    const size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos) return false;
    const std::string_view line = text.substr(at, newline - at);
    if (line.starts_with(kEndWord)) {
      // Nothing may follow the END line.
      // Version 2 exactly when there are pieces: one spelling for each list.
      return newline + 1 == text.size() && anyPiece == version2 && ParseEnd(line.substr(kEndWord.size()), text.substr(0, at), list) &&
             OffsetsFit(list);
    }
    if (line.starts_with(kPieceWord)) {
      if (!version2 || list.members.empty()) return false;
      if (!ParsePiece(line.substr(kPieceWord.size()), list.members.back().pieces)) return false;
      anyPiece = true;
      at = newline + 1;
      continue;
    }
    if (!line.starts_with(kMemberWord)) return false;
    CheckEntry entry;
    if (!ParseMember(line.substr(kMemberWord.size()), entry)) return false;
    list.members.push_back(std::move(entry));
    at = newline + 1;
  }
}

std::string CheckListPathFor(std::string_view archivePath) {
  const size_t leaf = archivePath.find_last_of("\\:");
  const size_t leafStart = leaf == std::string_view::npos ? 0 : leaf + 1;
  const size_t dot = archivePath.find('.', leafStart);
  std::string path(archivePath.substr(0, dot));
  path += ".SUM";
  return path;
}

}  // namespace codec
