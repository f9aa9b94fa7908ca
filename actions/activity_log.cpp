#include "actions/activity_log.h"

#include "engine/script.h"
#include "platform/platform.h"

namespace {

platform::TextFile gLog;

}  // namespace

void CreateActivityLog(std::string_view name) {
  platform::TextFile fresh;
  if (platform::TextCreate(name, fresh) != platform::kOk) return;
  // An earlier log is closed, so that its buffered lines are not lost.
  if (Interp().LogOpen) platform::TextClose(gLog);
  gLog = std::move(fresh);
  Interp().LogOpen = true;
}

void LogLine(std::string_view caption, std::initializer_list<std::string_view> subject) {
  if (!Interp().LogOpen) return;
  platform::Status status = platform::TextWrite(gLog, caption);
  for (std::string_view part : subject)
    if (status == platform::kOk) status = platform::TextWrite(gLog, part);
  if (status == platform::kOk) status = platform::TextWriteLine(gLog, {});
  if (status != platform::kOk) Interp().LogOpen = false;
}

void CloseActivityLog() {
  if (!Interp().LogOpen) return;
  platform::TextClose(gLog);
  Interp().LogOpen = false;
}
