/*
 * Reduces names and patterns to fixed DOS shapes so that they can be compared. DosNameForm cuts
 * and checks a name, and FitsDosName accepts a host name only if that changed nothing but case.
 * MatchesPattern instead spreads both sides over 11 columns through FcbForm, which checks no
 * characters.
 */
#include "platform/dos/names.h"
#include "base/ascii.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";

bool IsNameChar(uint8_t ch) {
  // Callers cast to unsigned, so bytes from 80h up pass both tests here and count as name
  // characters.
  if (ch <= 0x20 || ch == 0x7F) return false;
  return kForbidden.find(static_cast<char>(ch)) == std::string_view::npos;
}

bool AllNameChars(std::string_view part) {
  for (char ch : part)
    if (!IsNameChar(static_cast<uint8_t>(ch))) return false;
  return true;
}

// Fills `out` (8 or 3 characters) from one part of a pattern.
void FillFcbPart(std::string_view part, char* out, size_t width) {
  size_t i = 0;
  for (; i < width && i < part.size(); ++i) {
    if (part[i] == '*') break;
    out[i] = part[i];
  }
  if (i < width && i < part.size() && part[i] == '*')
    for (; i < width; ++i) out[i] = '?';
}

}  // namespace

std::string VolumeLabelForm(std::string_view label) {
  std::string form = base::UpperCase(label.substr(0, 11));
  if (form.size() > 8) form.insert(form.begin() + 8, '.');
  return form;
}

std::string DosNameForm(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  base = base.substr(0, 8);
  extension = extension.substr(0, 3);
  if (base.empty() || !AllNameChars(base) || !AllNameChars(extension)) return {};
  std::string form = base::UpperCase(base);
  if (!extension.empty()) {
    form += '.';
    form += base::UpperCase(extension);
  }
  return form;
}

bool FitsDosName(std::string_view hostName) {
  std::string form = DosNameForm(hostName);
  // "LONGFILENAME.TXT" is cut to "LONGFILE.TXT" and so differs; "NAME." loses its dot and differs
  // too.
  return !form.empty() && form == base::UpperCase(hostName);
}

std::string FcbForm(std::string_view text) {
  std::string fcb(11, ' ');
  size_t dot = text.find('.');
  FillFcbPart(text.substr(0, dot), fcb.data(), 8);
  if (dot != std::string_view::npos) FillFcbPart(text.substr(dot + 1), fcb.data() + 8, 3);
  return fcb;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  std::string want = base::UpperCase(FcbForm(pattern));
  std::string have = base::UpperCase(FcbForm(name));
  for (size_t i = 0; i < 11; ++i)
    if (want[i] != '?' && want[i] != have[i]) return false;
  return true;
}

}  // namespace platform
