// Where a stream's ClearCodes end: what mkinst verify holds a check list's
// piece starts against. A piece may start only right after a ClearCode, in
// a fresh generation, which is what an installation decoding the pieces at
// once relies on.
//
// The codes are read as the decoder reads them, most significant bit
// first, nine bits wide at the start and after each ClearCode, one wider
// after each WidenCode, up to EndCode; no dictionary is needed for that.
// For a stream LzwDecode has read whole, the positions are exact.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace mkinst {

// The bit, counted from the stream's first, right after each ClearCode, in
// order; what was found before the bytes ran out, for a stream cut short.
std::vector<uint64_t> ClearCodeEnds(std::span<const uint8_t> stream);

}  // namespace mkinst
