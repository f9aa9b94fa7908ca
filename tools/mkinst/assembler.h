// Lays a parsed Program out as an 18,140-byte image: resolves labels, places
// parameters and texts (pool_layout.h), applies the raw pool contents and
// the header, and checks the image's limits.
#pragma once

#include "format/image.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/diagnostics.h"
#include "tools/mkinst/program.h"

namespace mkinst {

// The parameter bytes of one instruction in fetch order, targets resolved
// through `targetOffset` (the offset of each Target/ItemTarget parameter).
std::vector<uint8_t> EncodeParams(const Entry& entry, const std::vector<int32_t>& targetOffsets);

// Writes the image; returns false (with the errors) when it cannot be built.
// `room`, when given, gets what the image's tables and pools hold.
bool Assemble(const Program& program, format::image::Bytes& image, Diagnostics& diagnostics, Room* room = nullptr);

}  // namespace mkinst
