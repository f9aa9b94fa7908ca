// The descriptors the DOS file layer holds open (files and devices), noted
// as they are opened and closed, so that a harness that runs the program
// many times in one process can close what a run left open when it ended
// in the middle of its work (DosCloseAllFiles in platform.h).
#pragma once

namespace platform {

void NoteHandleOpened(int fd);
void NoteHandleClosed(int fd);

}  // namespace platform
