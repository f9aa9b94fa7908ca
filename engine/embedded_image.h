// The script image carried in the executable (patched in after linking).
#pragma once

#include "format/image.h"

namespace engine {

const format::image::Bytes& EmbeddedImage();

}  // namespace engine
