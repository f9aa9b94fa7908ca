/*
 * Reads whole files, replaces files in one step, and finds the engine that belongs to the running
 * program. ReplacementFile writes to a temporary file next to the target and renames it over the
 * target in Commit, so the old contents stay until the new ones are complete. Write reports
 * nothing itself: a failure is remembered and returned by Commit. Functions that return an error
 * string return an empty one for success.
 */
#include "tools/mkinst/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace mkinst {
namespace {

constexpr int kNameAttempts = 100;
constexpr mode_t kExecutableMode = 0755;

// ".mkinst-" and six characters no one can guess.
std::string TemporaryName(const std::string& target) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The name extends the target's own path, which keeps both in one directory, so the rename does
  // not have to cross file systems.
  std::string name = target + ".mkinst-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, std::string& contents) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) return path + ": is a directory";
  // A pipe or a device could keep the read waiting, or going, for ever.
  if (std::filesystem::exists(path, code) && !std::filesystem::is_regular_file(path, code))
    return path + ": not a file that can be read";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot open the file";
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return path + ": cannot read the file";
  return {};
}

ReplacementFile::ReplacementFile(std::string target, bool executable) : target_(std::move(target)) {
  // Only a name already taken is worth another try; other errors end the loop at once.
  for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
    temporary_ = TemporaryName(target_);
    do {
      // O_EXCL makes the open fail on an existing name, so the descriptor always belongs to a file
      // created here.
      fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = target_ + ": cannot create the file (" + std::strerror(errno) + ")";
    // No file was created under this name, and it may be someone else's, so it is forgotten before
    // Discard could unlink it.
    temporary_.clear();
    return;
  }
  // fchmod is not subject to the umask, unlike the mode given to open. A failure here surfaces in
  // Commit.
  if (executable && ::fchmod(fd_, kExecutableMode) != 0) failed_ = true;
}

ReplacementFile::~ReplacementFile() { Discard(); }

// Can be called repeatedly: it resets both fields, and after a successful Commit it finds nothing
// left to do.
void ReplacementFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void ReplacementFile::Write(const void* bytes, size_t count) {
  const auto* next = static_cast<const char*>(bytes);
  // write may take only part of the bytes: if 4 of 10 go out, the next turn continues with the
  // remaining 6.
  while (fd_ >= 0 && !failed_ && count > 0) {
    ssize_t put = ::write(fd_, next, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      break;
    }
    next += put;
    count -= static_cast<size_t>(put);
  }
}

std::string ReplacementFile::Commit() {
  if (fd_ < 0) return error_.empty() ? target_ + ": cannot write the file" : error_;
  bool written = !failed_;
  // A delayed write error may only show up at close, so it counts as a failed write.
  if (::close(fd_) != 0 && errno != EINTR) written = false;
  fd_ = -1;
  if (!written) {
    Discard();
    return target_ + ": cannot write the file";
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    // Saved first, because the unlink in Discard can change errno.
    std::string reason = std::strerror(errno);
    Discard();
    return target_ + ": cannot write the file (" + reason + ")";
  }
  temporary_.clear();
  return {};
}

std::string WriteWholeFile(const std::string& path, std::string_view contents, bool executable) {
  ReplacementFile out(path, executable);
  if (!out.Error().empty()) return out.Error();
  out.Write(contents.data(), contents.size());
  return out.Commit();
}

std::string OwnDirectory() {
  std::error_code code;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) return {};
  return self.parent_path().string();
}

std::string InstalledEngine() {
  std::string directory = OwnDirectory();
  if (directory.empty()) return {};
  std::string engine = directory + "/" MKINST_INSTALLED_ENGINE_DIR "/INSTALL";
  std::error_code code;
  return std::filesystem::is_regular_file(engine, code) ? engine : std::string();
}

std::string DefaultEngine() {
  std::string directory = OwnDirectory();
  if (directory.empty()) return "INSTALL";
  std::string beside = directory + "/INSTALL";
  std::error_code code;
  if (std::filesystem::is_regular_file(beside, code)) return beside;
  std::string installed = InstalledEngine();
  // With no engine in either place the path beside the program is returned anyway, giving
  // CheckEngine a full path to name in its message.
  return installed.empty() ? beside : installed;
}

}  // namespace mkinst
