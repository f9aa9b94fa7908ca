// RunScript: the banner, then the instruction loop until the end
// instruction or the end of the table, then the log is closed.
#pragma once

void RunScript();
