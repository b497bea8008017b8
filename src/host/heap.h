// The heap of the process: the memory that malloc and new hand out.
#pragma once

#include <cstddef>

namespace host {

// Grows the heap at once, so that later allocations find at least `bytes` free without growing it
// again, and asks the system to back that part with large pages where it offers them. A program
// that is about to make a great many small allocations (the set-up program reading its install
// script) then takes one page fault per large page instead of one per 4 KiB page, which costs much
// on virtual machines. From then on every growth of the heap adds `bytes` beyond what it needs, and
// freed memory is given back to the system only beyond that margin. Call it early, before other
// threads allocate. False when the heap cannot be grown this way (another allocator serves malloc,
// as under a sanitizer); it is then left as it was.
bool reserveHeap(std::size_t bytes);

}  // namespace host
