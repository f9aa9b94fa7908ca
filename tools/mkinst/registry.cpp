#include "tools/mkinst/commands.h"

namespace mkinst {
namespace {

// A function-local vector, so that registrations from other files' static
// objects never run before it exists.
std::vector<Subcommand>& Registry() {
  static std::vector<Subcommand> registry;
  return registry;
}

}  // namespace

const std::vector<Subcommand>& Subcommands() { return Registry(); }

RegisterSubcommand::RegisterSubcommand(const Subcommand& command) { Registry().push_back(command); }

}  // namespace mkinst
