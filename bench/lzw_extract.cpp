// lzw_extract ARCHIVE DIR: the engine's extraction path without its screen,
// for timing against other tools. The archive's directory is mapped as
// drive C: and DIR as drive D:; every member is read with ReadArchiveByte,
// decoded by LzwDecode and written with WriteOutputByte, replacing files
// that exist, exactly as an installation moves the bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "codec/archive_member.h"
#include "codec/codec_stream_io.h"
#include "codec/lzw_codec.h"
#include "platform/platform.h"

using namespace base;
using namespace codec;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lzw_extract ARCHIVE DIR\n");
    return 2;
  }
  const std::filesystem::path archive = std::filesystem::absolute(argv[1]);
  const std::string error = platform::StartHostForTest(
      {"--drive", "C=" + archive.parent_path().string(), "--drive", "D=" + std::filesystem::absolute(argv[2]).string()});
  if (!error.empty()) {
    std::fprintf(stderr, "lzw_extract: %s\n", error.c_str());
    return 2;
  }
  if (platform::Status status = codec::OpenArchive("C:\\" + archive.filename().string()); status != 0) {
    std::fprintf(stderr, "lzw_extract: cannot open %s (DOS error %d)\n", argv[1], status);
    return 1;
  }
  codec::LzwInit(14, codec::HeapGetBlock);
  base::Text80 name;
  int exitStatus = 0;
  while (codec::ReadMemberName(codec::ReadArchiveByte, name)) {
    codec::StreamIO().DiscardOutput = false;
    if (platform::Status status = codec::OpenOutputFile(false, "D:\\" + codec::MemberFileName(name).str()); status != 0) {
      std::fprintf(stderr, "lzw_extract: cannot create %s (DOS error %d)\n", name.str().c_str(), status);
      exitStatus = 1;
      codec::StreamIO().DiscardOutput = true;
    }
    const int16_t decoded = codec::LzwDecode(codec::ReadArchiveByte, codec::WriteOutputByte);
    codec::CloseOutputFile();
    if (decoded != codec::kLzwStreamComplete) {
      std::fprintf(stderr, "lzw_extract: %s: damaged stream (status %d)\n", name.str().c_str(), decoded);
      exitStatus = 1;
      break;
    }
  }
  codec::CloseArchive();
  codec::LzwRelease(codec::HeapFreeBlock);
  return exitStatus;
}
