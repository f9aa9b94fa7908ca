// mkinst compile SCRIPT [-o IMAGE] [--quiet] [-Werror]
#include <iostream>

#include "tools/mkinst/commands.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/file_io.h"
#include "tools/mkinst/image_locate.h"
#include "tools/mkinst/output_dir.h"

namespace mkinst {
namespace {

// Compiles a script to an image in memory and writes it to disk only after the checks pass.
// RunCompile reads the arguments, takes the output name from DefaultOutput when -o gives none,
// then compiles, checks the bytes, makes the directory and writes. Wrong usage returns 2, a failed
// step 1, success 0.
constexpr std::string_view kUsage = "usage: mkinst compile SCRIPT [-o IMAGE] [--quiet] [-Werror]\n";

std::string DefaultOutput(const std::string& script) {
  size_t slash = script.rfind('/');
  size_t dot = script.rfind('.');
  // A dot before the last slash belongs to a folder: "v1.2/setup" becomes "v1.2/setup.img", while
  // "v1.2/setup.inst" has its extension replaced.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return script + ".img";
  return script.substr(0, dot) + ".img";
}

}  // namespace

int RunCompile(const std::vector<std::string>& args) {
  std::string script, output;
  CompileOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    // A final -o with no value fails this test and, starting with '-', ends at the usage message.
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (args[i] == "--quiet") {
      options.quiet = true;
    } else if (args[i] == "-Werror") {
      options.warningsAreErrors = true;
    } else if (script.empty() && !args[i].empty() && args[i][0] != '-') {
      script = args[i];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (script.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (output.empty()) output = DefaultOutput(script);
  format::image::Bytes image{};
  if (!CompileScriptFile(script, image, "no image written", options)) return 1;
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  // Runs before the output directory is made, so a refused image leaves nothing behind.
  if (std::string stray = StrayHeaderAndMarker(bytes); !stray.empty()) {
    std::cerr << "mkinst: " << script << ": " << stray << "; no image written\n";
    return 1;
  }
  if (std::string error = MakeOutputDirectory(output); !error.empty()) {
    std::cerr << "mkinst: " << error << "; no image written\n";
    return 1;
  }
  if (std::string error = WriteWholeFile(output, bytes); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mkinst
