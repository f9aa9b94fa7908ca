// mkinst dump IMAGE|INSTALL [-o SCRIPT]
#include <iostream>

#include "tools/mkinst/commands.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/disassembler.h"
#include "tools/mkinst/file_io.h"
#include "tools/mkinst/image_locate.h"

namespace mkinst {
// Turns an image back into script source and hands it out only when that source compiles to the
// same bytes. LoadImageFrom fills the image, Disassemble writes the text, and Compile builds a
// second image from it for comparison. The text goes to standard output, or to the file named by
// -o. Wrong usage returns 2, a later failure 1.
int RunDump(const std::vector<std::string>& args) {
  std::string input, output;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
      input = args[i];
    } else {
      std::cerr << "usage: mkinst dump IMAGE|INSTALL [-o SCRIPT]\n";
      return 2;
    }
  }
  if (input.empty()) {
    std::cerr << "usage: mkinst dump IMAGE|INSTALL [-o SCRIPT]\n";
    return 2;
  }
  format::image::Bytes image{};
  if (std::string error = LoadImageFrom(input, image); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  std::string source = Disassemble(image, input);
  format::image::Bytes again{};
  Diagnostics diagnostics;
  if (!Compile(source, again, diagnostics) || again != image) {
    std::cerr << "mkinst: " << input << ": internal error: the dumped source does not compile back to the image\n";
    return 1;
  }
  if (output.empty()) {
    std::cout << source;
    // Buffered text may not fail until it is flushed, so the stream's state is tested only
    // afterwards.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "mkinst: cannot write the dump to standard output\n";
      return 1;
    }
    return 0;
  }
  if (std::string error = WriteWholeFile(output, source); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mkinst
