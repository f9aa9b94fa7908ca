// The document the viewer shows: a DOS text file read line by line, from
// its start, as often as the viewer needs it. Nothing of the document is
// kept but one block of the file, so the memory it takes does not depend on
// the document's size.
//
// Lines: a line ends at CR, at CR LF, or at an LF on its own (files made on
// this host often end their lines with LF alone), as the program's text
// files do everywhere. The document ends at the physical end of the file or
// at its first Ctrl-Z; a line end at the very end starts no further, empty
// line, and a last line without a line end counts like any other. Of a
// longer line the first 255 characters are kept and the rest is passed
// over. A read error ends the document where it happened; it is not
// reported (the viewer shows what it could read).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/counted_string.h"
#include "platform/platform.h"

namespace viewer {

class Document {
 public:
  // The block the file is read in; what a document costs, whatever its size.
  static constexpr uint16_t kBlockBytes = 4096;

  Document() = default;
  ~Document() { Close(); }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Opens the file for reading, on its first line. 0, or the DOS status of
  // the failed open (2 file not found, 3 path not found, ...).
  platform::Status Open(std::string_view path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  // Back to the first line: the file is opened again by its name. A file
  // that cannot be opened again reads as an empty document.
  void Rewind();
  // True when no further line follows.
  bool AtEnd();
  // The next line into `line` (its first 255 characters); false, with
  // `line` empty, at the end of the document.
  bool NextLine(base::Text255& line);
  // Passes over up to `count` lines; returns how many there were.
  int64_t SkipLines(int64_t count);

 private:
  // The next byte without taking it: 0..255, or -1 at the end of the file
  // (physical end or read error).
  int Peek();
  void Take() { ++position_; }
  // Reads to the end of the current line (appending its characters to
  // `line` unless it is null) and over its line end.
  void PassLine(base::Text255* line);
  // Takes the LF that belongs to a CR just read, and notes Ctrl-Z and the
  // end of the file, so that `ended_` tells whether a line follows.
  void SettleLineEnd();

  std::string path_;
  platform::DosFile file_;
  std::array<uint8_t, kBlockBytes> block_{};
  uint16_t size_ = 0;
  uint16_t position_ = 0;
  bool ended_ = true;     // no further line: end of file, Ctrl-Z or read error
  bool exhausted_ = false;  // the file has nothing more to read
  bool afterCr_ = false;  // the last line ended at a CR; an LF may follow
};

}  // namespace viewer
