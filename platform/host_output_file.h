// The host files the program writes for its caller (--dump, --trace,
// --record). They are opened when the host starts, without ever waiting: a
// FIFO without a reader, a device, a directory is refused with status 2
// before anything runs, instead of holding the program before its signal
// handlers are in place or pouring a run into something that is no file.
// Every one is opened close-on-exec: the programs a script runs never
// inherit them.
#pragma once

#include <string>

namespace platform {

struct HostOutputFile {
  int fd = -1;           // open for writing when the path takes the output
  bool created = false;  // the file was not there before
  bool notRegular = false;  // refused: a FIFO, a device, a directory
  int error = 0;         // refused: the errno of the failed open (EISDIR for a directory)
};

// Opens, or creates, the regular file at `path` for writing; its contents
// are left as they are.
HostOutputFile OpenHostOutputFile(const std::string& path);

}  // namespace platform
