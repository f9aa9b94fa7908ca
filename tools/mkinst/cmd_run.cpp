// mkinst run [--engine INSTALL] [--quiet] [-Werror] SCRIPT [host options of INSTALL ...]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/mkinst/commands.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/engine_run.h"
#include "tools/mkinst/file_io.h"

namespace mkinst {
namespace {

constexpr std::string_view kUsage = "usage: mkinst run [--engine INSTALL] [--quiet] [-Werror] SCRIPT [INSTALL host options ...]\n";

// In a terminal the engine's banner and screens cover what the compile said
// before the run; the warnings are shown again below the last screen. Not
// for a headless run (--headless, or standard input or output no terminal)
// nor when standard error is no terminal (a file or pipe keeps them where
// they were written).
void RepeatWarnings(const std::string& warnings, const std::vector<std::string>& engineArgs) {
  if (warnings.empty() || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !isatty(STDERR_FILENO)) return;
  for (const std::string& arg : engineArgs)
    if (arg == "--headless") return;
  std::cerr << "mkinst: the compile's warnings, again:\n" << warnings;
}

}  // namespace

int RunRun(const std::vector<std::string>& args) {
  std::string engine;
  CompileOptions options;
  size_t at = 0;
  // mkinst's own options come before SCRIPT; everything behind it is the engine's.
  for (; at < args.size(); ++at) {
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
  if (at >= args.size() || args[at].empty() || args[at][0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& script = args[at++];
  const size_t first = at;  // the engine's first option
  if (engine.empty()) engine = DefaultEngine();
  if (std::string error = CheckEngine(engine); !error.empty()) {
    std::cerr << "mkinst: " << error << "; nothing run\n";
    return 1;
  }

  format::image::Bytes image{};
  std::string warnings;
  options.warnings = &warnings;
  if (!CompileScriptFile(script, image, "nothing run", options)) return 1;
  std::filesystem::path temporary = TemporaryImagePath();
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (std::string error = WriteWholeFile(temporary.string(), bytes); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  std::string command = ShellQuoted(engine) + " --image " + ShellQuoted(temporary.string());
  for (; at < args.size(); ++at) command += " " + ShellQuoted(args[at]);
  std::cout.flush();
  int status = ExitStatusOf(std::system(command.c_str()));
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  RepeatWarnings(warnings, std::vector<std::string>(args.begin() + static_cast<long>(first), args.end()));
  return status;
}

}  // namespace mkinst
