// mkinst embed IMAGE -o OUT [--engine INSTALL]
#include <filesystem>
#include <iostream>

#include "tools/mkinst/commands.h"
#include "tools/mkinst/file_io.h"
#include "tools/mkinst/image_locate.h"
#include "tools/mkinst/output_dir.h"

namespace mkinst {
namespace {

constexpr std::string_view kUsage = "usage: mkinst embed IMAGE -o OUT [--engine INSTALL]\n";

// The release engine the build puts beside mkinst (release/INSTALL):
// optimised and stripped, the one for an installation disk. An installed
// mkinst takes the installed engine, which is that release engine. Without
// either (a mkinst copied elsewhere alone) the INSTALL beside mkinst.
std::string DefaultEmbedEngine() {
  std::string directory = OwnDirectory();
  if (!directory.empty()) {
    std::string release = directory + "/release/INSTALL";
    std::error_code code;
    if (std::filesystem::is_regular_file(release, code)) return release;
  }
  if (std::string installed = InstalledEngine(); !installed.empty()) return installed;
  return DefaultEngine();
}

}  // namespace

int RunEmbed(const std::vector<std::string>& args) {
  std::string imagePath, output, engine;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (args[i] == "--engine" && i + 1 < args.size()) {
      engine = args[++i];
    } else if (imagePath.empty() && !args[i].empty() && args[i][0] != '-') {
      imagePath = args[i];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (imagePath.empty() || output.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (engine.empty()) engine = DefaultEmbedEngine();

  std::string image;
  if (std::string error = ReadWholeFile(imagePath, image); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  if (!IsImageFile(image)) {
    std::cerr << "mkinst: " << imagePath << ": not a script image (18140 bytes with the marker 00 FF FE FD 00)\n";
    return 1;
  }
  if (static_cast<uint8_t>(image[0]) != format::image::kHeaderChars) {
    std::cerr << "mkinst: " << imagePath << ": the header's length byte is not 34, so the engine could not be "
              << "found again by mkinst; refusing to embed it\n";
    return 1;
  }
  if (std::string stray = StrayHeaderAndMarker(image); !stray.empty()) {
    std::cerr << "mkinst: " << imagePath << ": " << stray << "; refusing to embed it\n";
    return 1;
  }
  std::string program;
  if (std::string error = ReadWholeFile(engine, program); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  size_t offset = 0;
  std::string error;
  if (!LocateEngineImage(program, offset, error)) {
    std::cerr << "mkinst: " << engine << ": " << error << "\n";
    return 1;
  }
  program.replace(offset, image.size(), image);
  // The image's first or last bytes may join the engine's bytes around it
  // into another header and marker.
  size_t again = 0;
  if (!LocateImage(program, again, error) || again != offset) {
    std::cerr << "mkinst: " << engine << ": with " << imagePath << " in it the engine could not be found again "
              << "by mkinst (its bytes around the image read as another header and marker); refusing\n";
    return 1;
  }
  if (std::string failure = MakeOutputDirectory(output); !failure.empty()) {
    std::cerr << "mkinst: " << failure << "; nothing written\n";
    return 1;
  }
  if (std::string failure = WriteWholeFile(output, program, true); !failure.empty()) {
    std::cerr << "mkinst: " << failure << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mkinst
