// The opcodes that touch the file system directly: 63 creates the activity
// log, 88 writes a text file with the script's lines, 81 changes the
// current drive and directory.
#include <string>
#include <vector>

#include "actions/activity_log.h"
#include "actions/path_cleanup.h"
#include "actions/script_file.h"
#include "base/ascii.h"
#include "engine/handlers.h"
#include "engine/script.h"
#include "engine/program_start_end.h"

namespace engine {

void OpCreateLog() {
  // The name as the script gives it: not upper-cased, blanks kept.
  actions::CreateActivityLog(NextText().view());
}

void OpWriteFile() {
  const std::string name = actions::StripBlanks(NextText().view());
  platform::TextFile file;
  const actions::Outcome opened = actions::OpenScriptFile(name, file);
  if (opened == actions::Outcome::Quit) FatalExit();
  // Declined: none of the file's lines, not even their count, is fetched.
  if (opened == actions::Outcome::Declined) return;
  const uint8_t count = NextParam();
  std::vector<base::Text80> lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) lines.push_back(NextText());
  if (actions::WriteScriptFile(name, file, lines) == actions::Outcome::Quit) FatalExit();
}

void OpChangeDir() {
  // Errors are not reported: the current directory stays where DOS leaves it.
  actions::ChangeDirectory(actions::StripBlanks(base::UpperCase(NextText().view())));
}

}  // namespace engine
