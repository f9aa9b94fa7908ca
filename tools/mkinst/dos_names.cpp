/*
 * Checks names against DOS's 8.3 form and its device names by plain comparison, without changing
 * case. The two tests are independent: "CON.TXT" passes FitsDosName and is caught only by
 * IsDeviceName.
 */
#include "tools/mkinst/dos_names.h"

namespace mkinst {
namespace {

// Characters DOS accepts in a file name besides letters and digits.
constexpr std::string_view kDosNameSpecials = "!#$%&'()-@^_`{}~";

bool IsDosNameCharacter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || kDosNameSpecials.find(ch) != std::string_view::npos;
}

}  // namespace

bool FitsDosName(std::string_view name) {
  // Splits at the first dot, so "A.B.C" has the extension "B.C", which is short enough but fails
  // the character test on its dot.
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  // Refuses a name ending in its only dot, such as "README.".
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (std::string_view part : {base, extension})
    for (char ch : part)
      if (!IsDosNameCharacter(ch)) return false;
  return true;
}

bool IsDeviceName(std::string_view name) {
  constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1",
                                           "COM2", "COM3", "COM4", "LPT1", "LPT2",   "LPT3"};
  const std::string_view base = name.substr(0, name.find('.'));
  for (std::string_view device : kDevices)
    if (base == device) return true;
  return false;
}

}  // namespace mkinst
