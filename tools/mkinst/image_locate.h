// Finding a script image: a file that is one (18,140 bytes, with the marker
// bytes 00 FF FE FD 00 behind the header), or an engine executable that
// carries one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/image.h"

namespace mkinst {

// True when `bytes` is an image file: the right size and the marker.
bool IsImageFile(std::string_view bytes);

// Where the engine's image starts in `executable`: a header with length
// byte 34 followed by the marker, with a whole image behind it. Returns
// false with a message unless exactly one such place is found: writing into
// the wrong one would give an engine that silently runs its old script.
bool LocateImage(std::string_view executable, size_t& offset, std::string& error);

// An image from a file that is an image or an engine.
std::string LoadImageFrom(const std::string& path, image::Bytes& bytes);

}  // namespace mkinst
