#include "tools/mkinst/compiler.h"

#include <iostream>

#include "tools/mkinst/file_io.h"

#include "tools/mkinst/assembler.h"
#include "tools/mkinst/blocks.h"
#include "tools/mkinst/parser.h"

namespace mkinst {

bool Compile(std::string_view source, image::Bytes& image, Diagnostics& diagnostics) {
  Program program = Parse(source, diagnostics);
  CheckBlocks(program, diagnostics);
  // Layout errors are worth reporting beside the others, so the assembler
  // runs even when parsing found faults; its image is then thrown away.
  bool assembled = Assemble(program, image, diagnostics);
  return assembled && diagnostics.Empty();
}

std::string FormatDiagnostics(std::string_view fileName, const Diagnostics& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics.Sorted())
    out += std::string(fileName) + ":" + std::to_string(d.line) + ": " + d.message + "\n";
  return out;
}

}  // namespace mkinst

namespace mkinst {

bool CompileScriptFile(const std::string& path, image::Bytes& image, std::string_view consequence) {
  std::string source;
  if (std::string error = ReadWholeFile(path, source); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return false;
  }
  Diagnostics diagnostics;
  if (Compile(source, image, diagnostics)) return true;
  std::cerr << FormatDiagnostics(path, diagnostics);
  std::cerr << "mkinst: " << diagnostics.Count() << (diagnostics.Count() == 1 ? " error" : " errors") << "; "
            << consequence << "\n";
  return false;
}

}  // namespace mkinst
