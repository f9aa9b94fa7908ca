// RunScript: the banner, then the instruction loop until the end
// instruction or the end of the table, then the log is closed.
#pragma once

namespace engine {

void RunScript();

}  // namespace engine
