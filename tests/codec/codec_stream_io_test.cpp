// CodecStreamIO on a scratch directory mapped as drive C: block sizes both
// ways, existing files, DiscardOutput, the heap hooks, and the whole path
// from the producer through an archive file back to an output file.
#include <gtest/gtest.h>

#include "codec/archive_member.h"
#include "codec/codec_stream_io.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "console/messages.h"
#include "platform/dos/fault_injection.h"
#include "tests/support/codec_fixture.h"
#include "tests/support/dos_fixture.h"

using namespace base;
using namespace codec;
using namespace console;

namespace {

using codec_testing::Bytes;

// Runs the archive and output streams against real files in a scratch directory. The open, close,
// read and write calls share the state behind StreamIO(), so the tests look there for block
// counts, status and the discard switch. Bytes pass through blocks of 2048: a read fetches the
// next block when the current one is used up, and a write goes to DOS when a block is full or the
// file is closed. Decoding needs LzwInit first, then an open archive and either an open output
// file or DiscardOutput set.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class StreamIOTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Start();
    // A test that sets this switch must not make a later one lose its output, so it is cleared
    // both before and after each test.
    StreamIO().DiscardOutput = false;
  }
  void TearDown() override {
    // GoogleTest calls this even when an assertion has ended the test early, so files left open
    // are closed before the scratch drives are taken down. After a normal run the files are
    // already closed, and closing again must do no harm.
    CloseArchive();
    CloseOutputFile();
    StreamIO().DiscardOutput = false;
    ScratchDrives::TearDown();
  }
};

TEST_F(StreamIOTest, ArchiveOf2049BytesIsReadInTwoBlocks) {
  const Bytes content = codec_testing::Random(2049);
  Write("c/ARC.LZW", AsText(content));
  ASSERT_EQ(OpenArchive("C:\\ARC.LZW"), 0);
  for (size_t i = 0; i < 2048; ++i) ASSERT_EQ(ReadArchiveByte(), content[i]) << i;
  // InputCount is the size of the block held, not the number of bytes left: it stays at 2048 after
  // the last byte is taken, and the next read replaces it with 1.
  EXPECT_EQ(StreamIO().InputCount, 2048);
  EXPECT_EQ(ReadArchiveByte(), content[2048]);
  EXPECT_EQ(StreamIO().InputCount, 1);
  EXPECT_EQ(ReadArchiveByte(), -1);
  // The end is lasting: a further read gives -1 again.
  EXPECT_EQ(ReadArchiveByte(), -1);
}

TEST_F(StreamIOTest, MissingArchiveGivesTheOpenResultAndNoBytes) {
  EXPECT_EQ(OpenArchive("C:\\NONE.LZW"), platform::kFileNotFound);
  EXPECT_FALSE(StreamIO().ArchiveFile.IsOpen());
  EXPECT_EQ(ReadArchiveByte(), -1);
}

TEST_F(StreamIOTest, ArchiveNameKeepsEightyCharacters) {
  const std::string longName = "C:\\" + std::string(90, 'A');
  // The file does not exist and the result is ignored; only the stored name matters, 80 of its 93
  // characters.
  OpenArchive(longName);
  EXPECT_EQ(StreamIO().ArchiveName.view(), longName.substr(0, 80));
}

TEST_F(StreamIOTest, OutputOf2048BytesIsOneBlockWrittenAtOnce) {
  ASSERT_EQ(OpenOutputFile(true, "C:\\OUT.BIN"), 0);
  for (int i = 0; i < 2047; ++i) ASSERT_EQ(WriteOutputByte(static_cast<uint8_t>(i)), 0);
  // With 2047 bytes waiting nothing has reached the file; the next byte fills the block and sends
  // it off.
  EXPECT_EQ(Read("c/OUT.BIN").size(), 0u);
  EXPECT_EQ(WriteOutputByte(0xEE), 0);
  // The block has gone to DOS (whose host layer may hold it until the file
  // is closed); nothing is left waiting in the stream's own buffer.
  EXPECT_EQ(StreamIO().OutputCount, 0);
  CloseOutputFile();
  const std::string written = Read("c/OUT.BIN");
  ASSERT_EQ(written.size(), 2048u);
  EXPECT_EQ(static_cast<uint8_t>(written[2047]), 0xEE);
  EXPECT_EQ(static_cast<uint8_t>(written[100]), 100);
}

TEST_F(StreamIOTest, OutputOfNoBytesCreatesAnEmptyFile) {
  ASSERT_EQ(OpenOutputFile(true, "C:\\EMPTY.DAT"), 0);
  // Nothing was written, so the file must come from the opening alone.
  CloseOutputFile();
  EXPECT_TRUE(Exists("c/EMPTY.DAT"));
  EXPECT_EQ(Read("c/EMPTY.DAT"), "");
}

TEST_F(StreamIOTest, ExistingFileIsReplacedOnlyWithoutTheCheck) {
  Write("c/KEEP.TXT", "old content");
  // The code the message dialog shows as "File already exists:".
  EXPECT_EQ(OpenOutputFile(true, "C:\\KEEP.TXT"), FileExists);
  // A refused open leaves no file open, so later writes cannot reach the existing one.
  EXPECT_FALSE(StreamIO().OutputFile.IsOpen());
  EXPECT_EQ(Read("c/KEEP.TXT"), "old content");

  ASSERT_EQ(OpenOutputFile(false, "C:\\KEEP.TXT"), 0);
  // Without the check the old content is gone as soon as the file is opened, before any byte is
  // written.
  EXPECT_EQ(Read("c/KEEP.TXT"), "");
  WriteOutputByte('n');
  WriteOutputByte('e');
  WriteOutputByte('w');
  // Three bytes do not fill a block, so it is the close that brings them into the file.
  CloseOutputFile();
  EXPECT_EQ(Read("c/KEEP.TXT"), "new");
}

// DOS reports a full disk as a write that stores fewer bytes than it was
// given, without an error: the stream counts that as 101.
TEST_F(StreamIOTest, AShortBlockWriteIsTheDiskFullStatus) {
  ASSERT_EQ(OpenOutputFile(true, "C:\\OUT.BIN"), 0);
  platform::InjectFault(platform::DosCall::Write, 1, platform::kDiskWriteError);
  // These bytes only fill the buffer and succeed; the fault shows at the byte that completes the
  // block and causes the DOS write.
  for (size_t i = 0; i < kStreamBlockBytes - 1; ++i) ASSERT_EQ(WriteOutputByte(0), 0);
  EXPECT_EQ(WriteOutputByte(0), platform::kDiskWriteError);
  EXPECT_EQ(StreamIO().OutputStatus, platform::kDiskWriteError);
  CloseOutputFile();
  // The injected short write stores half of the block, and that half stays in the file after the
  // close.
  EXPECT_EQ(Read("c/OUT.BIN").size(), kStreamBlockBytes / 2);
}

TEST_F(StreamIOTest, FailedCreateGivesItsResult) {
  EXPECT_EQ(OpenOutputFile(true, "C:\\NODIR\\X.TXT"), platform::kPathNotFound);
  // The bytes of the stream still go somewhere harmless, and say so.
  StreamIO().OutputStatus = 0;
  for (size_t i = 0; i < kStreamBlockBytes - 1; ++i) WriteOutputByte(0);
  // The missing file is noticed only when a full block is to be written, so the bytes before it
  // give no warning.
  EXPECT_EQ(WriteOutputByte(0), platform::kFileNotOpen);
  EXPECT_EQ(StreamIO().OutputStatus, platform::kFileNotOpen);
  CloseOutputFile();
}

TEST_F(StreamIOTest, DiscardedOutputLeavesTheExistingFileUntouched) {
  const std::string old = "the user's own file\r\n";
  Write("c/README.TXT", old);
  const Bytes content = codec_testing::Text(10000);
  Bytes stream;
  LzwProducer().Encode(SpanByteSource(content), VectorByteSink(stream));
  Write("c/ONE.LZW", AsText(stream));

  ASSERT_EQ(LzwInit(14, HeapGetBlock), kLzwReady);
  ASSERT_EQ(OpenArchive("C:\\ONE.LZW"), 0);
  ASSERT_EQ(OpenOutputFile(true, "C:\\README.TXT"), FileExists);
  // The open was refused, yet the stream still has to be decoded to get past it in the archive.
  // Discarding lets the decoder run to its end with no file behind it.
  StreamIO().DiscardOutput = true;
  EXPECT_EQ(LzwDecode(ReadArchiveByte, WriteOutputByte), kLzwStreamComplete);
  CloseOutputFile();
  CloseArchive();
  LzwRelease(HeapFreeBlock);
  EXPECT_EQ(Read("c/README.TXT"), old);
  // Discarded blocks are not failed writes: the 10000 bytes fill several blocks, and without the
  // switch the closed file would have set kFileNotOpen.
  EXPECT_EQ(StreamIO().OutputStatus, 0);
}

TEST_F(StreamIOTest, DecodingTakesOnlyTheThreeTablesFromTheHeap) {
  // The heap may already be in use, so the test compares differences from this value.
  const uint32_t before = platform::HeapUsedBytes();
  ASSERT_EQ(LzwInit(14, HeapGetBlock), kLzwReady);
  EXPECT_EQ(platform::HeapUsedBytes() - before, 90205u);

  const Bytes content = codec_testing::Binary(300000);
  Bytes stream;
  LzwProducer().Encode(SpanByteSource(content), VectorByteSink(stream));
  Write("c/BIN.LZW", AsText(stream));
  ASSERT_EQ(OpenArchive("C:\\BIN.LZW"), 0);
  ASSERT_EQ(OpenOutputFile(true, "C:\\BIN.DAT"), 0);
  EXPECT_EQ(LzwDecode(ReadArchiveByte, WriteOutputByte), kLzwStreamComplete);
  // Measured while both files are still open, which shows that neither the streams nor the
  // decoding of 300000 bytes has taken more heap than the tables.
  EXPECT_EQ(platform::HeapUsedBytes() - before, 90205u);
  CloseOutputFile();
  CloseArchive();
  EXPECT_EQ(Read("c/BIN.DAT"), AsText(content));

  EXPECT_EQ(LzwRelease(HeapFreeBlock), 0);
  EXPECT_EQ(platform::HeapUsedBytes(), before);
}

// The byte-at-a-time calls and the decoder's runs through the same buffers
// give the same file.
TEST_F(StreamIOTest, ByteCallsAndDecoderRunsWriteTheSameFile) {
  // 70000 bytes are 34 full blocks and 368 bytes over, so both ways of writing also depend on the
  // close for the last part.
  const Bytes content = codec_testing::Text(70000);
  ASSERT_EQ(OpenOutputFile(true, "C:\\BYTES.TXT"), 0);
  for (uint8_t b : content) WriteOutputByte(b);
  CloseOutputFile();

  Bytes stream;
  LzwProducer().Encode(SpanByteSource(content), VectorByteSink(stream));
  Write("c/TEXT.LZW", AsText(stream));
  ASSERT_EQ(LzwInit(14, HeapGetBlock), kLzwReady);
  ASSERT_EQ(OpenArchive("C:\\TEXT.LZW"), 0);
  ASSERT_EQ(OpenOutputFile(true, "C:\\RUNS.TXT"), 0);
  EXPECT_EQ(LzwDecode(ReadArchiveByte, WriteOutputByte), kLzwStreamComplete);
  CloseOutputFile();
  CloseArchive();
  LzwRelease(HeapFreeBlock);
  // Each file is compared with the source content, so the same mistake in both ways would not
  // pass.
  EXPECT_EQ(Read("c/BYTES.TXT"), AsText(content));
  EXPECT_EQ(Read("c/RUNS.TXT"), AsText(content));
}

// Producer -> archive file -> ReadArchiveByte -> LzwDecode -> WriteOutputByte
// -> file, for a run of 16 MB of zeros (whose matches reach the 4,001-byte
// limit) between two small members.
TEST_F(StreamIOTest, SixteenMegabytesOfZerosThroughTheWholePath) {
  struct Member {
    std::string name;
    Bytes content;
  };
  // The zeros are 16777216 bytes, exactly 8192 blocks, so that member ends on a block boundary
  // with nothing left for the close, while its neighbours both end inside a block.
  const std::vector<Member> members = {
      {"FIRST.TXT", codec_testing::Text(5000)},
      {"ZEROS.DAT", Bytes(16u << 20, 0)},
      {"LAST.BIN", codec_testing::Random(3000)},
  };
  Bytes archive;
  LzwProducer producer;
  for (const Member& member : members)
    WriteArchiveMember(producer, member.name, SpanByteSource(member.content), VectorByteSink(archive));
  Write("c/SRC/DATA.LZW", AsText(archive));
  // The output directory has to exist beforehand, since opening a file in a missing one fails with
  // kPathNotFound.
  std::filesystem::create_directories(HostPath("c/DEST"));

  ASSERT_EQ(OpenArchive("C:\\SRC\\DATA.LZW"), 0);
  ASSERT_EQ(LzwInit(14, HeapGetBlock), kLzwReady);
  base::Text80 name;
  size_t count = 0;
  while (ReadMemberName(ReadArchiveByte, name)) {
    // Stops the test before a surplus name could index past the end of the members.
    ASSERT_LT(count, members.size());
    EXPECT_EQ(name.view(), members[count].name);
    StreamIO().DiscardOutput = false;
    ASSERT_EQ(OpenOutputFile(true, "C:\\DEST\\" + MemberFileName(name).str()), 0);
    // The decoder must stop at the end of this member's stream, because the loop reads the next
    // name from the same archive position.
    EXPECT_EQ(LzwDecode(ReadArchiveByte, WriteOutputByte), kLzwStreamComplete);
    CloseOutputFile();
    ++count;
  }
  CloseArchive();
  LzwRelease(HeapFreeBlock);
  // The loop also ends when a name cannot be read too early, so the count has to show that all
  // members came through.
  ASSERT_EQ(count, members.size());
  // The contents are compared as a plain truth value, so a mismatch prints the member's name and
  // not megabytes of data.
  for (const Member& member : members)
    EXPECT_TRUE(Read("c/DEST/" + member.name) == AsText(member.content)) << member.name;
}

}  // namespace
