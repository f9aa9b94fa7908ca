// The image built into INSTALL. The build writes the demonstration script
// (image/demo.inst, compiled by mkinst) over this record after linking, the
// same way an author embeds a product's script into a copy of INSTALL; the
// record here only reserves the place, with the header and marker by which
// the authoring tool finds it.
#include "engine/image.h"

extern const image::Bytes kEmbeddedImage;
constexpr image::Bytes kEmbeddedImage = image::BlankImage();
