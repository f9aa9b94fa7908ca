// Whole-file reads and writes for the subcommands.
//
// Every output is written under a temporary name beside it and renamed
// onto it at the end, so that a failed write never leaves a half-written
// output and never touches an earlier one. The temporary file is created
// anew with O_CREAT|O_EXCL|O_NOFOLLOW under a name nobody can predict: a
// link or a file planted beside the output cannot redirect the write, and
// the rename replaces a link at the output's own name rather than writing
// through it.
#pragma once

#include <string>
#include <string_view>

namespace mkinst {

// Empty on success, otherwise a message naming the file.
std::string ReadWholeFile(const std::string& path, std::string& contents);
std::string WriteWholeFile(const std::string& path, std::string_view contents, bool executable = false);

// An output being written: its bytes go to the temporary file, Commit puts
// it in place. Dropped without a commit, it leaves nothing behind.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string target, bool executable = false);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Empty when the temporary file was made, otherwise a message.
  const std::string& Error() const { return error_; }
  // Appends bytes; a failure is kept and reported by Commit.
  void Write(const void* bytes, size_t count);
  // Writes out, closes and renames onto the target. Empty on success,
  // otherwise a message naming the target (nothing is left behind then).
  std::string Commit();

 private:
  void Discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool failed_ = false;
  std::string error_;
};

// The directory that holds the running mkinst ("" when unknown).
std::string OwnDirectory();
// The engine of an installed mkinst: INSTALL in the package's own directory,
// found from mkinst's directory by the relative path the build compiles in
// (bin/../lib/PACKAGE/INSTALL); "" when there is none.
std::string InstalledEngine();
// The engine mkinst uses when none is named: the INSTALL beside mkinst (the
// build tree), else the installed one; when neither is there, the path beside
// mkinst, so that the message names where it was looked for.
std::string DefaultEngine();

}  // namespace mkinst
