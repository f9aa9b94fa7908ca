// Any text as a script: the compiler must end with an image or with
// diagnostics on lines of the source; an image it makes dumps back to a
// source that compiles to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/mkinst/compiler.h"
#include "tools/mkinst/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  format::image::Bytes compiled{};
  mkinst::Diagnostics diagnostics;
  if (!mkinst::Compile(source, compiled, diagnostics)) {
    if (diagnostics.Empty()) std::abort();
    const int lines = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
    for (const mkinst::Diagnostic& d : diagnostics.Sorted())
      if (d.line < 1 || d.line > lines) std::abort();
    return 0;
  }
  const std::string dumped = mkinst::Disassemble(compiled, "fuzz");
  format::image::Bytes again{};
  mkinst::Diagnostics second;
  if (!mkinst::Compile(dumped, again, second) || again != compiled) std::abort();
  return 0;
}
