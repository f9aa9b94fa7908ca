// Script-written files: a small text file (a batch file, typically) whose
// lines come from the script, and the change of the current drive and
// directory.
//
// Writing goes in two calls so that the script's lines are taken only once
// the file may be written: OpenScriptFile asks about an existing file and
// creates it; WriteScriptFile writes the lines and closes it. A failed
// create, line write or close is shown with the dialog for its code; retry
// (where offered) creates the file anew and writes every line again.
#pragma once

#include <span>
#include <string_view>

#include "actions/outcome.h"
#include "base/counted_string.h"
#include "platform/platform.h"

namespace actions {

// An existing file brings "File already exists:"; N gives Declined and
// leaves it untouched. Done: `file` is open for writing.
Outcome OpenScriptFile(std::string_view name, platform::TextFile& file);
// Each line followed by CR LF, then the close. Done or Quit; `file` is
// closed either way.
Outcome WriteScriptFile(std::string_view name, platform::TextFile& file, std::span<const base::Text80> lines);

// "X:" at the start makes drive X current (15 when DOS then reports another
// drive, and nothing more is done); the rest, or the whole path, goes to
// DOS change directory, whose status is returned. Nothing is shown.
platform::Status ChangeDirectory(std::string_view path);

}  // namespace actions
