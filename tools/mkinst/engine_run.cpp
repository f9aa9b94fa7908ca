// Running the engine from mkinst (see engine_run.h).
#include "tools/mkinst/engine_run.h"

#include <random>
#include <system_error>

namespace mkinst {

// Within single quotes the shell treats only the quote itself as special, so it is closed, escaped
// and reopened: it's becomes 'it'\''s'. An empty argument becomes '' and still counts as one.
std::string ShellQuoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::filesystem::path TemporaryImagePath() {
  std::random_device random;
  std::error_code code;
  std::filesystem::path directory = std::filesystem::temp_directory_path(code);
  if (code) directory = ".";
  return directory / ("mkinst-run-" + std::to_string(random()) + std::to_string(random()) + ".img");
}

std::string CheckEngine(const std::string& engine) {
  std::error_code code;
  std::filesystem::file_status status = std::filesystem::status(engine, code);
  // A missing file may set `code` as well, so it is told apart before the general error.
  if (status.type() == std::filesystem::file_type::not_found) return engine + ": no such engine (no such file)";
  if (code) return engine + ": cannot use it as the engine (" + code.message() + ")";
  if (!std::filesystem::is_regular_file(status)) return engine + ": not an engine (not a regular file)";
  using std::filesystem::perms;
  if ((status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) == perms::none)
    return engine + ": not an engine (not executable)";
  return {};
}

// An exit status of 2 arrives as 0x0200 and gives 2; an end by signal 9 gives 137. A result of -1
// means no child's status was obtained, reported as 1.
int ExitStatusOf(int systemResult) {
  if (systemResult == -1) return 1;
  if ((systemResult & 0x7F) == 0) return (systemResult >> 8) & 0xFF;
  return 128 + (systemResult & 0x7F);
}

}  // namespace mkinst
