// mkinst run [--engine INSTALL] [--quiet] [-Werror] SCRIPT [host options of INSTALL ...]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "tools/mkinst/commands.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/file_io.h"

namespace mkinst {
namespace {

constexpr std::string_view kUsage = "usage: mkinst run [--engine INSTALL] [--quiet] [-Werror] SCRIPT [INSTALL host options ...]\n";

// One argument for /bin/sh: in single quotes, each quote written as '\''.
std::string ShellQuoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// In $TMPDIR when it names a directory (temp_directory_path reads it), so
// that a caller can keep a run's files apart from everyone else's.
std::filesystem::path TemporaryImagePath() {
  std::random_device random;
  std::error_code code;
  std::filesystem::path directory = std::filesystem::temp_directory_path(code);
  if (code) directory = ".";
  return directory / ("mkinst-run-" + std::to_string(random()) + std::to_string(random()) + ".img");
}

// Empty when `engine` is a file that the shell can start; otherwise why
// not. Checked first, so that a wrong --engine gets mkinst's message and
// status 1 rather than the shell's 126 or 127.
std::string CheckEngine(const std::string& engine) {
  std::error_code code;
  std::filesystem::file_status status = std::filesystem::status(engine, code);
  if (status.type() == std::filesystem::file_type::not_found) return engine + ": no such engine (no such file)";
  if (code) return engine + ": cannot use it as the engine (" + code.message() + ")";
  if (!std::filesystem::is_regular_file(status)) return engine + ": not an engine (not a regular file)";
  using std::filesystem::perms;
  if ((status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) == perms::none)
    return engine + ": not an engine (not executable)";
  return {};
}

// The exit status of the command std::system ran. On this host its result is
// the shell's wait status: the exit status in bits 8..15 when the low seven
// bits are 0, otherwise the number of the signal that ended it, reported as
// a shell reports it (128 + signal).
int ExitStatusOf(int systemResult) {
  if (systemResult == -1) return 1;
  if ((systemResult & 0x7F) == 0) return (systemResult >> 8) & 0xFF;
  return 128 + (systemResult & 0x7F);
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
  std::string command = ShellQuoted(engine) + " --image " + ShellQuoted(temporary.string());
  for (; at < args.size(); ++at) command += " " + ShellQuoted(args[at]);
  std::cout.flush();
  int status = ExitStatusOf(std::system(command.c_str()));
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return status;
}

}  // namespace mkinst
