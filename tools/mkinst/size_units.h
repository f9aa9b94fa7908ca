// A size written with a unit (need_space 260 KB, 260KB): the script language
// counts sizes in bytes and knows no units, so the author is told that, with
// the number to write, instead of the plain "too many values" or "bad number"
// that such a line would otherwise give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mkinst {

// True for the words an author may put behind a size: B, byte(s), K, KB,
// KiB, M, MB, MiB, G, GB, GiB (any case).
bool IsSizeUnit(std::string_view word);

// "sizes are in bytes, without a unit: ..." with what `number unit` is in
// bytes (both the 1024 and the 1000 reading where they differ).
std::string SizeUnitMessage(int64_t number, std::string_view unit);

}  // namespace mkinst
