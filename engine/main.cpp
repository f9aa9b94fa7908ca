#include "engine/script.h"
#include "engine/startup.h"

extern const image::Bytes kEmbeddedImage;

int main(int argc, char** argv) {
  SetEmbeddedImage(kEmbeddedImage);
  ProgramMain(argc, argv);
}
