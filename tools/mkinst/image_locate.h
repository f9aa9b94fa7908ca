// Finding a script image: a file that is one (18,140 bytes, with the marker
// bytes 00 FF FE FD 00 behind the header), or an engine executable that
// carries one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "format/image.h"

namespace mkinst {

// True when `bytes` is an image file: the right size and the marker.
bool IsImageFile(std::string_view bytes);

// Where the engine's image starts in `executable`: a header with length
// byte 34 followed by the marker, with a whole image behind it. Returns
// false with a message unless exactly one such place is found: writing into
// the wrong one would give an engine that silently runs its old script.
bool LocateImage(std::string_view executable, size_t& offset, std::string& error);

// Like LocateImage, for a file that is to become an installer: it must also
// be an executable (an ELF file) larger than an image. A bare image, or any
// other file that happens to hold one, is not an engine.
bool LocateEngineImage(std::string_view executable, size_t& offset, std::string& error);

// Empty when the header and marker (a length byte of 34 with the marker 35
// bytes behind it) stand only at the image's start; otherwise why the image
// cannot be embedded: an engine carrying a second such place could not be
// found again by mkinst.
std::string StrayHeaderAndMarker(std::string_view image);

// An image from a file that is an image or an engine.
std::string LoadImageFrom(const std::string& path, format::image::Bytes& bytes);

}  // namespace mkinst
