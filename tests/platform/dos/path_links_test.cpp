// Links and the drive: how a path is walked through symbolic links (which
// ones lead on, which are refused), that a create never writes into a file
// another name shares, and that a directory swapped for a link outside the
// drive while files are made in it never lets one of them out.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "platform/dos/path.h"
#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

using platform::DosFile;
using platform::EntryKind;
using platform::Status;

class DosLinksTest : public dos_testing::ScratchDrives {
 protected:
  static Status Create(std::string_view dosPath, std::string_view bytes) {
    DosFile file;
    Status status = platform::DosCreate(dosPath, file);
    if (status != 0) return status;
    uint16_t written = 0;
    status = platform::DosWrite(file, bytes.data(), static_cast<uint16_t>(bytes.size()), written);
    Status closed = platform::DosClose(file);
    return status != 0 ? status : closed;
  }

  // Every name beneath `relative`, as paths relative to it.
  std::vector<std::string> Tree(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(HostPath(relative)))
      names.push_back(fs::relative(item.path(), HostPath(relative)).string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct WalkCase {
  const char* what;
  const char* dosPath;
  Status status;
  EntryKind kind;
  const char* hostPath;  // relative to the scratch root; nullptr: not looked at
};

TEST_F(DosLinksTest, LinksLeadOnOnlyByAWalkThatStaysInsideTheDrive) {
  Write("c/README.TXT", "readme");
  Write("c/GAMES/T.DAT", "target");
  Write("outside/secret.txt", "secret");
  fs::create_symlink(HostPath("c/GAMES/T.DAT"), HostPath("c/ABS.DAT"));
  fs::create_symlink("GAMES/T.DAT", HostPath("c/REL.DAT"));
  fs::create_symlink("REL.DAT", HostPath("c/CHAIN.DAT"));
  fs::create_symlink("../README.TXT", HostPath("c/GAMES/UP.TXT"));
  fs::create_symlink("../c/GAMES/T.DAT", HostPath("c/ROUND.DAT"));
  fs::create_symlink("LOOP.DAT", HostPath("c/LOOP.DAT"));
  fs::create_symlink("GAMES", HostPath("c/DIRLINK"));
  fs::create_symlink("GAMES/", HostPath("c/SLASHED"));
  fs::create_symlink("GAMES/.", HostPath("c/DOTTED"));
  fs::create_symlink(HostPath("c"), HostPath("c/ROOTLINK"));
  fs::create_symlink(HostPath("outside/secret.txt"), HostPath("c/OUT.TXT"));
  fs::create_symlink("../outside", HostPath("c/OUTDIR"));
  Start();
  const WalkCase cases[] = {
      {"an absolute link to the drive's own directory", "C:\\ABS.DAT", 0, EntryKind::kFile, "c/GAMES/T.DAT"},
      {"a relative link", "C:\\REL.DAT", 0, EntryKind::kFile, "c/GAMES/T.DAT"},
      {"a link to a link", "C:\\CHAIN.DAT", 0, EntryKind::kFile, "c/GAMES/T.DAT"},
      {"a link up to the root", "C:\\GAMES\\UP.TXT", 0, EntryKind::kFile, "c/README.TXT"},
      {"a link to a directory on the way", "C:\\DIRLINK\\T.DAT", 0, EntryKind::kFile, "c/GAMES/T.DAT"},
      {"a link with a trailing slash", "C:\\SLASHED\\T.DAT", 0, EntryKind::kFile, "c/GAMES/T.DAT"},
      {"a link that leaves the drive and comes back", "C:\\ROUND.DAT", 0, EntryKind::kRefused, nullptr},
      {"a link to itself", "C:\\LOOP.DAT", 0, EntryKind::kRefused, nullptr},
      {"a link to a file outside", "C:\\OUT.TXT", 0, EntryKind::kRefused, nullptr},
      {"a link ending in a dot", "C:\\DOTTED\\T.DAT", platform::kPathNotFound, EntryKind::kMissing, nullptr},
      {"a link to the drive's root itself", "C:\\ROOTLINK\\README.TXT", platform::kPathNotFound,
       EntryKind::kMissing, nullptr},
      {"a link to a directory outside", "C:\\OUTDIR\\SECRET.TXT", platform::kPathNotFound, EntryKind::kMissing,
       nullptr},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DosPath path;
    platform::HostEntry entry;
    ASSERT_EQ(platform::ResolveEntry(c.dosPath, path, entry), c.status);
    if (c.status != 0) continue;
    EXPECT_EQ(entry.kind, c.kind);
    if (c.hostPath != nullptr) {
      EXPECT_EQ(entry.hostPath, HostPath(c.hostPath));
    }
  }
}

// What a create meets under the name: a link (of the kind `plant`) to
// `target`, and the file that must stay as it was (both relative to the
// scratch root; `other` empty when there is none).
enum class Plant { kHardLink, kSymbolicLink };
struct SharedCase {
  const char* what;
  const char* name;  // in c/
  Plant plant;
  const char* target;
  const char* other;
  const char* otherContent;
};

TEST_F(DosLinksTest, ACreateReplacesANameThatSharesItsFileAndLeavesTheOtherName) {
  Write("outside/FILE.TXT", "outside");
  Write("c/OTHER.TXT", "other of the drive");
  fs::create_directories(HostPath("c/DIR"));
  fs::create_directories(HostPath("outside/DIR"));
  const SharedCase cases[] = {
      {"a hard link to a file outside", "HARDOUT.TXT", Plant::kHardLink, "outside/FILE.TXT", "outside/FILE.TXT",
       "outside"},
      {"a hard link to a file of the drive", "HARDIN.TXT", Plant::kHardLink, "c/OTHER.TXT", "c/OTHER.TXT",
       "other of the drive"},
      {"a link to a file outside", "LINKOUT.TXT", Plant::kSymbolicLink, "outside/FILE.TXT", "outside/FILE.TXT",
       "outside"},
      {"a link to a file of the drive", "LINKIN.TXT", Plant::kSymbolicLink, "c/OTHER.TXT", "c/OTHER.TXT",
       "other of the drive"},
      {"a link to a directory of the drive", "LINKDIR.TXT", Plant::kSymbolicLink, "c/DIR", "", ""},
      {"a link to a directory outside", "LINKODIR.TXT", Plant::kSymbolicLink, "outside/DIR", "", ""},
      {"a link to nothing", "DANGLE.TXT", Plant::kSymbolicLink, "outside/MADE.TXT", "", ""},
  };
  for (const SharedCase& c : cases) {
    const std::string at = HostPath("c/" + std::string(c.name));
    if (c.plant == Plant::kHardLink) fs::create_hard_link(HostPath(c.target), at);
    else fs::create_symlink(HostPath(c.target), at);
  }
  Start();
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string host = "c/" + std::string(c.name);
    ASSERT_EQ(Create("C:\\" + std::string(c.name), "new content"), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(HostPath(host))));
    EXPECT_EQ(fs::hard_link_count(HostPath(host)), 1u);
    EXPECT_EQ(Read(host), "new content");
    if (*c.other != '\0') {
      EXPECT_EQ(Read(c.other), c.otherContent);
    }
  }
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(HostPath("c/DIR"))));
  EXPECT_EQ(Tree("outside"), (std::vector<std::string>{"DIR", "FILE.TXT"}));
  EXPECT_EQ(Tree("c/DIR"), std::vector<std::string>{});
  // No name of the steps in between stays behind.
  for (const auto& item : fs::directory_iterator(HostPath("c")))
    EXPECT_NE(item.path().filename().string().front(), '.') << item.path();
}

TEST_F(DosLinksTest, AFileOfOneNameIsEmptiedInPlaceOneOfManyKeepsItsModeAndAReadOnlyOneIsRefused) {
  Write("c/PLAIN.TXT", "old content that is longer");
  Write("c/RO.TXT", "read-only");
  MakeReadOnly("c/RO.TXT");
  fs::create_symlink("RO.TXT", HostPath("c/TORO.TXT"));
  fs::create_hard_link(HostPath("c/RO.TXT"), HostPath("c/HARDRO.TXT"));
  struct stat before{};
  ASSERT_EQ(::stat(HostPath("c/PLAIN.TXT").c_str(), &before), 0);
  Start();
  ASSERT_EQ(Create("C:\\PLAIN.TXT", "new"), 0);
  struct stat after{};
  ASSERT_EQ(::stat(HostPath("c/PLAIN.TXT").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Read("c/PLAIN.TXT"), "new");
  // A file of several names that is replaced keeps its permissions.
  Write("c/PROG.EXE", "program");
  fs::permissions(HostPath("c/PROG.EXE"), fs::perms::owner_exec, fs::perm_options::add);
  fs::create_hard_link(HostPath("c/PROG.EXE"), HostPath("c/PROG2.EXE"));
  ASSERT_EQ(Create("C:\\PROG2.EXE", "new program"), 0);
  EXPECT_NE(fs::status(HostPath("c/PROG2.EXE")).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::hard_link_count(HostPath("c/PROG.EXE")), 1u);
  EXPECT_EQ(Read("c/PROG.EXE"), "program");
  for (const char* name : {"C:\\RO.TXT", "C:\\TORO.TXT", "C:\\HARDRO.TXT"})
    EXPECT_EQ(Create(name, "x"), platform::kAccessDenied) << name;
  EXPECT_EQ(Read("c/RO.TXT"), "read-only");
  EXPECT_TRUE(fs::is_symlink(HostPath("c/TORO.TXT")));
}

// Another process swapping a directory of the drive with a link to a
// directory outside, as fast as it can, while files are made, written,
// put in place, read, searched and deleted in that directory: each call
// either works inside the drive or fails, and nothing outside changes.
TEST_F(DosLinksTest, ADirectorySwappedForALinkOutsideNeverLetsAFileOut) {
  Write("c/D/SUB/KEEP.DAT", "inside");
  Write("outside/F1.DAT", "outside");
  fs::create_symlink(HostPath("outside"), HostPath("c/D/SWAP"));
  Start();
  const std::string sub = HostPath("c/D/SUB");
  const std::string swap = HostPath("c/D/SWAP");
  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  std::thread swapper([&] {
    while (!stop.load()) {
      if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  int made = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string name = "C:\\D\\SUB\\F" + std::to_string(i % 7) + ".DAT";
    if (Create(name, "from the engine") == 0) ++made;
    platform::DosReplaceFile(name, "C:\\D\\SUB\\KEEP" + std::to_string(i % 3) + ".DAT");
    platform::DosMakeDirectory("C:\\D\\SUB\\M" + std::to_string(i % 5));
    platform::DosFile file;
    if (platform::DosOpenRead("C:\\D\\SUB\\F1.DAT", file) == 0) {
      char buffer[32];
      uint16_t got = 0;
      platform::DosRead(file, buffer, sizeof buffer, got);
      EXPECT_NE(std::string(buffer, got), "outside");
      platform::DosClose(file);
    }
    platform::SearchRec rec;
    for (Status s = platform::DosFindFirst("C:\\D\\SUB\\*.*", 0x3F, rec); s == 0; s = platform::DosFindNext(rec))
      EXPECT_NE(rec.size, 7u) << rec.name;  // the size of outside/F1.DAT
    platform::DosDelete("C:\\D\\SUB\\F" + std::to_string((i + 3) % 7) + ".DAT");
  }
  stop = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 0);
  EXPECT_GT(made, 0);
  EXPECT_EQ(Tree("outside"), std::vector<std::string>{"F1.DAT"});
  EXPECT_EQ(Read("outside/F1.DAT"), "outside");
}

}  // namespace
