// mkinst subcommands. Each subcommand lives in its own file and registers
// itself with a static RegisterSubcommand object; main.cpp dispatches on the
// first argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mkinst {

// Returns the process exit status: 0 success, 1 error in the input, 2 usage.
using SubcommandFn = int (*)(const std::vector<std::string>& args);

struct Subcommand {
  std::string_view name;
  std::string_view usage;    // one line, e.g. "compile SCRIPT -o IMAGE"
  std::string_view summary;  // one line of help
  SubcommandFn run;
};

const std::vector<Subcommand>& Subcommands();

struct RegisterSubcommand {
  explicit RegisterSubcommand(const Subcommand& command);
};

}  // namespace mkinst
