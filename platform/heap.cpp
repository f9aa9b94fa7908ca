// The program heap: capped at 260,000 bytes so that the rest of memory stays
// free for the programs the script runs. An exhausted heap is run-time
// error 203, never a null block.
#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {

uint32_t gUsedBytes = 0;

}  // namespace

void* HeapGetMem(uint32_t sizeBytes) {
  if (sizeBytes > kHeapLimitBytes - gUsedBytes) RunError(203, 0);
  void* block = std::malloc(sizeBytes == 0 ? 1 : sizeBytes);
  if (block == nullptr) RunError(203, 0);
  gUsedBytes += sizeBytes;
  return block;
}

void HeapFreeMem(void* block, uint32_t sizeBytes) {
  if (block == nullptr) return;
  std::free(block);
  gUsedBytes -= sizeBytes <= gUsedBytes ? sizeBytes : gUsedBytes;
}

uint32_t HeapUsedBytes() { return gUsedBytes; }

}  // namespace platform
