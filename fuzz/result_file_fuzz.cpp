// Any bytes as the pieces of a run's result: its status and end, the 25
// screen rows (any bytes, well-formed UTF-8 or not) and the DOS paths made
// and removed (code page 437 bytes). What the --result writer makes of
// them must be one object that a strict JSON reader takes, and every value
// must read back as it was given: the paths in UTF-8, the rows as given
// when they were UTF-8 already.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "tests/support/strict_json.h"

namespace {

using testing_support::JsonValue;

// Pieces of the input, separated by 0xFF bytes.
struct Pieces {
  std::string_view rest;
  std::string Next() {
    const size_t end = rest.find('\xFF');
    std::string piece(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return piece;
  }
};

bool WellFormedUtf8(std::string_view text) {
  size_t at = 0;
  while (at < text.size())
    if (platform::DecodeUtf8(text, at) < 0) return false;
  return true;
}

void ExpectList(const JsonValue& object, std::string_view key, const std::vector<std::string>& dosPaths) {
  const JsonValue* list = object.Find(key);
  if (list == nullptr || list->kind != JsonValue::Kind::Array || list->items.size() != dosPaths.size()) std::abort();
  for (size_t i = 0; i < dosPaths.size(); ++i)
    if (list->items[i].kind != JsonValue::Kind::String || list->items[i].text != platform::DosTextUtf8(dosPaths[i]))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  platform::RunSummary summary;
  summary.status = data[0];
  summary.end = static_cast<platform::EndKind>(data[1] % 8);
  Pieces pieces{std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3)};
  for (int row = 0; row < 25; ++row) summary.screen.push_back(pieces.Next());
  std::vector<std::string>* lists[] = {&summary.made.directories, &summary.made.files, &summary.made.removed};
  for (size_t i = 0; !pieces.rest.empty(); ++i) lists[(data[2] + i) % 3]->push_back(pieces.Next());
  if (data[2] & 0x80) summary.made.log = summary.made.files.empty() ? "C:\\LOG" : summary.made.files.back();

  const std::string json = platform::FormatResult(summary);
  JsonValue object;
  std::string error;
  if (!testing_support::ParseStrictJson(json, object, error) || object.kind != JsonValue::Kind::Object) std::abort();

  const JsonValue* status = object.Find("status");
  if (status == nullptr || status->kind != JsonValue::Kind::Number || status->text != std::to_string(data[0]))
    std::abort();
  const JsonValue* end = object.Find("end");
  if (end == nullptr || end->kind != JsonValue::Kind::String || end->text != platform::EndName(summary.end))
    std::abort();
  const JsonValue* screen = object.Find("screen");
  if (screen == nullptr || screen->kind != JsonValue::Kind::Array || screen->items.size() != 25) std::abort();
  for (size_t row = 0; row < 25; ++row) {
    if (screen->items[row].kind != JsonValue::Kind::String) std::abort();
    if (WellFormedUtf8(summary.screen[row]) && screen->items[row].text != summary.screen[row]) std::abort();
  }
  ExpectList(object, "directories", summary.made.directories);
  ExpectList(object, "files", summary.made.files);
  ExpectList(object, "removed", summary.made.removed);
  const JsonValue* log = object.Find("log");
  if (log == nullptr) std::abort();
  if (summary.made.log.empty() ? log->kind != JsonValue::Kind::Null
                               : log->kind != JsonValue::Kind::String || log->text != platform::DosTextUtf8(summary.made.log))
    std::abort();
  return 0;
}
