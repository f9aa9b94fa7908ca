// mkinst: the authoring tool. Dispatches on its first argument to one of the
// registered subcommands (see commands.h).
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tools/mkinst/commands.h"

namespace {

constexpr std::string_view kVersion = "mkinst 1.0";

void PrintUsage(std::ostream& out) {
  std::vector<mkinst::Subcommand> commands = mkinst::Subcommands();
  std::sort(commands.begin(), commands.end(),
            [](const mkinst::Subcommand& a, const mkinst::Subcommand& b) { return a.name < b.name; });
  out << "usage: mkinst COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const mkinst::Subcommand& command : commands) {
    out << "  mkinst " << command.usage << "\n      " << command.summary << "\n";
  }
  out << "\nmkinst help shows this list; the script language is described in docs/script-language.md.\n";
}

// A command that wrote to standard output has only succeeded once all of it
// is written: buffered output fails only when it is flushed.
int Finished(int status) {
  std::cout.flush();
  if (std::cout || status != 0) return status;
  std::cerr << "mkinst: cannot write to standard output\n";
  return 1;
}

const mkinst::Subcommand* Find(std::string_view name) {
  for (const mkinst::Subcommand& command : mkinst::Subcommands())
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  std::string name = argc >= 2 ? argv[1] : "";
  if (name.empty()) {
    PrintUsage(std::cerr);
    return 2;
  }
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage(std::cout);
    return Finished(0);
  }
  if (name == "--version") {
    std::cout << kVersion << "\n";
    return Finished(0);
  }
  const mkinst::Subcommand* command = Find(name);
  if (command == nullptr) {
    std::cerr << "mkinst: unknown command '" << name << "' (mkinst help lists the commands)\n";
    return 2;
  }
  return Finished(command->run(args));
}
