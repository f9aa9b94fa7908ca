#include "platform/dos/device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/ascii.h"
#include "platform/dos/errors.h"
#include "platform/dos/handles.h"
#include "platform/dos/names.h"
#include "platform/host.h"

namespace platform {
namespace {

constexpr std::string_view kDeviceNames[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2"};

}  // namespace

std::string DeviceNameOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  if (cut != std::string_view::npos && path[cut] == ':' && cut + 1 == path.size()) {
    path.remove_suffix(1);  // "LPT1:" or "C:\LPT1:"
    cut = path.find_last_of("\\/:");
  }
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string base = base::UpperCase(name.substr(0, name.find('.')));
  for (std::string_view device : kDeviceNames)
    if (base == device) return base;
  return {};
}

Status OpenDevice(const std::string& device, DosFile& file) {
  file = DosFile{};
  auto target = Host().devices.find(device);
  if (target == Host().devices.end() || target->second.empty()) return kWriteFault;
  // Opened without waiting: a FIFO with no reader (ENXIO) or a port that
  // waits for its line is a device that is not ready, the printer error,
  // never a wait that the signals ending the program cannot break. Writes
  // wait for the device as DOS does, so the flag is cleared once it is open.
  int fd;
  do {
    fd = ::open(target->second.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kWriteFault;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return kWriteFault;
  }
  file.fd = fd;
  file.isDevice = true;
  NoteHandleOpened(fd);
  return kOk;
}

}  // namespace platform
