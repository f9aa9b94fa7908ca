/*
 * Decides whether the terminal named by TERM can be used and collects its control strings, key
 * strings and size from terminfo. The defaults already in the facts are replaced only by non-empty
 * strings. Loading the entry with setupterm has to come before the capability lookups, which read
 * the entry it makes current.
 */
#include "platform/terminal/terminfo.h"

#include <term.h>

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// A string capability, "" when the entry has none. Padding ($<5>) is for
// real serial terminals and is left out, as the writer sends no padding.
std::string Capability(const char* name) {
  // tigetstr returns null for an absent capability and -1 cast to a pointer for a name that is no
  // string capability; neither may be read as text.
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (std::string_view s = value; !s.empty();) {
    if (s.starts_with("$<")) {
      size_t close = s.find('>');
      // A "$<" without a closing '>' is no padding and is copied as it stands.
      if (close != std::string_view::npos) {
        s.remove_prefix(close + 1);
        continue;
      }
    }
    out.push_back(s.front());
    s.remove_prefix(1);
  }
  return out;
}

void Prefer(std::string& target, const char* name) {
  std::string value = Capability(name);
  if (!value.empty()) target = value;
}

}  // namespace

bool ReadTerminalFacts(int fd, TerminalFacts& facts, std::string& reason) {
  const char* term = std::getenv("TERM");
  std::string_view name = term != nullptr ? term : "";
  if (name.empty() || name == "dumb") {
    reason = name.empty() ? "TERM is not set" : "TERM=dumb cannot place the cursor";
    return false;
  }
  int error = 0;
  // Passing `error` makes setupterm return on failure; with a null pointer it would print a
  // message and exit the program.
  if (setupterm(nullptr, fd, &error) != 0) return true;  // unknown to terminfo: ANSI
  if (Capability("cup").empty()) {
    reason = "TERM=" + std::string(name) + " cannot place the cursor";
    return false;
  }
  // tigetnum gives a negative number when the value is missing, which counts here as no bright
  // colours.
  facts.traits.brightColours = tigetnum("colors") >= 16;
  Prefer(facts.traits.hideCursor, "civis");
  Prefer(facts.traits.showCursor, "cnorm");
  Prefer(facts.bellBytes, "bel");
  Prefer(facts.autowrapOff, "rmam");
  Prefer(facts.autowrapOn, "smam");
  for (const TerminfoKey& key : TerminfoKeys()) {
    std::string bytes = Capability(key.capName);
    if (!bytes.empty()) facts.keys.emplace_back(std::move(bytes), key.key);
  }
  // Missing sizes come back negative and are stored as 0.
  facts.entryRows = tigetnum("lines") > 0 ? tigetnum("lines") : 0;
  facts.entryColumns = tigetnum("cols") > 0 ? tigetnum("cols") : 0;
  return true;
}

}  // namespace platform
