#include "tools/mkinst/disassembler.h"

#include <algorithm>

#include "tools/mkinst/compiler.h"
#include "tools/mkinst/image_reader.h"
#include "tools/mkinst/source_writer.h"

namespace mkinst {
namespace {

// Every entry raw and every pool byte raw: exact for any image.
std::string AllRaw(const format::image::Bytes& image, std::vector<ReadEntry> entries, std::string_view origin) {
  for (ReadEntry& e : entries)
    if (e.entry.kind != EntryKind::Raw) MakeRaw(e, "written raw");
  return WriteSource(image, entries, origin).text;
}

// Pads the entries so that every target offset lies within them or directly
// behind the last one.
void ReachTargets(std::vector<ReadEntry>& entries) {
  size_t needed = entries.size();
  for (const ReadEntry& e : entries)
    for (int32_t target : e.targets)
      if (target >= 0) needed = std::max(needed, static_cast<size_t>(target / 4));
  while (entries.size() < needed) {
    ReadEntry unused;
    unused.bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    MakeRaw(unused, "");
    entries.push_back(unused);
  }
}

}  // namespace

std::string Disassemble(const format::image::Bytes& image, std::string_view origin) {
  std::vector<ReadEntry> entries = ReadEntries(image);
  ReachTargets(entries);
  // An entry that breaks a rule of the language (a block that is never
  // closed, an item outside its block ...) makes the compiler report its
  // line; such entries are written raw and the source is tried again.
  for (size_t round = 0; round <= entries.size(); ++round) {
    WrittenSource source = WriteSource(image, entries, origin);
    format::image::Bytes compiled{};
    Diagnostics diagnostics;
    if (Compile(source.text, compiled, diagnostics)) {
      if (compiled == image) return source.text;
      break;
    }
    bool progress = false;
    for (const Diagnostic& d : diagnostics.Sorted()) {
      auto entry = source.entryOfLine.find(d.line);
      if (entry == source.entryOfLine.end()) continue;
      ReadEntry& e = entries[static_cast<size_t>(entry->second)];
      if (e.entry.kind == EntryKind::Raw) continue;
      MakeRaw(e, d.message);
      progress = true;
    }
    if (!progress) break;
    ReachTargets(entries);
  }
  return AllRaw(image, entries, origin);
}

}  // namespace mkinst
