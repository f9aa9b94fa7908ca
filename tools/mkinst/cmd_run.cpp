// mkinst run [--engine INSTALL] [--quiet] [-Werror] SCRIPT [host options of INSTALL ...]
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tools/mkinst/commands.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/engine_run.h"
#include "tools/mkinst/file_io.h"

namespace mkinst {
namespace {

constexpr std::string_view kUsage = "usage: mkinst run [--engine INSTALL] [--quiet] [-Werror] SCRIPT [INSTALL host options ...]\n";

}  // namespace

int RunRun(const std::vector<std::string>& args) {
  std::string engine;
  CompileOptions options;
  size_t at = 0;
  // mkinst's own options come before SCRIPT; everything behind it is the engine's.
  for (; at < args.size(); ++at) {
    // A trailing "--engine" with no value fails the bound on `at + 1`, falls through to the break,
    // and then gets the usage message because it starts with '-'.
    if (at + 1 < args.size() && args[at] == "--engine") {
      engine = args[++at];
    } else if (args[at] == "--quiet") {
      options.quiet = true;
    } else if (args[at] == "-Werror") {
      options.warningsAreErrors = true;
    } else {
      break;
    }
  }
  // An unknown option stops the loop and is refused here too, so it is not mistaken for a script
  // name.
  if (at >= args.size() || args[at].empty() || args[at][0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  // Leaves `at` on the first host option, where the loop that builds the command line picks up.
  const std::string& script = args[at++];
  if (engine.empty()) engine = DefaultEngine();
  if (std::string error = CheckEngine(engine); !error.empty()) {
    std::cerr << "mkinst: " << error << "; nothing run\n";
    return 1;
  }

  format::image::Bytes image{};
  if (!CompileScriptFile(script, image, "nothing run", options)) return 1;
  std::filesystem::path temporary = TemporaryImagePath();
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (std::string error = WriteWholeFile(temporary.string(), bytes); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  // Each path and option is quoted, so one holding spaces or shell characters still arrives as a
  // single argument.
  std::string command = ShellQuoted(engine) + " --image " + ShellQuoted(temporary.string());
  for (; at < args.size(); ++at) command += " " + ShellQuoted(args[at]);
  // The engine writes to the same standard output on its own, so the buffered room summary has to
  // go out first to appear above it.
  std::cout.flush();
  int status = ExitStatusOf(std::system(command.c_str()));
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return status;
}

}  // namespace mkinst
