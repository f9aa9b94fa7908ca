// The ActivityLog: one text file per run in which the installation actions
// record what they did, one line per action. Writes only while the log is
// open; the first failing write switches it off silently.
#pragma once

#include <initializer_list>
#include <string_view>

namespace actions {

// Binds the log to `name` and creates it; the log is open on success
// and stays as it was otherwise. A log still open is closed (its lines
// kept) once the new one has been created.
void CreateActivityLog(std::string_view name);
// Caption (ending in a blank) and subject text(s), then CR LF.
void LogLine(std::string_view caption, std::initializer_list<std::string_view> subject);
// True from a successful CreateActivityLog until the log is closed or a
// write fails.
bool LogIsOpen();
// Closes the log if it is open; errors are ignored.
void CloseActivityLog();

}  // namespace actions
