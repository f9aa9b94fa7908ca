// mkinst pack ARCHIVE FILE... / list ARCHIVE / unpack ARCHIVE DIR /
// verify ARCHIVE...
//
// Archives are written and read with the engine's own codec and member
// layout, so what unpack gives is what an installation extracts. Beside
// each archive pack writes its check list (DISK1.ARC: DISK1.SUM, the format
// in codec/check_list.h), which verify and the extraction hold the archive
// against.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <span>

#include "base/ascii.h"
#include "codec/archive_member.h"
#include "codec/check_list.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "platform/dos/names.h"
#include "tools/mkinst/archive_total.h"
#include "tools/mkinst/clear_codes.h"
#include "tools/mkinst/commands.h"
#include "tools/mkinst/dos_names.h"
#include "tools/mkinst/file_io.h"
#include "tools/mkinst/piece_pack.h"

namespace mkinst {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A host file read in blocks, lent to the producer a block at a time. The
// blocks (and those of FileByteSink) are small enough to share the
// second-level cache with the producer's table; a larger one pushes the
// table out each time it is refilled.
class FileByteSource {
 public:
  explicit FileByteSource(std::ifstream& in) : in_(in), buffer_(kBlockBytes) {}
  int16_t operator()() {
    if (next_ == count_ && !Refill()) return -1;
    return buffer_[next_++];
  }
  codec::ByteWindow Window() const { return {buffer_.data() + next_, count_ - next_}; }
  void Consume(size_t n) { next_ += n; }
  uint64_t Total() const { return total_; }
  uint32_t Crc() const { return crc_; }
  bool Failed() const { return in_.bad(); }

 private:
  static constexpr size_t kBlockBytes = 64 << 10;
  bool Refill() {
    in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(kBlockBytes));
    next_ = 0;
    count_ = static_cast<size_t>(in_.gcount());
    total_ += count_;
    crc_ = codec::Crc32(crc_, buffer_.data(), count_);
    return count_ > 0;
  }
  std::ifstream& in_;
  Bytes buffer_;
  size_t next_ = 0;
  size_t count_ = 0;
  uint64_t total_ = 0;
  uint32_t crc_ = 0;
};

class FileByteSink {
 public:
  explicit FileByteSink(ReplacementFile& out) : out_(out) { buffer_.reserve(kBlockBytes); }
  void operator()(uint8_t b) {
    buffer_.push_back(b);
    if (buffer_.size() >= kBlockBytes) Flush();
  }
  void WriteString(const uint8_t* bytes, size_t count) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    if (buffer_.size() >= kBlockBytes) Flush();
  }
  void Flush() {
    out_.Write(buffer_.data(), buffer_.size());
    total_ += buffer_.size();
    buffer_.clear();
  }
  uint64_t Total() const { return total_; }
  // Where the next byte lands in the archive.
  uint64_t Position() const { return total_ + buffer_.size(); }

 private:
  static constexpr size_t kBlockBytes = 64 << 10;
  ReplacementFile& out_;
  Bytes buffer_;
  uint64_t total_ = 0;
};

void* HostAllocate(uint16_t sizeBytes) { return std::malloc(sizeBytes); }
int16_t HostRelease(void* block, uint16_t) {
  std::free(block);
  return 0;
}

// The names the files are stored under, or a message for each one that
// cannot be; empty when any was refused.
std::vector<std::string> StoredNames(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  std::map<std::string, std::string> firstWithName;
  bool refused = false;
  for (const std::string& file : files) {
    const std::string name = base::UpperCase(fs::path(file).filename().string());
    if (!FitsDosName(name)) {
      std::cerr << "mkinst: " << file << ": \"" << name << "\" is not a DOS file name (8.3)\n";
      refused = true;
    } else if (IsDeviceName(name)) {
      std::cerr << "mkinst: " << file << ": \"" << name << "\" is a DOS device name\n";
      refused = true;
    } else if (auto [it, added] = firstWithName.emplace(name, file); !added) {
      std::cerr << "mkinst: " << it->second << " and " << file << " would both extract to " << name << "\n";
      refused = true;
    }
    names.push_back(name);
  }
  if (refused) names.clear();
  return names;
}

// Streams every file into `out` as one member each. Empty on success,
// otherwise a message.
// The check list counts in 32 bits, as DOS files do.
constexpr uint64_t kLargestListed = 0xFFFFFFFFu;

std::string WriteMembers(const std::vector<std::string>& files, const std::vector<std::string>& names,
                         ReplacementFile& out, uint64_t& inputBytes, codec::CheckList& list) {
  FileByteSink sink(out);
  PiecePacker packer;
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code code;
    if (!fs::is_regular_file(files[i], code)) return files[i] + ": not a file that can be read";
    std::ifstream in(files[i], std::ios::binary);
    if (!in) return files[i] + ": cannot open the file";
    FileByteSource source(in);
    const uint64_t offset = sink.Position();
    std::vector<uint64_t> pieceStarts;
    packer.WriteMember(names[i], source, sink, pieceStarts);
    inputBytes += source.Total();
    if (source.Failed()) return files[i] + ": cannot read the file";
    if (source.Total() > kLargestListed || sink.Position() > kLargestListed)
      return files[i] + ": too large for an archive (4 GiB at most)";
    list.members.push_back({names[i], static_cast<uint32_t>(offset), static_cast<uint32_t>(source.Total()), source.Crc(),
                            std::move(pieceStarts)});
  }
  sink.Flush();
  list.archiveBytes = static_cast<uint32_t>(sink.Total());
  return {};
}

// The check list's host path beside an archive: its name with the
// extension SUM, or a file already there whose name differs from that only
// in case (DOS would find that one).
std::string CheckListPath(const std::string& archivePath) {
  fs::path path = archivePath;
  path.replace_extension(".SUM");
  const std::string wanted = base::UpperCase(path.filename().string());
  std::error_code code;
  const fs::path directory = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (fs::directory_iterator it(directory, code), end; !code && it != end; it.increment(code))
    if (base::UpperCase(it->path().filename().string()) == wanted) return (path.parent_path() / it->path().filename()).string();
  return path.string();
}

// A name as `list` and the messages show it: control bytes and bytes above
// 127 as \xHH, and a backslash that would read as the start of one as
// \x5C, so that no stored name can forge a line or reach the terminal as
// an escape sequence.
std::string Shown(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<uint8_t>(name[i]);
    const bool escapeStart = byte == '\\' && i + 1 < name.size() && name[i + 1] == 'x';
    if (byte >= 0x20 && byte < 0x7F && !escapeStart) {
      shown += static_cast<char>(byte);
      continue;
    }
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  }
  return shown;
}

// Whether a file is an archive: every member whole up to its end (an empty
// file is an archive of no members). Nothing is reported.
bool HoldsArchive(const std::string& path) {
  ArchiveTotal total;
  return CountArchive(path, total).empty();
}

// Why the archive may not be written where it was asked for; empty when it
// may. The inputs are never overwritten, --force or not; an existing file
// that is not an archive (most often the first input, when the archive's
// name was forgotten) only with --force.
std::string ArchivePathRefusal(const std::string& archivePath, const std::vector<std::string>& files, bool force) {
  std::error_code code;
  if (!fs::exists(fs::symlink_status(archivePath, code))) return {};
  for (const std::string& file : files)
    if (fs::equivalent(archivePath, file, code))
      return archivePath + ": is also one of the files to pack; give the archive's name first";
  if (!force && !HoldsArchive(archivePath))
    return archivePath + ": exists and is not an archive; give the archive's name first, or --force to replace it";
  return {};
}

constexpr std::string_view kPackUsage = "usage: mkinst pack [--force] ARCHIVE FILE...\n";

}  // namespace

int RunPack(const std::vector<std::string>& givenArgs) {
  std::vector<std::string> args = givenArgs;
  const bool force = !args.empty() && args.front() == "--force";
  if (force) args.erase(args.begin());
  if (args.size() < 2) {
    std::cerr << kPackUsage;
    return 2;
  }
  const std::string& archivePath = args[0];
  const std::vector<std::string> files(args.begin() + 1, args.end());
  if (std::string refusal = ArchivePathRefusal(archivePath, files, force); !refusal.empty()) {
    std::cerr << "mkinst: " << refusal << "\nmkinst: no archive written\n";
    return 1;
  }
  const std::vector<std::string> names = StoredNames(files);
  if (names.empty()) {
    std::cerr << "mkinst: no archive written\n";
    return 1;
  }
  ReplacementFile out(archivePath);
  if (!out.Error().empty()) {
    std::cerr << "mkinst: " << out.Error() << "\nmkinst: no archive written\n";
    return 1;
  }
  uint64_t inputBytes = 0;
  codec::CheckList list;
  std::string error = WriteMembers(files, names, out, inputBytes, list);
  const std::string listPath = CheckListPath(archivePath);
  ReplacementFile listOut(listPath);
  if (error.empty()) error = listOut.Error();
  if (error.empty()) {
    const std::string text = codec::FormatCheckList(list);
    listOut.Write(text.data(), text.size());
    error = out.Commit();
  }
  if (!error.empty()) {
    std::cerr << "mkinst: " << error << "\nmkinst: no archive written\n";
    return 1;
  }
  // The archive is in place: a list that cannot follow it would leave an
  // older one that no longer fits, which an extraction refuses.
  if (std::string listError = listOut.Commit(); !listError.empty()) {
    std::cerr << "mkinst: " << listError << "\nmkinst: the archive has no check list; remove any old " << listPath
              << "\n";
    return 1;
  }
  std::cout << archivePath << ": " << names.size() << (names.size() == 1 ? " file, " : " files, ") << inputBytes
            << " bytes packed into " << list.archiveBytes << "\n";
  return 0;
}

namespace {

// Calls `member` with each member's stored name and a source positioned at
// its stream, which `member` must decode. Returns the exit status.
template <class MemberFn>
int ForEachMember(const std::string& archivePath, MemberFn member) {
  std::string archive;
  if (std::string error = ReadWholeFile(archivePath, archive); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return 1;
  }
  if (codec::LzwInit(14, HostAllocate) != codec::kLzwReady) {
    std::cerr << "mkinst: out of memory\n";
    return 1;
  }
  codec::SpanByteSource source({reinterpret_cast<const uint8_t*>(archive.data()), archive.size()});
  base::Text80 name;
  int status = 0;
  bool named = false;
  while (status == 0 && (named = ReadMemberName(source, name))) {
    const int16_t decoded = member(name.view(), source);
    if (decoded != codec::kLzwStreamComplete) {
      std::cerr << "mkinst: " << archivePath << ": the stream of " << Shown(name.view()) << " is damaged (status "
                << decoded << ")\n";
      status = 1;
    }
  }
  // The file ended inside a name: not an archive, or one cut short.
  if (status == 0 && !named && !name.view().empty()) {
    std::cerr << "mkinst: " << archivePath << ": ends inside a member's name (not an archive, or cut short)\n";
    status = 1;
  }
  codec::LzwRelease(HostRelease);
  return status;
}

}  // namespace

int RunList(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: mkinst list ARCHIVE\n";
    return 2;
  }
  ArchiveTotal total;
  const int status = ForEachMember(args[0], [&total](std::string_view name, codec::SpanByteSource& source) {
    codec::CountingByteSink counter;
    const int16_t decoded = codec::LzwDecode(source, counter);
    if (decoded == codec::kLzwStreamComplete) {
      std::cout << std::left << std::setw(12) << Shown(name) << ' ' << std::right << std::setw(12) << counter.Count() << '\n';
      ++total.members;
      total.bytes += counter.Count();
    }
    return decoded;
  });
  // The whole archive's total, for the space an installation of it needs.
  if (status == 0) std::cout << FormatArchiveTotal(total) << '\n';
  return status;
}

namespace {

// Takes every byte of a decoded member for its CRC, in runs.
class CrcByteSink {
 public:
  void operator()(uint8_t b) {
    pending_[count_++] = b;
    if (count_ == pending_.size()) Flush();
  }
  void WriteString(const uint8_t* bytes, size_t count) {
    Flush();
    crc_ = codec::Crc32(crc_, bytes, count);
    total_ += count;
  }
  uint32_t Crc() {
    Flush();
    return crc_;
  }
  uint64_t Total() const { return total_ + count_; }

 private:
  void Flush() {
    crc_ = codec::Crc32(crc_, pending_.data(), count_);
    total_ += count_;
    count_ = 0;
  }
  std::array<uint8_t, 4096> pending_{};
  size_t count_ = 0;
  uint32_t crc_ = 0;
  uint64_t total_ = 0;
};

// Whether each piece the member's line gives begins right after a ClearCode
// of its stream, as an installation decoding the pieces at once needs.
bool PiecesBeginAfterClearCodes(const codec::CheckEntry& entry, std::span<const uint8_t> stream) {
  if (entry.pieces.empty()) return true;
  const std::vector<uint64_t> ends = ClearCodeEnds(stream);
  return std::all_of(entry.pieces.begin(), entry.pieces.end(),
                     [&ends](uint64_t start) { return std::binary_search(ends.begin(), ends.end(), start); });
}

// One archive against its list: a line on standard error for each member
// that disagrees (and for a list that is missing or damaged). True when all
// agree.
bool VerifyArchive(const std::string& archivePath) {
  const std::string listPath = CheckListPath(archivePath);
  std::string text, archive;
  codec::CheckList list;
  if (std::string error = ReadWholeFile(listPath, text); !error.empty()) {
    std::cerr << archivePath << ": no check list (" << listPath << ")\n";
    return false;
  }
  if (!codec::ParseCheckList(text, list)) {
    std::cerr << archivePath << ": the check list " << listPath << " is damaged\n";
    return false;
  }
  if (std::string error = ReadWholeFile(archivePath, archive); !error.empty()) {
    std::cerr << "mkinst: " << error << "\n";
    return false;
  }
  if (codec::LzwInit(14, HostAllocate) != codec::kLzwReady) {
    std::cerr << "mkinst: out of memory\n";
    return false;
  }
  codec::SpanByteSource source({reinterpret_cast<const uint8_t*>(archive.data()), archive.size()});
  bool agree = true;
  auto bad = [&](std::string_view member, std::string_view what) {
    std::cerr << archivePath << ": " << Shown(member) << ": " << what << "\n";
    agree = false;
  };
  size_t index = 0;
  for (;; ++index) {
    base::Text80 name;
    if (!codec::ReadMemberName(source, name)) break;
    const size_t offset = source.Position() - name.size() - 1;
    CrcByteSink sink;
    const size_t streamStart = source.Position();
    const int16_t decoded = codec::LzwDecode(source, sink);
    const std::span<const uint8_t> stream(reinterpret_cast<const uint8_t*>(archive.data()) + streamStart,
                                          source.Position() - streamStart);
    const codec::CheckEntry* entry = index < list.members.size() ? &list.members[index] : nullptr;
    const bool named = entry != nullptr && entry->name.substr(0, base::Text80::kCapacity) == name.view() &&
                       entry->offset == offset;
    if (decoded != codec::kLzwStreamComplete) bad(name.view(), "its stream is damaged");
    else if (entry == nullptr) bad(name.view(), "not in the check list");
    else if (!named) bad(name.view(), "the check list has " + Shown(entry->name) + " here");
    else if (!PiecesBeginAfterClearCodes(*entry, stream))
      bad(name.view(), "a piece does not end where the check list's next begins");
    else if (sink.Total() != entry->size)
      bad(name.view(), "size " + std::to_string(sink.Total()) + ", the check list says " + std::to_string(entry->size));
    else if (sink.Crc() != entry->crc) bad(name.view(), "its CRC differs from the check list's");
    if (decoded != codec::kLzwStreamComplete) break;
  }
  codec::LzwRelease(HostRelease);
  for (; index < list.members.size(); ++index) bad(list.members[index].name, "in the check list, not in the archive");
  if (archive.size() != list.archiveBytes)
    bad("(archive)", std::to_string(archive.size()) + " bytes, the check list says " + std::to_string(list.archiveBytes));
  return agree;
}

}  // namespace

int RunVerify(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::cerr << "usage: mkinst verify ARCHIVE...\n";
    return 2;
  }
  bool agree = true;
  for (const std::string& archive : args) agree = VerifyArchive(archive) && agree;
  return agree ? 0 : 1;
}

int RunUnpack(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: mkinst unpack ARCHIVE DIR\n";
    return 2;
  }
  const fs::path directory = args[1];
  std::error_code code;
  fs::create_directories(directory, code);
  if (!fs::is_directory(directory, code)) {
    std::cerr << "mkinst: " << args[1] << ": not a directory\n";
    return 1;
  }
  bool writeFailed = false;
  Bytes contents;
  int status = ForEachMember(args[0], [&](std::string_view name, codec::SpanByteSource& source) {
    contents.clear();
    const int16_t decoded = codec::LzwDecode(source, codec::VectorByteSink(contents));
    if (decoded != codec::kLzwStreamComplete) return decoded;
    const std::string fileName = codec::MemberFileName(name).str();
    if (fileName.empty()) {
      std::cerr << "mkinst: " << args[0] << ": the member " << Shown(name) << " names no file; not written\n";
      writeFailed = true;
      return decoded;
    }
    // The name an installation gives the file on DOS: upper case, and none
    // at all for a name DOS refuses (a blank, "*", "?", a control byte) or
    // a device's name, which would reach the device instead of a file.
    const std::string dosName = platform::DosNameForm(fileName);
    if (dosName.empty() || IsDeviceName(dosName)) {
      std::cerr << "mkinst: " << args[0] << ": the member " << Shown(name) << " is not a file name DOS can create"
                << "; not written\n";
      writeFailed = true;
      return decoded;
    }
    const std::string target = (directory / dosName).string();
    const std::string_view bytes(reinterpret_cast<const char*>(contents.data()), contents.size());
    if (std::string error = WriteWholeFile(target, bytes); !error.empty()) {
      std::cerr << "mkinst: " << error << "\n";
      writeFailed = true;
    }
    return decoded;
  });
  return writeFailed ? 1 : status;
}

}  // namespace mkinst
