// Any line and any variable values: substitution must end, keep at most 80
// characters, and leave no run of backslashes in a line with a colon.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Fields separated by 0 bytes: the line, then the values of the six
  // variables in their order.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view fields[7];
  for (std::string_view& field : fields) {
    size_t end = rest.find('\0');
    field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  engine::ResetVariables();
  engine::ScriptVariables& v = engine::Vars();
  v.ChoiceResult = fields[1];
  v.InputResult = fields[2];
  v.BootDrive = fields[3];
  v.UserVar1 = fields[4];
  v.UserVar2 = fields[5];
  v.UserVar3 = fields[6];
  base::Text80 out = engine::SubstituteVariables(fields[0]);
  if (out.size() > 80) std::abort();
  if (out.view().find(':') != std::string_view::npos && out.view().find("\\\\") != std::string_view::npos)
    std::abort();
  return 0;
}
