// The document's name as DOS takes it apart: directory, base name and
// extension, each cut to what a DOS name holds. The viewer opens the name
// put together again from the three, and names the file to the user by
// base name and extension.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

struct DosName {
  std::string directory;  // up to and including the last "\" or ":"; at most 67 characters
  std::string baseName;   // up to the first "." of the rest; at most 8 characters
  std::string extension;  // from that "." on; at most 4 characters with the "."

  std::string Path() const { return directory + baseName + extension; }
  std::string FileName() const { return baseName + extension; }
};

DosName SplitDosName(std::string_view name);

}  // namespace viewer
