// The full DOS form of a path, for what a run reports it has made: the
// drive, the directories from the root as DOS names them, the last name.
#include "base/ascii.h"
#include "platform/dos/names.h"
#include "platform/dos/path.h"
#include "platform/platform.h"

namespace platform {

std::string DosFullPath(std::string_view text) {
  DosPath path;
  if (ParseDosPath(text, path) != kOk) return base::UpperCase(std::string(text));
  std::string full(1, static_cast<char>('A' + path.drive));
  full += ":\\";
  for (const std::string& dir : path.dirs) {
    full += dir;
    full += '\\';
  }
  if (!path.leaf.empty()) {
    const std::string form = DosNameForm(path.leaf);
    full += form.empty() ? base::UpperCase(path.leaf) : form;
  } else if (!path.dirs.empty()) {
    full.pop_back();  // a directory is named without a separator behind it
  }
  return full;
}

}  // namespace platform
