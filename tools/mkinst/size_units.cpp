/*
 * Recognises a unit word written behind a size and builds the message that tells the author which
 * plain byte count to write. Both public functions look the word up through FindUnit in one table,
 * so a word that IsSizeUnit accepts is also one that SizeUnitMessage can convert.
 */
#include "tools/mkinst/size_units.h"

#include <array>

#include "base/ascii.h"

namespace mkinst {
namespace {

struct Unit {
  std::string_view word;
  int power;  // of 1024 (and of 1000)
};

constexpr std::array<Unit, 11> kUnits = {{{"b", 0},
                                          {"byte", 0},
                                          {"bytes", 0},
                                          {"k", 1},
                                          {"kb", 1},
                                          {"kib", 1},
                                          {"m", 2},
                                          {"mb", 2},
                                          {"mib", 2},
                                          {"g", 3},
                                          {"gb", 3}}};

const Unit* FindUnit(std::string_view word) {
  std::string lower = base::LowerCase(word);
  // The table has no row for "gib", so it is folded into "gb" here; both have power 3.
  if (lower == "gib") lower = "gb";
  for (const Unit& unit : kUnits)
    if (unit.word == lower) return &unit;
  return nullptr;
}

// 1234567 as 1_234_567, the way a script may write it.
std::string Grouped(int64_t number) {
  std::string digits = std::to_string(number);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts from the right: for the 7 digits of 1234567 the separator falls before i = 1 and i =
    // 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('_');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

bool IsSizeUnit(std::string_view word) { return FindUnit(word) != nullptr; }

std::string SizeUnitMessage(int64_t number, std::string_view unit) {
  const std::string head = "sizes are in bytes, without a unit: ";
  const Unit* found = FindUnit(unit);
  // The upper limit keeps the products below within int64_t: 1,000,000 times 1024 cubed is about
  // 1.07e15.
  if (found == nullptr || number < 0 || number > 1'000'000) return head + "write the number of bytes alone";
  if (found->power == 0) return head + "write " + Grouped(number) + " alone";
  int64_t binary = number, decimal = number;
  // 260 KB has power 1 and gives 266_240 (or 260_000).
  for (int i = 0; i < found->power; ++i) binary *= 1024, decimal *= 1000;
  return head + std::to_string(number) + " " + std::string(unit) + " is " + Grouped(binary) + " bytes (or " +
         Grouped(decimal) + ")";
}

}  // namespace mkinst
