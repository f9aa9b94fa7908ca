// The program heap: capped at 260,000 bytes so that the rest of memory stays
// free for the programs the script runs. An exhausted heap is run-time
// error 203, never a null block.
#include <cstdlib>
#include <unordered_set>

#include "platform/platform.h"

namespace platform {
namespace {

uint32_t gUsedBytes = 0;
// The blocks handed out and not yet given back, so that a harness running
// the program many times in one process can take back what a run left.
std::unordered_set<void*>& LiveBlocks() {
  static std::unordered_set<void*> blocks;
  return blocks;
}

}  // namespace

void* HeapGetMem(uint32_t sizeBytes) {
  if (sizeBytes > kHeapLimitBytes - gUsedBytes) RunError(203, 0);
  void* block = std::malloc(sizeBytes == 0 ? 1 : sizeBytes);
  if (block == nullptr) RunError(203, 0);
  gUsedBytes += sizeBytes;
  LiveBlocks().insert(block);
  return block;
}

void HeapFreeMem(void* block, uint32_t sizeBytes) {
  if (block == nullptr) return;
  LiveBlocks().erase(block);
  std::free(block);
  gUsedBytes -= sizeBytes <= gUsedBytes ? sizeBytes : gUsedBytes;
}

uint32_t HeapUsedBytes() { return gUsedBytes; }

void ReleaseHeap() {
  for (void* block : LiveBlocks()) std::free(block);
  LiveBlocks().clear();
  gUsedBytes = 0;
}

}  // namespace platform
