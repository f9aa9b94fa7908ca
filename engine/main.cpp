// INSTALL's entry point: the engine with the image it carries.
#include "engine/embedded_image.h"
#include "engine/script.h"
#include "engine/program_start_end.h"

int main(int argc, char** argv) {
  engine::SetEmbeddedImage(engine::EmbeddedImage());
  engine::ProgramMain(argc, argv);
}
