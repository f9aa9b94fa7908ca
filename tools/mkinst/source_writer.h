// Writes entries read from an image as script source (for the dump).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "format/image.h"
#include "tools/mkinst/image_reader.h"

namespace mkinst {

struct WrittenSource {
  std::string text;
  std::map<int, int> entryOfLine;  // source line -> index of the entry written there
};

WrittenSource WriteSource(const format::image::Bytes& image, const std::vector<ReadEntry>& entries, std::string_view origin);

// The generated label of an instruction offset.
std::string LabelName(int32_t offset);

}  // namespace mkinst
