// The script source that `mkinst new` writes for a product: what an author
// would write by hand for a first installation, commented and laid out as
// installers/demo.inst is, from the welcome screen to the closing one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkinst {

// One directory of the installed tree and the archive of its files.
struct ProductPart {
  std::string dosPath;  // below the destination, "DATA\MAPS"; empty for the destination itself
  std::string archive;  // "DATA.ARC"; empty for a directory that holds only directories
  uint64_t bytes = 0;   // what its files unpack to
  size_t files = 0;
};

struct ProductPlan {
  std::string name;    // "Harbour Almanac 1.0", as the screens show it
  std::string dir;     // the destination's directory name under the boot drive, "HARBOUR"
  std::string label;   // the installation disk's volume label
  std::string source;  // the product folder, for the script's opening comment
  std::vector<ProductPart> parts;  // parents before their directories; the destination's own first
  bool hasProgram = false;         // an .EXE, .COM or .BAT among the destination's own files
  std::string readme;              // the destination's README file, if it has one
};

// The script for `plan`, to be compiled beside its archives (its space
// check counts "*.ARC" there).
std::string WriteNewScript(const ProductPlan& plan);

}  // namespace mkinst
