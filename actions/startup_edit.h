// The start-up file edit: lines added before the first and after the last
// line, lines disabled by a prefix when they contain a pattern, a directory
// appended to PATH statements, and a backup first. The caller hands over
// the block's items in the script's order; the edit applies them all at
// once and reports whether it was done or the user chose to quit.
//
// What a caller may rely on: the file to edit is never left damaged or half
// written. The new content is written to "FMODTEMP.X2X" beside it and put
// in place in one step, so that the file holds its old content or the new
// one, whole, whatever fails; a failure shows the dialog for its code and
// leaves no temporary file. Log lines are written only for an edit that
// has been put in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/outcome.h"

namespace actions {

enum class EditStep : uint8_t {
  AddFirst,      // a line to add before the first line
  Disable,       // a pattern whose lines get the prefix
  Backup,        // the backup's name, in the file's directory
  AddLast,       // a line to add after the last line
  Prefix,        // the prefix for disabled lines, e.g. REM
  File,          // the path of the file to edit
  PathAddition,  // the directory to append to PATH statements
};

struct EditItem {
  EditStep step;
  std::string text;
};

// The settings the items give, with the block's rules applied: at most four
// lines before, four after and four patterns (further ones are ignored);
// one backup name, prefix, file and directory, the last one winning;
// patterns in upper case, every blank removed from the file's path.
struct EditSettings {
  std::vector<std::string> addFirst;
  std::vector<std::string> disable;
  std::vector<std::string> addLast;
  std::string backup;  // empty: no backup
  std::string prefix;
  std::string file;
  std::string pathAddition;  // empty: PATH statements stay as they are
};
inline constexpr size_t kMaxEditLines = 4;
EditSettings CollectEditSettings(std::span<const EditItem> items);

// The paths the edit works with, from the file's path split in the DOS
// manner: directory part (up to the last "\" or ":"), base name of at most
// 8 characters, extension of at most 4 with its ".".
struct EditPaths {
  std::string file;      // directory part + base name + extension
  std::string fileName;  // base name + extension
  std::string backup;    // directory part + backup name
  std::string temporary; // directory part + "FMODTEMP.X2X"
};
inline constexpr std::string_view kTemporaryFileName = "FMODTEMP.X2X";
EditPaths EditPathsFor(const EditSettings& settings);

// The line in upper case (a..z only) without any blank, and one blank at
// its end, so that a pattern ending in a blank matches only at the end.
std::string MatchKey(std::string_view line);
// Whether the line, as it stands, sets PATH to a value: its first word
// (after blanks or tabs) is PATH followed by a blank, tab, "=" or ";" and
// something that is not a blank or tab, or SET, blanks or tabs, PATH, "="
// and such a value. Lines that only name PATH (PATHFINDER.EXE, SET
// PATHDIR=..., a bare PATH that shows the path) do not.
bool IsPathStatement(std::string_view line);

// One line of the file after the edit, and the texts it had before each
// prefix was put in front of it (one per matching pattern).
struct EditedLine {
  std::string text;
  std::vector<std::string> disabledAs;
  bool pathAdded = false;
};
// Lines are at most 255 characters: a prefix pushes the line's end beyond
// them out; a PATH addition that does not fit whole is not made, nor one
// whose directory is already an entry of the statement (entries split at
// ";", compared in either case, a trailing backslash ignored), so that a
// reinstall into the same place does not grow PATH.
inline constexpr size_t kWorkLineCapacity = 255;
EditedLine EditOneLine(std::string_view line, const EditSettings& settings);

// Makes the backup (when named), then the edit: Done, or Quit when the user
// quit in one of its dialogs (the caller then ends the run).
Outcome EditStartupFile(std::span<const EditItem> items);

}  // namespace actions
