/*
 * Holds one log file and one open flag for the whole program; writing and closing both depend on
 * the flag, so a line logged before a log exists is dropped.
 */
#include "actions/activity_log.h"

#include "actions/run_ledger.h"
#include "platform/platform.h"

namespace actions {

namespace {

platform::TextFile gLog;
bool gLogOpen = false;

}  // namespace

void CreateActivityLog(std::string_view name) {
  platform::TextFile fresh;
  if (platform::TextCreate(name, fresh) != platform::kOk) return;
  // An earlier log is closed, so that its buffered lines are not lost.
  if (gLogOpen) platform::TextClose(gLog);
  gLog = std::move(fresh);
  gLogOpen = true;
  NoteLogCreated(name);
}

void LogLine(std::string_view caption, std::initializer_list<std::string_view> subject) {
  if (!gLogOpen) return;
  // One status runs through all the pieces: after a failed write the rest, line end included, are
  // skipped, so the last line can stay incomplete.
  platform::Status status = platform::TextWrite(gLog, caption);
  for (std::string_view part : subject)
    if (status == platform::kOk) status = platform::TextWrite(gLog, part);
  if (status == platform::kOk) status = platform::TextWriteLine(gLog, {});
  if (status != platform::kOk) gLogOpen = false;
}

bool LogIsOpen() { return gLogOpen; }

void CloseActivityLog() {
  if (!gLogOpen) return;
  platform::TextClose(gLog);
  gLogOpen = false;
}

}  // namespace actions
