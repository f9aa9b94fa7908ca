// The eight captions of the activity log, each ending in one blank. A log
// line is a caption, its subject as it stands, and CR LF (see LogLine).
#pragma once

#include <string_view>

namespace actions {

inline constexpr std::string_view kCaptionCreatedDirectory = "Created directory: ";
inline constexpr std::string_view kCaptionDirectoryExists = "Directory exists: ";
inline constexpr std::string_view kCaptionCopiedFile = "Copied file: ";
inline constexpr std::string_view kCaptionExtractedFile = "Extracted file: ";
// Subject: the edited file's path, kBackupJoin, the backup's path.
inline constexpr std::string_view kCaptionBackupFile = "Backup file: ";
inline constexpr std::string_view kBackupJoin = " TO: ";
inline constexpr std::string_view kCaptionModifiedFile = "Modified file: ";
inline constexpr std::string_view kCaptionAddedLine = "Added line: ";
inline constexpr std::string_view kCaptionDisableLine = "Disable line: ";

}  // namespace actions
