#include "host/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace host {

namespace {

// The large pages of x86-64; elsewhere the advice covers whole multiples of them all the same.
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// Blocks small enough for the allocator to take them from the heap, not from mappings of their own.
constexpr std::size_t kBlock = std::size_t{32} << 10;
// The allocator's own margin.
constexpr int kDefaultPad = 128 << 10;

std::uintptr_t alignUp(std::uintptr_t value) { return (value + kLargePage - 1) & ~(kLargePage - 1); }
std::uintptr_t alignDown(std::uintptr_t value) { return value & ~(kLargePage - 1); }

}  // namespace

bool reserveHeap(std::size_t bytes) {
  if (bytes == 0 || bytes > static_cast<std::size_t>(INT_MAX)) return false;
  char* const start = static_cast<char*>(::sbrk(0));
  if (start == reinterpret_cast<char*>(-1)) return false;
  if (::mallopt(M_TOP_PAD, static_cast<int>(bytes)) == 0) return false;

  // Small blocks until the allocator grows the heap, which it now does by the margin as well (the
  // free memory it has is used up first). Freed again, they leave the whole growth to later
  // allocations.
  const std::size_t limit = ::mallinfo2().fordblks / kBlock + 2;
  std::vector<void*> blocks;
  blocks.reserve(limit);
  char* end = start;
  while (blocks.size() < limit && end == start) {
    void* block = std::malloc(kBlock);
    if (block == nullptr) break;
    blocks.push_back(block);
    end = static_cast<char*>(::sbrk(0));
  }
  for (void* block : blocks) std::free(block);
  if (end == reinterpret_cast<char*>(-1) || end <= start) {
    ::mallopt(M_TOP_PAD, kDefaultPad);
    return false;
  }

  // Advice only: without large pages the heap works as before.
  const std::uintptr_t first = alignUp(reinterpret_cast<std::uintptr_t>(start));
  const std::uintptr_t last = alignDown(reinterpret_cast<std::uintptr_t>(end));
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  return true;
}

}  // namespace host
