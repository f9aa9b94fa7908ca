// Internal to platform/: a file written for the caller when the run ends
// (--dump, --result). It is opened when the host starts, so that a path
// that cannot take it (a directory, a FIFO, a device, a missing directory,
// a file that cannot be written) is refused before anything runs, and an
// unattended caller never reads a run's status without finding the file.
// Writing replaces its contents when the run ends.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class FinalFile {
 public:
  // Opens, or creates, a regular file without waiting and keeps it open;
  // returns why the path cannot take the file, or empty.
  std::string Open(const std::string& path);
  // Replaces the contents and closes it: false when that failed (or when
  // it was never opened).
  bool Write(std::string_view text);
  void Close();
  // Closes it and removes it again if the opening created it (a start that
  // goes no further).
  void Abandon();

 private:
  int fd_ = -1;
  std::string createdPath_;  // the path when the opening created the file
};

}  // namespace platform
