// Text files: line-by-line reading and buffered line writing.
//
// A line ends at CR, at CR LF, and also at an LF on its own: files made on
// this host often end their lines with LF alone, and reading such a file
// as one long line would cut it to 255 characters, so that a program
// writing the file back (the start-up file editor) would lose the rest.
#include <algorithm>

#include "base/text_bytes.h"
#include "platform/platform.h"

namespace platform {
namespace {

using base::kCr;
using base::kCtrlZ;
using base::kLf;

constexpr size_t kLineLimit = 255;
constexpr size_t kReadChunk = 4096;
constexpr size_t kWriteFlushAt = 4096;

// The next byte of the file, -1 at its physical end, -2 on a read error.
int NextByte(TextFile& text, Status& status) {
  if (text.position >= text.buffer.size()) {
    if (text.atEnd) return -1;
    text.buffer.resize(kReadChunk);
    uint16_t got = 0;
    status = DosRead(text.file, text.buffer.data(), static_cast<uint16_t>(kReadChunk), got);
    text.buffer.resize(got);
    text.position = 0;
    if (status != kOk) return -2;
    if (got == 0) {
      text.atEnd = true;
      return -1;
    }
  }
  return text.buffer[text.position++];
}

// Ctrl-Z ends the file: whatever follows it is never read.
void StopAtCtrlZ(TextFile& text) {
  text.atEnd = true;
  text.position = text.buffer.size();
}

Status WritePending(TextFile& text) {
  size_t done = 0;
  Status status = kOk;
  while (done < text.buffer.size() && status == kOk) {
    size_t piece = std::min<size_t>(text.buffer.size() - done, 0xFFFF);
    uint16_t written = 0;
    status = DosWrite(text.file, text.buffer.data() + done, static_cast<uint16_t>(piece), written);
    if (status == kOk && written < piece) status = text.file.isDevice ? kWriteFault : kDiskWriteError;
    done += written;
  }
  text.buffer.clear();
  return status;
}

Status Append(TextFile& text, std::string_view bytes, bool lineEnd) {
  if (!text.file.IsOpen() || !text.writing) return kFileNotOpen;
  text.buffer.insert(text.buffer.end(), bytes.begin(), bytes.end());
  if (lineEnd) {
    text.buffer.push_back(kCr);
    text.buffer.push_back(kLf);
  }
  if (text.file.isDevice || text.buffer.size() >= kWriteFlushAt) return WritePending(text);
  return kOk;
}

Status Open(TextFile& text, Status opened, bool writing) {
  text.writing = writing;
  text.buffer.clear();
  text.position = 0;
  text.atEnd = false;
  text.sawCr = false;
  return opened;
}

}  // namespace

Status TextOpenRead(std::string_view path, TextFile& text) {
  Status status = DosOpenRead(path, text.file);
  return Open(text, status, false);
}

Status TextCreate(std::string_view path, TextFile& text) {
  Status status = DosCreate(path, text.file);
  return Open(text, status, true);
}

bool TextReadLine(TextFile& text, std::string& line, Status& status) {
  PollBreak();
  line.clear();
  status = kOk;
  if (!text.file.IsOpen() || text.writing) {
    status = kFileNotOpen;
    return false;
  }
  int ch = NextByte(text, status);
  if (text.sawCr && ch == kLf) ch = NextByte(text, status);
  text.sawCr = false;
  if (ch < 0 || ch == kCtrlZ) {
    if (ch == kCtrlZ) StopAtCtrlZ(text);
    return false;
  }
  while (ch >= 0 && ch != kCr && ch != kLf && ch != kCtrlZ) {
    if (line.size() < kLineLimit) line.push_back(static_cast<char>(ch));
    ch = NextByte(text, status);
  }
  if (ch == kCr) text.sawCr = true;
  if (ch == kCtrlZ) StopAtCtrlZ(text);
  return ch != -2;
}

Status TextWrite(TextFile& text, std::string_view bytes) {
  PollBreak();
  return Append(text, bytes, false);
}

Status TextWriteLine(TextFile& text, std::string_view line) {
  PollBreak();
  return Append(text, line, true);
}

Status TextFlush(TextFile& text) {
  PollBreak();
  if (!text.file.IsOpen()) return kFileNotOpen;
  if (!text.writing) return kOk;
  Status status = WritePending(text);
  Status committed = DosCommit(text.file);
  return status != kOk ? status : committed;
}

Status TextClose(TextFile& text) {
  PollBreak();
  if (!text.file.IsOpen()) return kFileNotOpen;
  Status status = text.writing ? WritePending(text) : kOk;
  Status closed = DosClose(text.file);
  Open(text, kOk, false);
  return status != kOk ? status : closed;
}

}  // namespace platform
