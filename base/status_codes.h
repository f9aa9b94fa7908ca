// The program's own status codes, beside the DOS and I/O statuses (which
// lie below 220): what an action reports and the message dialog explains.
#pragma once

#include <cstdint>

namespace base {

inline constexpr int16_t ProgramNotFound = 220;
inline constexpr int16_t NotEnoughSpace = 221;
inline constexpr int16_t WrongDiskLabel = 222;
inline constexpr int16_t CompressedFileError = 223;
inline constexpr int16_t OutOfMemory = 224;
inline constexpr int16_t WrongDosVersion = 225;
inline constexpr int16_t FileExists = 226;

}  // namespace base
