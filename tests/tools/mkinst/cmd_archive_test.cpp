// mkinst pack, list and unpack, run as an author runs them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "codec/archive_member.h"
#include "tests/support/codec_fixture.h"
#include "tests/support/mkinst_support.h"
#include "tests/support/case_names.h"

using namespace base;
using namespace codec;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

std::string AsText(const codec_testing::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The round trip uses a long text, binary data and an empty file, given in lower or mixed case and
// from different directories. The archive keeps only the last part of each path, in capitals,
// which is why the checks look for README.TXT, SETUP.EXE and EMPTY directly under out.
TEST(MkinstArchive, PackListAndUnpackGiveTheFilesBack) {
  ScratchDir dir("mkinst-archive");
  fs::create_directories(dir.File("src/sub"));
  const std::string text = AsText(codec_testing::Text(150000));
  const std::string binary = AsText(codec_testing::Binary(70000));
  WriteBinaryFile(dir.File("src/readme.txt"), text);
  WriteBinaryFile(dir.File("src/sub/Setup.exe"), binary);
  WriteBinaryFile(dir.File("src/empty"), "");

  auto pack = RunMkinst({"pack", dir.File("APP.LZW"), dir.File("src/readme.txt"), dir.File("src/sub/Setup.exe"),
                         dir.File("src/empty")});
  ASSERT_EQ(pack.exitStatus, 0) << pack.stderrText;

  auto list = RunMkinst({"list", dir.File("APP.LZW")});
  ASSERT_EQ(list.exitStatus, 0) << list.stderrText;
  // Names are padded to twelve characters and sizes set right in the next thirteen, without
  // commas; only the total groups its digits. The members stand in the order they were given to
  // pack.
  EXPECT_EQ(list.stdoutText, "README.TXT         150000\n"
                             "SETUP.EXE           70000\n"
                             "EMPTY                   0\n"
                             "3 files, 220,000 bytes\n");

  auto unpack = RunMkinst({"unpack", dir.File("APP.LZW"), dir.File("out")});
  ASSERT_EQ(unpack.exitStatus, 0) << unpack.stderrText;
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing 150,000 characters, as EXPECT_EQ
  // would.
  EXPECT_TRUE(ReadBinaryFile(dir.File("out/README.TXT")) == text);
  EXPECT_TRUE(ReadBinaryFile(dir.File("out/SETUP.EXE")) == binary);
  EXPECT_TRUE(fs::exists(dir.File("out/EMPTY")));
  EXPECT_EQ(ReadBinaryFile(dir.File("out/EMPTY")), "");
}

TEST(MkinstArchive, ArchiveBytesFollowTheMemberLayout) {
  ScratchDir dir("mkinst-archive");
  WriteBinaryFile(dir.File("ab.txt"), "ABABABA");
  WriteBinaryFile(dir.File("x"), "ABCDEFG");
  ASSERT_EQ(RunMkinst({"pack", dir.File("T.LZW"), dir.File("ab.txt"), dir.File("x")}).exitStatus, 0);
  // Name, terminator, the six-byte stream; then a stream that ends on a
  // byte boundary and so carries its zero byte.
  std::string expected = AsText({'A', 'B', '.', 'T', 'X', 'T', 0, 0x20, 0x90, 0xA0, 0x70, 0x58, 0x00, 'X', 0});
  // Seven letters without a repeated pair and the end code make eight codes of nine bits, 72 bits
  // or exactly nine bytes, which is the case where no padding bits are left over.
  const codec_testing::Bytes letters =
      codec_testing::PackCodes({{'A', 9}, {'B', 9}, {'C', 9}, {'D', 9}, {'E', 9}, {'F', 9}, {'G', 9}, {256, 9}});
  // The zero is added as a char; as a string literal "\0" it would count as empty and add nothing.
  expected += AsText(letters) + '\0';
  EXPECT_EQ(ReadBinaryFile(dir.File("T.LZW")), expected);
}

struct RefusedName {
  const char* hostName;
};

// GoogleTest finds this by its name and argument type and uses it to describe the parameter in its
// messages.
void PrintTo(const RefusedName& c, std::ostream* os) { *os << testing_support::Printable(c.hostName); }

class MkinstPackRefuses : public ::testing::TestWithParam<RefusedName> {};

// An archive that already exists must survive a refused pack byte for byte. The acceptable
// GOOD.TXT comes before the refused name, so an archive rewritten while the names are still being
// checked would show up as a difference.
TEST_P(MkinstPackRefuses, NamesThatAreNotDosNames) {
  ScratchDir dir("mkinst-archive");
  WriteBinaryFile(dir.File("GOOD.TXT"), "good");
  WriteBinaryFile(dir.File(GetParam().hostName), "data");
  ASSERT_EQ(RunMkinst({"pack", dir.File("OLD.LZW"), dir.File("GOOD.TXT")}).exitStatus, 0);
  const std::string oldArchive = ReadBinaryFile(dir.File("OLD.LZW"));
  auto run = RunMkinst({"pack", dir.File("OLD.LZW"), dir.File("GOOD.TXT"), dir.File(GetParam().hostName)});
  EXPECT_EQ(run.exitStatus, 1);
  // The message must give the name as the author typed it, not in the capitals an archive would
  // store.
  EXPECT_NE(run.stderrText.find(GetParam().hostName), std::string::npos) << run.stderrText;
  EXPECT_EQ(ReadBinaryFile(dir.File("OLD.LZW")), oldArchive);
}

// The names break the 8.3 form in turn: a base over eight characters, an extension over three, two
// dots, a blank, no base, a dot with nothing after it, and a semicolon. The last three are DOS
// devices, which are reserved in any case and also with an extension. GoogleTest needs unique test
// names of letters, digits and underscores, so the host name goes through CaseName with its index.
INSTANTIATE_TEST_SUITE_P(Names, MkinstPackRefuses,
                         ::testing::Values(RefusedName{"toolongname.txt"}, RefusedName{"file.text"},
                                           RefusedName{"a.b.c"}, RefusedName{"sp ace.txt"}, RefusedName{".profile"},
                                           RefusedName{"trailing."}, RefusedName{"semi;colon"},
                                           RefusedName{"con"}, RefusedName{"lpt1.txt"}, RefusedName{"Nul.dat"}),
    [](const auto& c) { return testing_support::CaseName(c.index, c.param.hostName); });

TEST(MkinstArchive, TwoFilesThatWouldExtractToOneNameAreRefused) {
  ScratchDir dir("mkinst-archive");
  // Separate directories let both files exist even on a file system that ignores case. Once
  // directories are dropped and letters capitalised, both would be READ.ME.
  fs::create_directories(dir.File("one"));
  fs::create_directories(dir.File("two"));
  WriteBinaryFile(dir.File("one/read.me"), "first");
  WriteBinaryFile(dir.File("two/READ.ME"), "second");
  auto run = RunMkinst({"pack", dir.File("A.LZW"), dir.File("one/read.me"), dir.File("two/READ.ME")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("READ.ME"), std::string::npos) << run.stderrText;
  EXPECT_FALSE(fs::exists(dir.File("A.LZW")));
}

TEST(MkinstArchive, MissingFileWritesNothing) {
  ScratchDir dir("mkinst-archive");
  WriteBinaryFile(dir.File("HERE.TXT"), "here");
  // The missing file comes last, after one that can be read, so the failure must leave nothing
  // behind even though the first input was fine.
  auto run = RunMkinst({"pack", dir.File("A.LZW"), dir.File("HERE.TXT"), dir.File("GONE.TXT")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("GONE.TXT"), std::string::npos) << run.stderrText;
  EXPECT_FALSE(fs::exists(dir.File("A.LZW")));
  // Nor any temporary file beside it.
  for (const auto& item : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(item.path().filename().string().rfind("A.LZW", 0), std::string::npos) << item.path();
}

TEST(MkinstArchive, DamagedArchiveIsReported) {
  ScratchDir dir("mkinst-archive");
  WriteBinaryFile(dir.File("BIG.TXT"), AsText(codec_testing::Text(20000)));
  ASSERT_EQ(RunMkinst({"pack", dir.File("A.LZW"), dir.File("BIG.TXT")}).exitStatus, 0);
  std::string archive = ReadBinaryFile(dir.File("A.LZW"));
  // The cut leaves BIG.TXT and its terminator at the front, so the file still looks like an
  // archive and the error is about damage, not about the kind of file.
  WriteBinaryFile(dir.File("CUT.LZW"), archive.substr(0, archive.size() / 2));
  for (const char* command : {"list", "unpack"}) {
    std::vector<std::string> args = {command, dir.File("CUT.LZW")};
    // unpack also needs a directory; without it the run would end with the usage status 2 instead
    // of reaching the archive.
    if (std::string(command) == "unpack") args.push_back(dir.File("out"));
    auto run = RunMkinst(args);
    EXPECT_EQ(run.exitStatus, 1) << command;
    EXPECT_NE(run.stderrText.find("damaged"), std::string::npos) << run.stderrText;
  }
}

// Stored names come from whoever made the archive: none of them may reach
// outside the directory unpacked into.
TEST(MkinstArchive, UnpackKeepsEveryMemberInsideItsDirectory) {
  ScratchDir dir("mkinst-archive");
  codec_testing::Bytes archive;
  LzwProducer producer;
  // The absolute path lies inside the scratch directory, so the test can check that nothing was
  // written there.
  const std::string absolute = dir.File("ABS.TXT");
  // The members are written through the codec because pack stores only the last part of a path.
  // The name ".." comes last and has no file part to keep, so it alone causes the status 1 below,
  // while the two before it are still unpacked.
  for (const std::string& name : {std::string("../UP.TXT"), absolute, std::string("..")}) {
    const codec_testing::Bytes text = {'h', 'i'};
    WriteArchiveMember(producer, name, SpanByteSource(text), VectorByteSink(archive));
  }
  WriteBinaryFile(dir.File("EVIL.LZW"), AsText(archive));
  // Unpacking one level down gives "../UP.TXT" a place to land, out/UP.TXT, whose absence is
  // checked below.
  fs::create_directories(dir.File("out/sub"));
  auto run = RunMkinst({"unpack", dir.File("EVIL.LZW"), dir.File("out/sub")});
  EXPECT_EQ(run.exitStatus, 1) << run.stderrText;  // ".." names no file
  EXPECT_NE(run.stderrText.find("names no file"), std::string::npos) << run.stderrText;
  EXPECT_EQ(ReadBinaryFile(dir.File("out/sub/UP.TXT")), "hi");
  EXPECT_EQ(ReadBinaryFile(dir.File("out/sub/ABS.TXT")), "hi");
  EXPECT_FALSE(fs::exists(dir.File("out/UP.TXT")));
  EXPECT_FALSE(fs::exists(absolute));
}

TEST(MkinstArchive, AFileThatIsNoArchiveIsReported) {
  ScratchDir dir("mkinst-archive");
  // A member starts with a name ended by a zero byte, so text without one cannot hold even a first
  // member. An empty file, in contrast, is a valid archive of no members.
  WriteBinaryFile(dir.File("NOTES.TXT"), "plain text without a zero byte\n");
  auto run = RunMkinst({"list", dir.File("NOTES.TXT")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("not an archive"), std::string::npos) << run.stderrText;
  WriteBinaryFile(dir.File("EMPTY.LZW"), "");
  auto empty = RunMkinst({"list", dir.File("EMPTY.LZW")});
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.stdoutText, "0 files, 0 bytes\n");
}

// An archive made in code, with members stored under any names.
std::string ArchiveOf(const std::vector<std::pair<std::string, std::string>>& members) {
  codec_testing::Bytes archive;
  // One producer packs all the members in turn, each appended to the same bytes. Names are stored
  // as given, without the checks pack makes.
  LzwProducer producer;
  for (const auto& [name, text] : members) {
    const codec_testing::Bytes bytes(text.begin(), text.end());
    WriteArchiveMember(producer, name, SpanByteSource(bytes), VectorByteSink(archive));
  }
  return AsText(archive);
}

TEST(MkinstArchive, ListShowsControlBytesInNamesEscaped) {
  ScratchDir dir("mkinst-archive");
  // The first name holds newlines that would otherwise forge a line of the listing, and the next
  // two hold terminal control bytes. The literal is split after \x9B because a hex escape takes
  // every hex digit that follows, and the 1 would become part of it.
  WriteBinaryFile(dir.File("ODD.LZW"),
                  ArchiveOf({{"A\nFORGED.TXT 99\nB", "abc"}, {"\x1B[2JCLS", "x"}, {"HI\x9B" "1m", "yz"},
                             {"DIR\\x.TXT", ""}, {"SUB\\OK.TXT", "ok"}}));
  auto list = RunMkinst({"list", dir.File("ODD.LZW")});
  ASSERT_EQ(list.exitStatus, 0) << list.stderrText;
  // A backslash is escaped as \x5C only before an x, where it could be read as the start of an
  // escape; in SUB\OK.TXT it stays. The first name is 23 characters once escaped, past the twelve
  // of its column, so its size moves to the right.
  EXPECT_EQ(list.stdoutText, "A\\x0AFORGED.TXT 99\\x0AB            3\n"
                             "\\x1B[2JCLS              1\n"
                             "HI\\x9B1m                2\n"
                             "DIR\\x5Cx.TXT            0\n"
                             "SUB\\OK.TXT              2\n"
                             "5 files, 8 bytes\n");
}

struct UnpackName {
  const char* what;
  std::string stored;
  std::string written;  // the host name unpack gives it; empty when refused
};

TEST(MkinstArchive, UnpackNamesFilesAsAnInstallationWouldAndRefusesNamesDosCannotHave) {
  // Names that are only too long or in lower case are converted: the base is cut to eight
  // characters and the extension to three, so verylongname.text becomes VERYLONG.TEX. Characters
  // DOS does not allow and device names are refused instead.
  const UnpackName cases[] = {
      {"lower case", "readme.txt", "README.TXT"},
      {"long base and extension", "verylongname.text", "VERYLONG.TEX"},
      {"a blank", "SP ACE.TXT", ""},
      {"a star", "STAR*.TXT", ""},
      {"a question mark", "WHAT?.TXT", ""},
      {"an escape byte", "\x1B[31m.TXT", ""},
      {"a newline", "LINE\nTWO", ""},
      {"a device", "LPT1.TXT", ""},
      {"a device without extension", "con", ""},
  };
  for (const UnpackName& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("mkinst-unpack-names");
    // GOOD.TXT follows the member under test, so each refusal must also let the rest of the
    // archive be unpacked.
    WriteBinaryFile(dir.File("IN.LZW"), ArchiveOf({{c.stored, "data"}, {"GOOD.TXT", "good"}}));
    auto run = RunMkinst({"unpack", dir.File("IN.LZW"), dir.File("out")});
    EXPECT_EQ(run.exitStatus, c.written.empty() ? 1 : 0) << run.stderrText;
    std::set<std::string> expected = {"GOOD.TXT"};
    if (!c.written.empty()) expected.insert(c.written);
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.File("out"))) names.insert(item.path().filename().string());
    // Comparing the whole directory also catches a refused member that was written under some
    // other name.
    EXPECT_EQ(names, expected);
    if (c.written.empty()) {
      EXPECT_NE(run.stderrText.find("not a file name DOS can create"), std::string::npos) << run.stderrText;
      // The refused name is quoted in the message, so its raw escape byte must have been replaced
      // there too.
      for (char ch : run.stderrText) EXPECT_FALSE(ch == 0x1B) << "an escape byte reached the terminal";
    }
  }
}

TEST(MkinstArchive, PackNeverWritesOverItsInputsOrAFileThatIsNoArchive) {
  ScratchDir dir("mkinst-archive");
  WriteBinaryFile(dir.File("NOTES.TXT"), "my notes\n");
  WriteBinaryFile(dir.File("README.TXT"), "the readme\n");
  // The link has a path of its own but leads to README.TXT, so comparing path texts would not show
  // that archive and input are the same file.
  fs::create_symlink(dir.File("README.TXT"), dir.File("LINK.LZW"));
  // In each case the first name after any option is the archive to write and the rest are inputs.
  // In the first case the archive was left out, so NOTES.TXT takes its place and is protected only
  // by not being an archive.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"the archive's name forgotten", {dir.File("NOTES.TXT"), dir.File("README.TXT")}, "not an archive"},
      {"the archive is its only input", {dir.File("README.TXT"), dir.File("README.TXT")}, "one of the files"},
      {"the archive is an input by another path",
       {dir.File("README.TXT"), dir.File("NOTES.TXT"), dir.Path() + "/./README.TXT"}, "one of the files"},
      {"the archive is a link to an input", {dir.File("LINK.LZW"), dir.File("README.TXT")}, "one of the files"},
      {"--force does not let an input be overwritten", {"--force", dir.File("NOTES.TXT"), dir.File("NOTES.TXT")},
       "one of the files"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"pack"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = RunMkinst(args);
    EXPECT_EQ(run.exitStatus, 1) << c.what;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << c.what << ": " << run.stderrText;
    // Both files are checked after every case, since either may stand in the archive's place,
    // directly or through the link.
    EXPECT_EQ(ReadBinaryFile(dir.File("NOTES.TXT")), "my notes\n") << c.what;
    EXPECT_EQ(ReadBinaryFile(dir.File("README.TXT")), "the readme\n") << c.what;
  }
  // An archive is replaced as before; a file that is none only with --force.
  ASSERT_EQ(RunMkinst({"pack", dir.File("A.LZW"), dir.File("NOTES.TXT")}).exitStatus, 0);
  // Packing to an existing archive replaces it and does not append: the list then shows README.TXT
  // alone, with its 11 bytes.
  ASSERT_EQ(RunMkinst({"pack", dir.File("A.LZW"), dir.File("README.TXT")}).exitStatus, 0);
  EXPECT_EQ(RunMkinst({"list", dir.File("A.LZW")}).stdoutText, "README.TXT             11\n1 file, 11 bytes\n");
  auto forced = RunMkinst({"pack", "--force", dir.File("NOTES.TXT"), dir.File("README.TXT")});
  EXPECT_EQ(forced.exitStatus, 0) << forced.stderrText;
  EXPECT_EQ(RunMkinst({"list", dir.File("NOTES.TXT")}).stdoutText, "README.TXT             11\n1 file, 11 bytes\n");
}

// Wrong arguments give status 2, apart from the 1 of a failed run. The files named here need not
// exist, and --force does not count as an input.
TEST(MkinstArchive, UsageErrors) {
  EXPECT_EQ(RunMkinst({"pack", "ONLY.LZW"}).exitStatus, 2);
  EXPECT_EQ(RunMkinst({"list"}).exitStatus, 2);
  EXPECT_EQ(RunMkinst({"unpack", "A.LZW"}).exitStatus, 2);
  EXPECT_EQ(RunMkinst({"pack", "--force", "ONLY.LZW"}).exitStatus, 2);
}

}  // namespace
