// What the tests of the installation actions share: a scratch source disk
// (A:) and hard disk (C:, D:) mapped as drives, archives packed in memory,
// in-process runs with fed keys (which must cover every wait, and never
// quit), and runs of build/INSTALL for the paths that show a dialog and
// end (their fed keys run out at the dialog, so the dump shows it).
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/archive_member.h"
#include "codec/byte_io.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "engine/program_start_end.h"
#include "platform/platform.h"
#include "tests/support/screens_fixture.h"
#include "tests/support/image_builder.h"
#include "tests/support/run_install.h"
#include "tests/support/scratch_tree.h"

namespace actions_testing {

namespace fs = std::filesystem;
using testing_support::ImageBuilder;
using testing_support::RunResult;

struct Member {
  std::string name;
  std::string content;
};

// The member's LZW stream exactly as far as the decoder reads it: no byte
// after the one that holds EndCode's last bit.
inline std::vector<uint8_t> TrimmedStream(const std::string& content) {
  std::vector<uint8_t> stream;
  codec::LzwProducer producer;
  producer.Encode(codec::SpanByteSource({reinterpret_cast<const uint8_t*>(content.data()), content.size()}),
                  codec::VectorByteSink(stream));
  std::vector<uint8_t> decoded;
  codec::SpanByteSource source(stream);
  codec::LzwInit(14, [](uint16_t size) -> void* { return std::malloc(size); });
  codec::LzwDecode(source, codec::VectorByteSink(decoded));
  codec::LzwRelease([](void* block, uint16_t) -> int16_t {
    std::free(block);
    return 0;
  });
  stream.resize(source.Position());
  return stream;
}

// An archive of the members; `padded` puts one 00 byte after every stream
// (as the producer may), otherwise the next name follows the stream at once.
inline std::string PackArchive(const std::vector<Member>& members, bool padded = true) {
  std::string archive;
  for (const Member& member : members) {
    archive += member.name;
    archive += '\0';
    std::vector<uint8_t> stream = TrimmedStream(member.content);
    archive.append(stream.begin(), stream.end());
    if (padded) archive += '\0';
  }
  return archive;
}

// Bytes that do not compress: a member this size really takes this much disk.
inline std::string Incompressible(size_t bytes, uint32_t seed = 1) {
  std::string out(bytes, '\0');
  for (char& ch : out) {
    seed = seed * 1103515245u + 12345u;
    ch = static_cast<char>(seed >> 23);
  }
  return out;
}

// A disk that fills up: while this lives, no file this process or its
// children write may grow beyond `bytes` (the engine takes the refused write
// as a full disk, 101). Only for runs of build/INSTALL: this process writes
// nothing meanwhile (see ActionsTest::RunChild).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit saved_ {};
};

class ActionsTest : public screens_testing::InProcess, protected testing_support::ScratchTree {
 protected:
  void SetUp() override { MakeTree("actions", {"a", "c", "d"}); }
  void TearDown() override {
    InProcess::TearDown();
    RemoveTree();
  }

  std::vector<std::string> Drives(std::vector<std::string> extra = {}) const {
    std::vector<std::string> options = {"--drive", "A=" + HostPath("a"), "--drive", "C=" + HostPath("c"),
                                        "--drive", "D=" + HostPath("d"), "--cwd", "C:\\"};
    options.insert(options.end(), extra.begin(), extra.end());
    return options;
  }
  // A fresh in-process host on the drives with these fed keys.
  void StartDrives(const std::string& keys = "", std::vector<std::string> extra = {}) {
    StartWithKeys(keys, Drives(std::move(extra)));
  }
  // Runs the image in this process (banner key included).
  void RunHere(const ImageBuilder& builder, const std::string& keys = "", std::vector<std::string> extra = {}) {
    RunInProcess(builder, keys, Drives(std::move(extra)));
  }
  // Runs build/INSTALL headless on the drives; the dump is of the last
  // screen. With `fileSizeLimit`, no file the run writes grows beyond it.
  RunResult RunChild(const ImageBuilder& builder, const std::string& keys, std::vector<std::string> extra = {},
                     rlim_t fileSizeLimit = 0) {
    const std::string image = HostPath("script.img");
    EXPECT_TRUE(builder.Save(image));
    std::vector<std::string> args = {"--image", image, "--keys", "<Enter>" + keys};
    for (const std::string& option : Drives(std::move(extra))) args.push_back(option);
    if (fileSizeLimit == 0) return testing_support::RunInstall(args);
    FileSizeLimit limit(fileSizeLimit);
    return testing_support::RunInstall(args);
  }
};

// Dialog rows of a dump: the title on frame row 17, the code at column 74 of
// row 22.
inline std::string DialogTitle(const testing_support::Dump& dump) {
  std::string row = dump.Text(2, 17, 77);
  const size_t first = row.find_first_not_of(' ');
  const size_t last = row.find_last_not_of(' ');
  if (first == std::string::npos) return {};
  return row.substr(first, last - first + 1);
}
inline std::string DialogCode(const testing_support::Dump& dump) {
  std::string code = dump.Text(74, 22, 3);
  return code.substr(0, code.find_first_not_of("0123456789"));
}

}  // namespace actions_testing
