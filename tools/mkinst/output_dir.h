// The directory part of an output path (-o DIR/FILE): made when it is
// missing, as `mkdir -p` would, so that an author can write straight into a
// fresh distribution directory.
#pragma once

#include <string>

namespace mkinst {

// Empty when the directory of `output` is there (or has been made);
// otherwise why it cannot be, naming the directory.
std::string MakeOutputDirectory(const std::string& output);

}  // namespace mkinst
