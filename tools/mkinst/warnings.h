// What compiles but cannot be meant: a text, window or input field that runs
// off the 80 x 25 screen, a text that runs past the right edge of the window
// it is written in, menu buttons outside their window, a $NAME that is not
// one of the engine's variables and does not start with one (it stays in the
// text as written), a label that nothing jumps to. Each is a warning tied to
// its source line; the image is the same with or without them.
#pragma once

#include "tools/mkinst/diagnostics.h"
#include "tools/mkinst/program.h"

namespace mkinst {

void CheckWarnings(const Program& program, Diagnostics& diagnostics);

}  // namespace mkinst
