// The block rules: an edit_startup block holds only its items and is closed
// by end_edit; a batch block likewise with end_batch; a menu is followed by
// 1 to 10 items and end_menu. Items never stand outside their block.
#pragma once

#include "tools/mkinst/diagnostics.h"
#include "tools/mkinst/program.h"

namespace mkinst {

void CheckBlocks(const Program& program, Diagnostics& diagnostics);

}  // namespace mkinst
