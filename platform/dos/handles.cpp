// The DOS file layer's open descriptors (see handles.h).
#include "platform/dos/handles.h"

#include <unistd.h>

#include <vector>

#include "platform/dos/host_buffer.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Indexed by descriptor: true while the DOS layer holds it.
std::vector<bool> gOpen;

}  // namespace

void NoteHandleOpened(int fd) {
  if (fd < 0) return;
  if (static_cast<size_t>(fd) >= gOpen.size()) gOpen.resize(static_cast<size_t>(fd) + 1);
  gOpen[static_cast<size_t>(fd)] = true;
}

void NoteHandleClosed(int fd) {
  if (fd >= 0 && static_cast<size_t>(fd) < gOpen.size()) gOpen[static_cast<size_t>(fd)] = false;
}

int DosCloseAllFiles() {
  int closed = 0;
  for (size_t fd = 0; fd < gOpen.size(); ++fd) {
    if (!gOpen[fd]) continue;
    DosFile file;
    file.fd = static_cast<int>(fd);
    ReleaseBuffer(file);  // what a write left waiting goes out, as a close would
    ::close(file.fd);
    gOpen[fd] = false;
    ++closed;
  }
  return closed;
}

}  // namespace platform
