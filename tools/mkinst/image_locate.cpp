/*
 * Finds the script image in a file's bytes and copies it out. LoadImageFrom reads the whole file,
 * takes it as it is when size and marker fit, and otherwise hands a larger file to LocateImage,
 * which accepts exactly one hit. LocateEngineImage puts stricter checks in front of the same
 * search. StrayHeaderAndMarker looks at an image before it is embedded, for a pattern this search
 * would hit a second time.
 */
#include "tools/mkinst/image_locate.h"

#include <algorithm>
#include <vector>

#include "tools/mkinst/file_io.h"

namespace mkinst {
namespace {

// The bound is tested first, so a file too short to hold the marker is no match and the loop stays
// inside the bytes.
bool MarkerAt(std::string_view bytes, size_t at) {
  if (at + format::image::kMarkerOffset + format::image::kMarker.size() > bytes.size()) return false;
  for (size_t i = 0; i < format::image::kMarker.size(); ++i)
    if (static_cast<uint8_t>(bytes[at + format::image::kMarkerOffset + i]) != format::image::kMarker[i]) return false;
  return true;
}

// Split in two because a hex escape takes in every hex digit behind it, and the E of ELF is one.
constexpr std::string_view kElfMagic = "\x7F" "ELF";

bool HeaderAndMarkerAt(std::string_view bytes, size_t at) {
  return at < bytes.size() && static_cast<uint8_t>(bytes[at]) == format::image::kHeaderChars && MarkerAt(bytes, at);
}

// Where in the image a byte offset lies, as an author would look for it.
std::string RegionOf(size_t at) {
  using format::image::kInstructionOffset, format::image::kParamOffset, format::image::kTextOffset;
  // Tested from the highest offset down, so the first match is the region that holds the byte.
  if (at >= kTextOffset) return "text line " + std::to_string((at - kTextOffset) / format::image::kTextLineBytes);
  if (at >= kParamOffset) return "parameter byte " + std::to_string(at - kParamOffset);
  if (at >= kInstructionOffset) return "instruction entry " + std::to_string((at - kInstructionOffset) / 4);
  return "the header";
}

}  // namespace

bool IsImageFile(std::string_view bytes) { return bytes.size() == format::image::kImageBytes && MarkerAt(bytes, 0); }

bool LocateImage(std::string_view executable, size_t& offset, std::string& error) {
  std::vector<size_t> found;
  std::string_view marker(reinterpret_cast<const char*>(format::image::kMarker.data()), format::image::kMarker.size());
  // Moves on by one byte, not by the marker's length: the marker starts and ends with 00, so two
  // of them can share a byte.
  for (size_t at = executable.find(marker); at != std::string_view::npos; at = executable.find(marker, at + 1)) {
    // Without this the unsigned subtraction below would wrap round for a marker too near the start
    // to have a header.
    if (at < format::image::kMarkerOffset) continue;
    size_t start = at - format::image::kMarkerOffset;
    if (start + format::image::kImageBytes > executable.size()) continue;
    if (static_cast<uint8_t>(executable[start]) != format::image::kHeaderChars) continue;
    found.push_back(start);
  }
  if (found.size() == 1) {
    offset = found[0];
    return true;
  }
  error = found.empty() ? "carries no script image (no header and marker 00 FF FE FD 00 found): not an engine"
                        : "carries " + std::to_string(found.size()) +
                              " places that look like a script image; refusing to guess which one is the engine's";
  return false;
}

bool LocateEngineImage(std::string_view executable, size_t& offset, std::string& error) {
  if (executable.substr(0, kElfMagic.size()) != kElfMagic) {
    error = "not an engine (not an executable program: no ELF header)";
    return false;
  }
  if (executable.size() <= format::image::kImageBytes) {
    error = "not an engine (" + std::to_string(executable.size()) + " bytes, no larger than a script image)";
    return false;
  }
  return LocateImage(executable, offset, error);
}

std::string StrayHeaderAndMarker(std::string_view image) {
  constexpr size_t kSpan = format::image::kMarkerOffset + format::image::kMarker.size();  // length byte to the marker's end
  // Starts at 1 because the image's own header stands at 0. The span is 35 + 5 = 40 bytes, so a
  // hit at 100 is reported as bytes 100..139.
  for (size_t at = 1; at + kSpan <= image.size(); ++at)
    if (HeaderAndMarkerAt(image, at))
      return "bytes " + std::to_string(at) + ".." + std::to_string(at + kSpan - 1) + " (from " + RegionOf(at) +
             " on) read as a second header and marker 00 FF FE FD 00; an engine carrying this image could not be "
             "found again by mkinst";
  return {};
}

std::string LoadImageFrom(const std::string& path, format::image::Bytes& bytes) {
  std::string contents;
  if (std::string error = ReadWholeFile(path, contents); !error.empty()) return error;
  size_t offset = 0;
  // A bare image keeps offset 0. Unlike LocateEngineImage, the search below asks for no ELF
  // header.
  if (!IsImageFile(contents)) {
    std::string error;
    if (contents.size() == format::image::kImageBytes) return path + ": not a script image (the marker bytes 00 FF FE FD 00 are missing)";
    if (contents.size() < format::image::kImageBytes)
      return path + ": not a script image (" + std::to_string(contents.size()) + " bytes; an image has 18140)";
    if (!LocateImage(contents, offset, error))
      return path + ": not a script image (" + std::to_string(contents.size()) + " bytes) and " + error;
  }
  std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(offset), format::image::kImageBytes, bytes.begin());
  return {};
}

}  // namespace mkinst
