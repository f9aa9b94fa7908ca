// The host buffer: files are read and written in pieces beneath the DOS
// blocks. The disk holds every written byte at each point DOS promises it,
// a failed piece write reaches the caller, every way out of the program
// leaves what was written on the disk, and what was read and not handed
// out is given back when the handle turns to writing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dos/host_buffer.h"
#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

using platform::DosFile;
using platform::kHostPieceBytes;
using platform::Status;

constexpr uint16_t kBlock = 2048;

std::string Pattern(size_t bytes) {
  std::string data(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<char>((i * 131 + i / 4099) % 251);
  return data;
}

struct WriteOutcome {
  Status firstFailure = 0;
  size_t storedBeforeIt = 0;  // bytes the writes before the failure took
  Status nextStatus = 0;      // the write after the failure
  uint16_t nextStored = 0;
};

// Writes `data` in DOS blocks, stopping at the first failure and trying
// one more block after it.
WriteOutcome WriteBlocks(DosFile& file, const std::string& data) {
  WriteOutcome outcome;
  for (size_t at = 0; at < data.size(); at += kBlock) {
    uint16_t count = static_cast<uint16_t>(std::min<size_t>(kBlock, data.size() - at));
    uint16_t stored = 0;
    Status status = platform::DosWrite(file, data.data() + at, count, stored);
    if (status != 0) {
      outcome.firstFailure = status;
      outcome.nextStatus = platform::DosWrite(file, data.data(), kBlock, outcome.nextStored);
      return outcome;
    }
    outcome.storedBeforeIt += stored;
  }
  return outcome;
}

class HostBufferTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Start();
  }
};

TEST_F(HostBufferTest, TheDiskHoldsEveryByteAtCommitReadStampAndClose) {
  const std::string data = Pattern(7 * kHostPieceBytes + 3 * kBlock);
  const size_t first = 2 * kHostPieceBytes + kHostPieceBytes / 2;
  const size_t second = first + 2 * kHostPieceBytes + 5;
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\BEHIND.BIN", file), 0);
  ASSERT_EQ(WriteBlocks(file, data.substr(0, first)).firstFailure, 0);
  EXPECT_EQ(platform::DosCommit(file), 0);
  EXPECT_EQ(Read("c/BEHIND.BIN"), data.substr(0, first));

  // A read turns the handle round: it starts at the end of what was written.
  ASSERT_EQ(WriteBlocks(file, data.substr(first, second - first)).firstFailure, 0);
  char probe[16];
  uint16_t got = 99;
  EXPECT_EQ(platform::DosRead(file, probe, sizeof probe, got), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(Read("c/BEHIND.BIN"), data.substr(0, second));

  // The stamp is set after the last byte is on the disk, so it stays.
  ASSERT_EQ(WriteBlocks(file, data.substr(second)).firstFailure, 0);
  const uint32_t stamp = ((17u << 9 | 3u << 5 | 9u) << 16) | (8u << 11 | 15u << 5 | 10u);
  EXPECT_EQ(platform::DosSetFileTime(file, stamp), 0);
  EXPECT_EQ(platform::DosClose(file), 0);
  EXPECT_EQ(Read("c/BEHIND.BIN"), data);
  ASSERT_EQ(platform::DosOpenRead("C:\\BEHIND.BIN", file), 0);
  uint32_t after = 0;
  EXPECT_EQ(platform::DosGetFileTime(file, after), 0);
  EXPECT_EQ(after, stamp);
  platform::DosClose(file);
}

TEST_F(HostBufferTest, AProgramStartedWhileAFileIsOpenFindsAllOfItOnTheDisk) {
  Write("c/COPY.EXE", "#!/bin/sh\ncat '" + HostPath("c/OPEN.BIN") + "' > '" + HostPath("copy.bin") + "'\n");
  fs::permissions(HostPath("c/COPY.EXE"), fs::perms::owner_all, fs::perm_options::add);
  const std::string data = Pattern(3 * kHostPieceBytes + kHostPieceBytes / 3);
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\OPEN.BIN", file), 0);
  ASSERT_EQ(WriteBlocks(file, data).firstFailure, 0);
  EXPECT_EQ(platform::DosExec("C:\\COPY.EXE", ""), 0);
  EXPECT_EQ(Read("copy.bin"), data);
  EXPECT_EQ(platform::DosClose(file), 0);
}

// The bytes this process has read from files so far (the kernel's count).
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// A look at a few places of a file, each after a seek, reads about a block
// at each and not a piece; the reads after the look are read ahead again
// and give the file's bytes from where the last seek put them.
TEST_F(HostBufferTest, ALookAfterASeekReadsABlockNotAPiece) {
  const std::string data = Pattern(8 * kHostPieceBytes + 5);
  Write("c/LOOK.BIN", data);
  DosFile file;
  ASSERT_EQ(platform::DosOpenRead("C:\\LOOK.BIN", file), 0);
  char block[kBlock];
  uint16_t got = 0;
  const uint64_t before = BytesReadSoFar();
  for (size_t place = 0; place < 8; ++place) {
    const size_t at = place * kHostPieceBytes + 3 * place;
    SCOPED_TRACE("place " + std::to_string(at));
    ASSERT_EQ(platform::DosSeekRead(file, static_cast<uint32_t>(at)), 0);
    ASSERT_EQ(platform::DosRead(file, block, 16, got), 0);
    ASSERT_EQ(got, 16);
    EXPECT_EQ(std::string(block, got), data.substr(at, 16));
  }
  // Eight reads of sixteen bytes, and what reading the kernel's count took.
  EXPECT_LT(BytesReadSoFar() - before, uint64_t{8} * kBlock);

  const size_t from = 2 * kHostPieceBytes - 7;
  ASSERT_EQ(platform::DosSeekRead(file, static_cast<uint32_t>(from)), 0);
  std::string back;
  do {
    ASSERT_EQ(platform::DosRead(file, block, kBlock, got), 0);
    back.append(block, got);
  } while (got > 0);
  EXPECT_EQ(back, data.substr(from));
  EXPECT_EQ(platform::DosClose(file), 0);
}

// Files of whole pieces and of a part more, read in DOS blocks and in odd
// counts, come back as they are, their end as a read of nothing.
TEST_F(HostBufferTest, FilesReadInPiecesComeBackWhole) {
  const size_t sizes[] = {4 * kHostPieceBytes, 3 * kHostPieceBytes + 777, kHostPieceBytes - 1};
  const uint16_t counts[] = {kBlock, 1000};
  for (size_t size : sizes) {
    const std::string data = Pattern(size);
    Write("c/AHEAD.BIN", data);
    for (uint16_t count : counts) {
      SCOPED_TRACE(std::to_string(size) + " bytes in reads of " + std::to_string(count));
      DosFile file;
      ASSERT_EQ(platform::DosOpenRead("C:\\AHEAD.BIN", file), 0);
      std::string back;
      std::string block(count, '\0');
      uint16_t got = 0;
      do {
        ASSERT_EQ(platform::DosRead(file, block.data(), count, got), 0);
        back.append(block, 0, got);
      } while (got > 0);
      EXPECT_EQ(platform::DosRead(file, block.data(), count, got), 0);
      EXPECT_EQ(got, 0);
      EXPECT_EQ(platform::DosClose(file), 0);
      EXPECT_EQ(back, data);
    }
  }
}

// A handle that reads and then writes: what the host read beyond the
// program's reads is given back, so the write lands right after the last
// byte the program read. The file grows
// beneath the handle from the host side, as another program would make it.
TEST_F(HostBufferTest, AWriteAfterAReadLandsBehindTheLastByteRead) {
  const std::string grown = Pattern(2 * kHostPieceBytes + kHostPieceBytes / 2);
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\TURNING.BIN", file), 0);
  uint16_t count = 0;
  ASSERT_EQ(platform::DosWrite(file, "abc", 3, count), 0);
  ASSERT_EQ(platform::DosCommit(file), 0);
  std::ofstream(HostPath("c/TURNING.BIN"), std::ios::binary | std::ios::app) << grown;
  char block[kBlock];
  ASSERT_EQ(platform::DosRead(file, block, kBlock, count), 0);
  ASSERT_EQ(count, kBlock);
  EXPECT_EQ(std::string(block, kBlock), grown.substr(0, kBlock));
  ASSERT_EQ(platform::DosWrite(file, "XYZ", 3, count), 0);
  EXPECT_EQ(platform::DosClose(file), 0);
  EXPECT_EQ(Read("c/TURNING.BIN"), "abc" + grown.substr(0, kBlock) + "XYZ" + grown.substr(kBlock + 3));
}

// A file-size limit makes the second piece's write stop part-way; that is
// reported to the caller, kept, and the disk holds exactly what fitted. A
// forked child carries the limit. A full piece is written behind the
// caller's back while the next one fills, so the write that finds the next
// piece full is the first to hear of the failure.
struct FailureCase {
  const char* what;
  size_t bytes;        // written in DOS blocks
  bool writeSeesIt;    // a write reports it (else only the commit and close do)
};

// In the child: writes, commits and closes C:\LIMITED.BIN under the limit
// and puts the outcome in `report`.
[[noreturn]] void WriteUnderSizeLimit(size_t limit, size_t bytes, const std::string& report) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit size{};
  size.rlim_cur = size.rlim_max = limit;
  if (setrlimit(RLIMIT_FSIZE, &size) != 0) std::_Exit(90);
  DosFile file;
  if (platform::DosCreate("C:\\LIMITED.BIN", file) != 0) std::_Exit(91);
  WriteOutcome outcome = WriteBlocks(file, Pattern(bytes));
  Status commit = platform::DosCommit(file);
  Status close = platform::DosClose(file);
  std::ofstream(report) << outcome.firstFailure << ' ' << outcome.storedBeforeIt << ' ' << outcome.nextStatus
                        << ' ' << outcome.nextStored << ' ' << commit << ' ' << close << '\n';
  std::_Exit(0);
}

TEST_F(HostBufferTest, AFailedPieceWriteIsReportedByTheNextFullPieceEveryLaterWriteTheCommitAndClose) {
  const size_t limit = kHostPieceBytes + kHostPieceBytes / 2;
  const FailureCase cases[] = {
      {"pieces written after the failed one", 5 * kHostPieceBytes, true},
      {"the piece after the failed one filled", 3 * kHostPieceBytes + kBlock, true},
      {"the failed piece is the last one a write sends out", 2 * kHostPieceBytes + kBlock, false},
      {"the failed piece is written out by the commit", kHostPieceBytes + 3 * kHostPieceBytes / 4, false},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.what);
    const std::string report = HostPath("report.txt");
    fs::remove(HostPath("c/LIMITED.BIN"));
    EXPECT_EXIT(WriteUnderSizeLimit(limit, failure.bytes, report), ::testing::ExitedWithCode(0), "");
    std::istringstream in(Read("report.txt"));
    WriteOutcome outcome;
    Status commit = 0, close = 0;
    ASSERT_TRUE(in >> outcome.firstFailure >> outcome.storedBeforeIt >> outcome.nextStatus >> outcome.nextStored >>
                commit >> close);
    if (failure.writeSeesIt) {
      EXPECT_EQ(outcome.firstFailure, platform::kDiskWriteError);
      EXPECT_EQ(outcome.storedBeforeIt, 3 * kHostPieceBytes);  // the write that found the third piece full
      EXPECT_EQ(outcome.nextStatus, platform::kDiskWriteError);
      EXPECT_EQ(outcome.nextStored, 0);
    } else {
      EXPECT_EQ(outcome.firstFailure, 0);
      EXPECT_EQ(outcome.storedBeforeIt, failure.bytes);
    }
    EXPECT_EQ(commit, platform::kDiskWriteError);
    EXPECT_EQ(close, platform::kDiskWriteError);
    EXPECT_EQ(Read("c/LIMITED.BIN"), Pattern(failure.bytes).substr(0, limit));
  }
}

// What the program's end writes for a file left open can fail too: the
// program says so instead of ending as if the file were whole.
TEST_F(HostBufferTest, AFailedWriteAtTheProgramsEndIsReported) {
  fs::remove(HostPath("c/LEFTOPEN.BIN"));
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit size{};
        size.rlim_cur = size.rlim_max = 1000;
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) std::_Exit(90);
        DosFile file;
        if (platform::DosCreate("C:\\LEFTOPEN.BIN", file) != 0) std::_Exit(91);
        if (WriteBlocks(file, Pattern(4 * kBlock)).firstFailure != 0) std::_Exit(92);
        platform::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "could not be written out \\(DOS error 101\\)");
}

// Whatever ends the program, the pieces already written out stay on the
// disk; only the piece still being filled is lost when the program does
// not end by its own exit. Several files are open at once.
struct WayOut {
  const char* what;
  void (*end)();
  int exitStatus;
  bool whole;  // the program's own end: files still open are written out, as DOS closes them
};

constexpr int kEndingFiles = 8;

std::string EndingName(int index) { return "C:\\ENDING" + std::to_string(index) + ".BIN"; }

// In the child: the files, written a block at a time in turn, left open.
void WriteOpenFiles(const std::string& data) {
  DosFile files[kEndingFiles];
  for (int i = 0; i < kEndingFiles; ++i)
    if (platform::DosCreate(EndingName(i), files[i]) != 0) std::_Exit(91);
  for (size_t at = 0; at < data.size(); at += kBlock) {
    for (DosFile& file : files) {
      uint16_t stored = 0;
      if (platform::DosWrite(file, data.data() + at, kBlock, stored) != 0) std::_Exit(92);
    }
  }
}

TEST_F(HostBufferTest, EveryWayOutLeavesWhatWasWrittenOnTheDisk) {
  const WayOut ways[] = {
      {"EndProcess", [] { platform::EndProcess(0); }, 0, true},
      {"a run-time error", [] { platform::RunError(201, 0x00120034); }, 201, true},
      {"exit", [] { std::exit(7); }, 7, false},
  };
  const std::string data = Pattern(3 * kHostPieceBytes + kHostPieceBytes / 2);
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.what);
    for (int i = 0; i < kEndingFiles; ++i) fs::remove(HostPath("c/ENDING" + std::to_string(i) + ".BIN"));
    EXPECT_EXIT(
        {
          WriteOpenFiles(data);
          way.end();
        },
        ::testing::ExitedWithCode(way.exitStatus), "");
    for (int i = 0; i < kEndingFiles; ++i) {
      const std::string onDisk = Read("c/ENDING" + std::to_string(i) + ".BIN");
      if (way.whole) {
        EXPECT_EQ(onDisk, data) << "file " << i;
      } else {
        EXPECT_GE(onDisk.size(), 3 * kHostPieceBytes) << "file " << i;
        EXPECT_EQ(onDisk, data.substr(0, onDisk.size())) << "file " << i;
      }
    }
  }
}

}  // namespace
