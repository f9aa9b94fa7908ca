// mkinst: the authoring tool. Dispatches on its first argument to one of
// the subcommands of the table below (their functions: commands.h).
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkinst/commands.h"

namespace {

constexpr std::string_view kVersion = "mkinst 1.0";

// One row of the command table. The views point at string literals, which live as long as the
// program.
struct Subcommand {
  std::string_view name;
  // Starts with the command's name again, because PrintUsage puts only "mkinst " in front of it.
  std::string_view usage;    // one line, e.g. "compile SCRIPT -o IMAGE"
  // Printed as it stands, without wrapping, so literals joined over several source lines need
  // their own space at each seam.
  std::string_view summary;  // one line of help
  // Gets the arguments behind the command's name, without the name itself; its result becomes the
  // exit status unless writing standard output fails.
  int (*run)(const std::vector<std::string>& args);
};

// In the order help lists them.
constexpr Subcommand kSubcommands[] = {
    {"compile", "compile SCRIPT [-o IMAGE] [--quiet] [-Werror]",
     "compile a script source into an 18,140-byte image (default IMAGE: SCRIPT.img) "
     "and say how much of the image's room it takes (--quiet: not); warnings do not "
     "stop it unless -Werror is given",
     mkinst::RunCompile},
    {"dump", "dump IMAGE|INSTALL [-o SCRIPT]",
     "write an image (or the image inside an engine) as script source that compiles "
     "back to the same bytes",
     mkinst::RunDump},
    {"embed", "embed IMAGE -o OUT [--engine INSTALL]",
     "write a copy of the engine that runs IMAGE (default engine: the release build, "
     "release/INSTALL beside mkinst, else the installed engine, else the INSTALL beside "
     "it); the directory of OUT is made when missing",
     mkinst::RunEmbed},
    {"list", "list ARCHIVE",
     "show the members of an archive and their sizes, then its total: the member "
     "count and the bytes they unpack to",
     mkinst::RunList},
    {"new", "new PRODUCT_DIR -o DISK_DIR [--name TEXT] [--dir NAME] [--label LABEL]",
     "make a working installation disk from a folder of product files: an archive "
     "and check list for the files at its top and for each folder below, a script "
     "source INSTALL.INST written beside them (the product's name, a destination "
     "directory NAME and the disk's volume LABEL taken from the folder's name unless "
     "given), and INSTALL, the release engine with the script compiled (-Werror) and "
     "embedded; DISK_DIR must be new or empty, and a name DOS cannot hold is refused",
     mkinst::RunNew},
    {"pack", "pack [--force] ARCHIVE FILE...",
     "compress files into an archive, each under its base name in upper case, and "
     "write its check list beside it (DISK1.ARC: DISK1.SUM, each member's offset, "
     "size, CRC-32 and name; see docs/archive-format.md); an existing file that is "
     "not an archive is replaced only with --force",
     mkinst::RunPack},
    {"run", "run [--engine INSTALL] [--quiet] [-Werror] SCRIPT [INSTALL host options ...]",
     "compile SCRIPT (as compile does, summary and warnings included) and run it at once "
     "with the engine (default: the INSTALL beside mkinst, else the installed engine); ends with the engine's exit "
     "status, or 1 when the script has errors "
     "or the engine cannot be started",
     mkinst::RunRun},
    {"storyboard", "storyboard [--engine INSTALL] [--quiet] [-Werror] SCRIPT_OR_DISK -o DIR [INSTALL host options ...]",
     "run the installation headless (a script source compiled as run does, an image, "
     "an INSTALL or the disk holding it) with the host options given, and write every "
     "screen it waited for a key at as DIR/NNNN.html and DIR/index.html showing them in "
     "order, each with the key then pressed and the instruction it stopped at",
     mkinst::RunStoryboard},
    {"unpack", "unpack ARCHIVE DIR", "extract every member of an archive into DIR, as an installation would",
     mkinst::RunUnpack},
    {"verify", "verify ARCHIVE...",
     "decode each archive whole and hold it against its check list: status 0 when "
     "all agree, 1 with a line for each member that does not",
     mkinst::RunVerify},
};
// Checked while compiling, so a new row put in the wrong place stops the build. Two rows with the
// same name would still pass, and Find would then reach only the first.
static_assert(std::is_sorted(std::begin(kSubcommands), std::end(kSubcommands),
                             [](const Subcommand& a, const Subcommand& b) { return a.name < b.name; }),
              "help lists the subcommands by name");

// The stream is a parameter because help that was asked for goes to standard output, while help
// shown for a missing command goes to standard error.
void PrintUsage(std::ostream& out) {
  out << "usage: mkinst COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const Subcommand& command : kSubcommands) {
    out << "  mkinst " << command.usage << "\n      " << command.summary << "\n";
  }
  out << "\nmkinst help shows this list; the script language is described in docs/script-language.md.\n";
}

// A command that wrote to standard output has only succeeded once all of it
// is written: buffered output fails only when it is flushed.
int Finished(int status) {
  // A stream keeps its error state, so the test below also catches a write that failed earlier,
  // not just this flush.
  std::cout.flush();
  // A command that has already failed keeps its own status. With the disk full, a command that
  // returned 0 ends with 1 instead.
  if (std::cout || status != 0) return status;
  std::cerr << "mkinst: cannot write to standard output\n";
  return 1;
}

// Goes through the rows one by one and does not depend on their order. Names must match exactly,
// in lower case and without abbreviation; null means there is no such command.
const Subcommand* Find(std::string_view name) {
  for (const Subcommand& command : kSubcommands)
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // With fewer than two arguments, std::min keeps the start from passing the end, and the list is
  // empty. For mkinst list A.ARC, argc is 3 and args holds only A.ARC.
  std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  std::string name = argc >= 2 ? argv[1] : "";
  // Covers both a missing command and one given as an empty string. Status 2 marks a command line
  // that named nothing to run.
  if (name.empty()) {
    PrintUsage(std::cerr);
    return 2;
  }
  // The help and version words are tested before the table is searched, so a row with one of these
  // names could not be reached. Arguments behind them are ignored.
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage(std::cout);
    return Finished(0);
  }
  if (name == "--version") {
    std::cout << kVersion << "\n";
    return Finished(0);
  }
  const Subcommand* command = Find(name);
  if (command == nullptr) {
    std::cerr << "mkinst: unknown command '" << name << "' (mkinst help lists the commands)\n";
    return 2;
  }
  // Every subcommand passes through Finished, so none of them has to check standard output for
  // itself.
  return Finished(command->run(args));
}
