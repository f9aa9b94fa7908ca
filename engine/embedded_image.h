// The script image carried in the executable (patched in after linking).
#pragma once

#include "engine/image.h"

namespace engine {

const image::Bytes& EmbeddedImage();

}  // namespace engine
