// A parsed script: its entries of the instruction table in order, its
// labels, and the raw pool contents and header it asks for.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/mkinst/vocabulary.h"

namespace mkinst {

enum class EntryKind : uint8_t {
  Instruction,  // an opcode with its parameters and texts
  Raw,          // four bytes of the instruction table, unchecked (.raw)
};

struct Entry {
  EntryKind kind = EntryKind::Instruction;
  // False for an instruction whose line has an error: it keeps its place in
  // the table and in its block, so that one mistake is reported once, but
  // carries no parameters or texts and is never assembled.
  bool valid = true;
  int line = 0;
  uint8_t opcode = 0;
  std::vector<ParamValue> params;  // in fetch order (format::OpcodeInfo::params)
  std::vector<std::string> texts;  // code page 437 bytes, in fetch order
  // The source line of each text where it is not `line` (a write_file's
  // lines), for messages about one of them.
  std::vector<int> textLines;
  // need_space "PATTERN"...: the archives whose unpacked bytes the compiler
  // adds up into the byte count (space_from_archives.h), as written.
  std::vector<std::string> spaceArchives;
  std::optional<int32_t> paramAt;  // explicit operand (@param=N)
  std::optional<int32_t> textAt;   // explicit text index (@text=N)
  std::array<uint8_t, 4> raw{};
};

// Raw pool contents (.params, .line), laid over what the instructions leave
// unused.
struct ParamOverlay {
  int line = 0;
  int offset = 0;
  std::vector<uint8_t> bytes;
};

struct LineOverlay {
  int line = 0;
  int index = 0;
  std::string text;
  int length = 80;  // the stored length byte
};

struct Label {
  int entryIndex = 0;  // the entry it stands before
  int line = 0;
};

struct Program {
  std::vector<Entry> entries;
  std::map<std::string, Label> labels;
  std::vector<ParamOverlay> paramOverlays;
  std::vector<LineOverlay> lineOverlays;
  std::optional<std::string> header;  // 34 characters as a person reads them
  int headerLength = 34;
};

}  // namespace mkinst
