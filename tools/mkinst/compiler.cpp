#include "tools/mkinst/compiler.h"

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
