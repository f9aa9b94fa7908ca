// From image back to script source: `mkinst dump`. The source compiles to
// exactly the image's bytes. Instructions are written in the language's
// ordinary form with generated labels at their targets; placements (@param,
// @text) appear only where the image lays its data out differently from the
// compiler, and whatever the ordinary form cannot say is written as raw
// entries and raw pool contents.
#pragma once

#include <string>
#include <string_view>

#include "format/image.h"

namespace mkinst {

std::string Disassemble(const format::image::Bytes& image, std::string_view origin);

}  // namespace mkinst
