// mkinst storyboard [--engine INSTALL] [--quiet] [-Werror] SCRIPT_OR_DISK -o DIR [INSTALL host options ...]
//
// Runs the installation headless with the host options given (drives, keys,
// answers ...) and INSTALL --screens DIR, then draws every screen the run
// waited for a key at as DIR/NNNN.html and writes DIR/index.html showing
// them in order. SCRIPT_OR_DISK is a script source (compiled as `run` does),
// an image, an INSTALL carrying one, or a directory holding that INSTALL
// (an installation disk). The run's own status is said, not returned: a
// storyboard of a run that stopped for want of keys is a storyboard too.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tools/dump_html/screen_page.h"
#include "tools/mkinst/commands.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/engine_run.h"
#include "tools/mkinst/file_io.h"
#include "tools/mkinst/image_locate.h"
#include "tools/mkinst/output_dir.h"
#include "tools/mkinst/storyboard.h"

namespace mkinst {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: mkinst storyboard [--engine INSTALL] [--quiet] [-Werror] SCRIPT_OR_DISK -o DIR [INSTALL host options ...]\n";
constexpr int kBadHostOptions = 2;  // INSTALL's status for options it refuses

struct StoryboardArgs {
  std::string engine, input, output;
  CompileOptions compile;
  std::vector<std::string> hostOptions;
};

// mkinst's options come before SCRIPT_OR_DISK (-o DIR also just after it);
// the rest is the engine's.
bool ParseArgs(const std::vector<std::string>& args, StoryboardArgs& parsed) {
  size_t at = 0;
  for (; at < args.size(); ++at) {
    if (at + 1 < args.size() && args[at] == "--engine") parsed.engine = args[++at];
    else if (at + 1 < args.size() && args[at] == "-o") parsed.output = args[++at];
    else if (args[at] == "--quiet") parsed.compile.quiet = true;
    else if (args[at] == "-Werror") parsed.compile.warningsAreErrors = true;
    else break;
  }
  if (at >= args.size() || args[at].empty() || args[at][0] == '-') return false;
  parsed.input = args[at++];
  if (at + 1 < args.size() && args[at] == "-o") {
    parsed.output = args[at + 1];
    at += 2;
  }
  parsed.hostOptions.assign(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
  return !parsed.output.empty();
}

// The image to run: from an image or an engine (a disk's INSTALL), or
// compiled from a script source. False when there is none; said why.
bool ImageOf(std::string input, const CompileOptions& options, format::image::Bytes& image) {
  std::error_code code;
  if (fs::is_directory(input, code)) input = (fs::path(input) / "INSTALL").string();
  std::string bytes;
  if (std::string error = ReadWholeFile(input, bytes); !error.empty()) {
    std::cerr << "mkinst: " << error << "; nothing run\n";
    return false;
  }
  const bool binary = IsImageFile(bytes) || bytes.rfind("\x7f" "ELF", 0) == 0;
  if (!binary) return CompileScriptFile(input, image, "nothing run", options);
  if (std::string error = LoadImageFrom(input, image); !error.empty()) {
    std::cerr << "mkinst: " << error << "; nothing run\n";
    return false;
  }
  return true;
}

// The pages and the index of an earlier storyboard in DIR go: what is there
// afterwards is this run's alone, and a run that cannot start leaves no
// index that names pages gone.
void RemoveOldPages(const std::string& directory) {
  std::error_code code;
  fs::remove(fs::path(directory) / "index.html", code);
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, code)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 9 && name.substr(4) == ".html" && name.find_first_not_of("0123456789") == 4)
      fs::remove(entry.path(), code);
  }
}

// Runs the engine with --screens DIR; returns its exit status, and its
// standard error (also passed on) in `said`.
int RunWithScreens(const StoryboardArgs& args, const std::string& engine, const fs::path& imagePath,
                   std::string& said) {
  const std::string errors = imagePath.string() + ".err";
  std::string command = ShellQuoted(engine) + " --headless --image " + ShellQuoted(imagePath.string()) +
                        " --screens " + ShellQuoted(args.output);
  for (const std::string& option : args.hostOptions) command += " " + ShellQuoted(option);
  command += " </dev/null 2>" + ShellQuoted(errors);
  std::cout.flush();
  const int status = ExitStatusOf(std::system(command.c_str()));
  ReadWholeFile(errors, said);
  std::error_code ignored;
  fs::remove(errors, ignored);
  std::cerr << said;
  return status;
}

// The pages and the index of the screens the run left in DIR.
int WritePages(const StoryboardArgs& args, const format::image::Bytes& image, int status, const std::string& said) {
  std::vector<KeyWait> waits;
  if (std::string error = ReadKeyWaits(args.output, waits); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  for (size_t index = 0; index < waits.size(); ++index) {
    const std::string page = args.output + "/" + WaitName(index) + ".html";
    if (std::string error = WriteWholeFile(page, screen_page::RenderHtml(waits[index].screen, {8, 16})); !error.empty()) {
      std::cerr << "mkinst: " << error << "\n";
      return 1;
    }
  }
  std::string ending = "the run ended with status " + std::to_string(status);
  if (const size_t line = said.find('\n'); line != std::string::npos) ending += " (" + said.substr(0, line) + ")";
  const std::string index = args.output + "/index.html";
  const std::string title = fs::path(args.input).filename().string();
  if (std::string error = WriteWholeFile(index, IndexPage(waits, image, title, ending)); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  std::cout << "mkinst: " << index << ": " << waits.size() << " screens; " << ending << "\n";
  return 0;
}

}  // namespace

int RunStoryboard(const std::vector<std::string>& args) {
  StoryboardArgs parsed;
  if (!ParseArgs(args, parsed)) {
    std::cerr << kUsage;
    return 2;
  }
  std::string engine = parsed.engine.empty() ? DefaultEngine() : parsed.engine;
  if (std::string error = CheckEngine(engine); !error.empty()) {
    std::cerr << "mkinst: " << error << "; nothing run\n";
    return 1;
  }
  format::image::Bytes image{};
  if (!ImageOf(parsed.input, parsed.compile, image)) return 1;
  if (std::string error = MakeOutputDirectory(parsed.output + "/index.html"); !error.empty()) {
    std::cerr << "mkinst: " << error << "; nothing run\n";
    return 1;
  }
  RemoveOldPages(parsed.output);
  const fs::path temporary = TemporaryImagePath();
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (std::string error = WriteWholeFile(temporary.string(), bytes); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  std::string said;
  const int status = RunWithScreens(parsed, engine, temporary, said);
  std::error_code ignored;
  fs::remove(temporary, ignored);
  if (status == kBadHostOptions) {
    std::cerr << "mkinst: the engine refused the host options; no storyboard written\n";
    return 1;
  }
  return WritePages(parsed, image, status, said);
}

}  // namespace mkinst
