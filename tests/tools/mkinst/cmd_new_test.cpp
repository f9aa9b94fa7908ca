// mkinst new: what it refuses before writing anything, and the script it
// writes for products of different shapes (one part or several, a program
// or none, a README or none).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// One row of the refusal table: the product to lay out, the options added to the command line and
// a fragment that standard error must contain. Rows that need no disk folder beforehand leave
// diskExists out.
struct Refusal {
  const char* what;
  std::vector<std::pair<const char*, const char*>> files;  // product files (a trailing "/": a folder)
  std::vector<std::string> options;                       // after PRODUCT -o DISK
  const char* says;
  bool diskExists = false;  // DISK already holds a file
};

TEST(MkinstNew, RefusesBeforeWritingAnything) {
  const Refusal cases[] = {
      {"a name longer than 8.3", {{"LONGFILENAME.TXT", "x"}}, {}, "\"LONGFILENAME.TXT\" is not a DOS file name (8.3)"},
      {"a blank in a name", {{"MY FILE.TXT", "x"}}, {}, "\"MY FILE.TXT\" is not a DOS file name"},
      {"a folder DOS cannot name", {{"GOOD.TXT", "x"}, {"program files/", ""}}, {}, "\"PROGRAM FILES\" is not a DOS file name"},
      {"a device name", {{"AUX.TXT", "x"}}, {}, "\"AUX.TXT\" is a DOS device name"},
      {"two names that are one on DOS", {{"a.txt", "x"}, {"A.TXT", "y"}}, {}, "a second A.TXT in its folder"},
      {"an empty product folder", {}, {}, "holds no files"},
      {"folders and no file", {{"EMPTY/", ""}}, {}, "holds no files"},
      {"a disk folder that is not empty", {{"A.TXT", "x"}}, {}, "exists and is not an empty folder", true},
      {"a directory name DOS cannot hold", {{"A.TXT", "x"}}, {"--dir", "TOOLONGNAME"}, "--dir: \"TOOLONGNAME\""},
      {"a label too long", {{"A.TXT", "x"}}, {"--label", "TWELVE CHARS"}, "--label: \"TWELVE CHARS\""},
      {"a name with a variable", {{"A.TXT", "x"}}, {"--name", "Costs $USERVAR1"}, "--name:"},
      {"a name too long for the screens", {{"A.TXT", "x"}}, {"--name", std::string(41, 'n')}, "--name:"},
  };
  // A disk inside the product folder is refused too.
  {
    ScratchDir dir("mkinst-new");
    WriteBinaryFile(dir.File("A.TXT"), "x");
    // The scratch directory itself is the product here, so a disk next to A.TXT falls inside it.
    // The table cannot express this, as its products live in a subfolder beside the disk.
    auto run = RunMkinst({"new", dir.Path(), "-o", dir.File("disk"), "--name", "Inside"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.stderrText.find("lies inside the product folder"), std::string::npos) << run.stderrText;
    EXPECT_FALSE(fs::exists(dir.File("disk")));
  }
  for (const Refusal& c : cases) {
    ScratchDir dir("mkinst-new");
    // Made ahead of the files, so that the row without files still hands mkinst an existing, empty
    // folder instead of a missing one.
    fs::create_directories(dir.File("product"));
    // The row with a.txt and A.TXT needs a file system that tells case apart; elsewhere the second
    // write would replace the first and leave a single file.
    for (const auto& [name, contents] : c.files) {
      const std::string path = dir.File(std::string("product/") + name);
      if (path.back() == '/') fs::create_directories(path);
      else WriteBinaryFile(path, contents);
    }
    if (c.diskExists) {
      fs::create_directories(dir.File("disk"));
      WriteBinaryFile(dir.File("disk/OLD.TXT"), "old");
    }
    std::vector<std::string> args = {"new", dir.File("product"), "-o", dir.File("disk")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto run = RunMkinst(args);
    EXPECT_EQ(run.exitStatus, 1) << c.what;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << c.what << ": " << run.stderrText;
    EXPECT_NE(run.stderrText.find("no disk written"), std::string::npos) << c.what;
    if (c.diskExists) {
      // The folder was there before the run, so finding it proves nothing; the old file must still
      // have its contents.
      EXPECT_EQ(ReadBinaryFile(dir.File("disk/OLD.TXT")), "old") << c.what;
    } else {
      EXPECT_FALSE(fs::exists(dir.File("disk"))) << c.what;
    }
  }
}

// A malformed command line ends with status 2, while a product or option value that is refused
// ends with 1, as in the table above.
TEST(MkinstNew, UsageErrors) {
  // The four argument lists have 1, 2, 3 and 6 entries, so the size printed on failure tells which
  // one it was.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"new"}, {"new", "product"}, {"new", "-o", "disk"}, {"new", "product", "-o", "disk", "--colour", "red"}})
    EXPECT_EQ(RunMkinst(args).exitStatus, 2) << args.size();
}

struct Shape {
  const char* what;
  std::vector<std::pair<const char*, const char*>> files;
  // More than one part brings a menu, a program at the top of the product brings the path step,
  // and a README there brings the viewer. RUN.COM with DATA/X.DAT makes two parts and a program,
  // hence true, true, false; BIN/TOOL.EXE is not at the top, hence no path step.
  bool menu, pathEdit, viewer;
};

TEST(MkinstNew, TheScriptFollowsTheProductsShape) {
  const Shape cases[] = {
      {"one part, no program, no README", {{"NOTES.TXT", "n"}}, false, false, false},
      {"a program and its README", {{"GO.BAT", "@echo go"}, {"README", "r"}}, false, true, true},
      {"a COM program and a folder", {{"RUN.COM", "c"}, {"DATA/X.DAT", "x"}}, true, true, false},
      {"folders only", {{"ONE/A.TXT", "a"}, {"TWO/B.TXT", "b"}}, true, false, false},
      {"a program deeper down is none of the top's", {{"A.TXT", "a"}, {"BIN/TOOL.EXE", "t"}}, true, false, false},
  };
  for (const Shape& c : cases) {
    ScratchDir dir("mkinst-new");
    for (const auto& [name, contents] : c.files) {
      // A name such as DATA/X.DAT needs its folder first; for a file at the top this makes the
      // product folder itself.
      fs::create_directories(fs::path(dir.File(std::string("product/") + name)).parent_path());
      WriteBinaryFile(dir.File(std::string("product/") + name), contents);
    }
    auto run = RunMkinst({"new", dir.File("product"), "-o", dir.File("disk"), "--name", "Shape Test"});
    ASSERT_EQ(run.exitStatus, 0) << c.what << ": " << run.stderrText;
    const std::string script = ReadBinaryFile(dir.File("disk/INSTALL.INST"));
    // Comparing presence with the flag checks both ways, a menu that is missing and one that
    // should not be there. The line break and two blanks tie the match to an indented instruction,
    // not to the word inside some text.
    EXPECT_EQ(script.find("\n  menu ") != std::string::npos, c.menu) << c.what;
    EXPECT_EQ(script.find("add_path \"$USERVAR2\"") != std::string::npos, c.pathEdit) << c.what;
    EXPECT_EQ(script.find("\n  view ") != std::string::npos, c.viewer) << c.what;
    // These hold for every shape. The log's name is the product's without its blank, in capitals
    // and cut to eight characters: "Shape Test" becomes SHAPETEST, then SHAPETES. The volume label
    // keeps the blank, as its ten characters fit the eleven DOS allows.
    for (const char* always : {"need_space \"*.ARC\"", "check_space \"$USERVAR2\"", "open_log \"$BOOTDRIVE\\SHAPETES.LOG\"",
                               "status_field ", "volume \"SHAPE TEST\"", ".header \"Shape Test installation\""})
      EXPECT_NE(script.find(always), std::string::npos) << c.what << ": " << always;
    // The script compiles again as it stands, with no warning.
    auto again = RunMkinst({"compile", dir.File("disk/INSTALL.INST"), "-o", dir.File("again.img"), "-Werror"});
    EXPECT_EQ(again.exitStatus, 0) << c.what << ": " << again.stderrText;
    EXPECT_TRUE(fs::exists(dir.File("disk/INSTALL"))) << c.what;
    EXPECT_FALSE(fs::exists(dir.File("disk/INSTALL.IMG"))) << c.what;
  }
}

TEST(MkinstNew, TheLongestNameFitsEveryScreen) {
  // Every screen of the script at once: a program, a README, two parts;
  // the compile inside mkinst new is -Werror, so a text past its window fails it.
  ScratchDir dir("mkinst-new");
  for (const char* file : {"GO.EXE", "README.TXT", "DATA/A.DAT"}) {
    fs::create_directories(fs::path(dir.File(std::string("product/") + file)).parent_path());
    WriteBinaryFile(dir.File(std::string("product/") + file), file);
  }
  // Forty characters is the edge: the refusal table has a name of 41 turned down.
  auto run = RunMkinst({"new", dir.File("product"), "-o", dir.File("disk"), "--name", std::string(40, 'W')});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
}

TEST(MkinstNew, ArchivesOfFoldersOfOneNameGetNamesOfTheirOwn) {
  ScratchDir dir("mkinst-new");
  // All three folders would claim DATA.ARC, so two of them need a number. The test does not fix
  // which folder gets which archive.
  for (const char* file : {"A/DATA/ONE.DAT", "B/DATA/TWO.DAT", "DATA/THREE.DAT"}) {
    fs::create_directories(fs::path(dir.File(std::string("product/") + file)).parent_path());
    WriteBinaryFile(dir.File(std::string("product/") + file), file);
  }
  // No --name is given, so mkinst has to manage without one.
  auto run = RunMkinst({"new", dir.File("product"), "-o", dir.File("disk")});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  for (const char* archive : {"DATA.ARC", "DATA2.ARC", "DATA3.ARC"})
    EXPECT_TRUE(fs::exists(dir.File(std::string("disk/") + archive))) << archive;
}

}  // namespace
