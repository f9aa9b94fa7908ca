// The --dump file: a file written for the caller at the end (final_file.h),
// the screen dump of the host interface.
#include "platform/final_file.h"
#include "platform/host.h"

namespace platform {
namespace {

FinalFile gDump;

}  // namespace

std::string OpenDumpFile(const std::string& path) { return gDump.Open(path); }
bool WriteDumpFile(std::string_view text) { return gDump.Write(text); }
void CloseDumpFile() { gDump.Close(); }
void AbandonDumpFile() { gDump.Abandon(); }

}  // namespace platform
