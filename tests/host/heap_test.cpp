#include "host/heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace host {
namespace {

char* programBreak() { return static_cast<char*>(::sbrk(0)); }

// Whether a mapping that overlaps [first, last) carries the large-page advice ("hg").
bool advisedLargePages(std::uintptr_t first, std::uintptr_t last) {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> low >> dash >> high && dash == '-') {
      inside = low < last && high > first;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos) return true;
  }
  return false;
}

TEST(HostHeap, ReservedHeapServesSmallAllocationsWithoutGrowingAndKeepsItsMargin) {
  constexpr std::size_t reserved = std::size_t{8} << 20;
  char* before = programBreak();
  if (!reserveHeap(reserved)) GTEST_SKIP() << "malloc is not served from the program break here";
  char* after = programBreak();
  ASSERT_GT(after, before);

  // Most of the reservation in small pieces: the break stays where it is.
  std::vector<void*> blocks;
  blocks.reserve(7 * 1024);
  for (int i = 0; i < 7 * 1024; ++i) blocks.push_back(std::malloc(1024));
  EXPECT_EQ(programBreak(), after);
  for (void* block : blocks) std::free(block);
  // Freed, they are not given back: the margin is kept for the next allocations.
  EXPECT_EQ(programBreak(), after);

  std::ifstream large("/sys/kernel/mm/transparent_hugepage/enabled");
  if (large) {
    EXPECT_TRUE(advisedLargePages(reinterpret_cast<std::uintptr_t>(before), reinterpret_cast<std::uintptr_t>(after)));
  }
}

TEST(HostHeap, NothingToReserve) { EXPECT_FALSE(reserveHeap(0)); }

}  // namespace
}  // namespace host
