// The image built into INSTALL. The build writes the demonstration script
// (installers/demo.inst, compiled by mkinst) over this record after linking, the
// same way an author embeds a product's script into a copy of INSTALL; the
// record here only reserves the place, with the header and marker by which
// the authoring tool finds it.
//
// Because its bytes change after linking, the compiler must never use what
// it knows of them: the record is not constexpr, is kept even if nothing
// seemed to use it, and is read only through EmbeddedImage(), whose pointer
// the optimiser cannot see through (so whole-program optimisation cannot
// fold a read of it into the blank bytes below).
#include "engine/embedded_image.h"

namespace engine {

// External linkage, so that the debug information describes the object
// rather than repeating its bytes as a constant (which would put a second
// copy of the marker into the executable).
extern const format::image::Bytes kEmbeddedImage;
[[gnu::used]] const format::image::Bytes kEmbeddedImage = format::image::BlankImage();

const format::image::Bytes& EmbeddedImage() {
  const format::image::Bytes* bytes = &kEmbeddedImage;
  // An empty asm that claims to change the pointer: from here on the
  // compiler knows nothing of the bytes behind it.
  asm volatile("" : "+r"(bytes));
  return *bytes;
}

}  // namespace engine
