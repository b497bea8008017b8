/*
 * Keeps a record's modified flag and tracks the write lock around the ReadWriteMutex. lockWrite
 * takes the mutex, then stores the calling thread and raises the writer count. unlockWrite lowers
 * the count, clears the thread when the count reaches zero, and only then frees the mutex.
 */
#include "zor/base/record/modifiable.h"

namespace zor::base {

// Only the flag is read from `other`; the mutex, the writer count and the writer thread start
// fresh.
Modifiable::Modifiable(const Modifiable& other) : modified_(other.isModified()) {}

Modifiable::~Modifiable() = default;

void Modifiable::setModified() { markModified(); }

void Modifiable::setDefaults() { setModified(); }

void Modifiable::lockWrite() const {
  lock_.lockWrite();
  // The thread id is stored only after the mutex is held, so the lock holder is the only thread
  // that writes it.
  writer_.store(std::this_thread::get_id(), std::memory_order_release);
  writers_.fetch_add(1, std::memory_order_acq_rel);
}

void Modifiable::unlockWrite() const {
  // The last release of the holder gives the lock free for the next writer.
  if (writers_.fetch_sub(1, std::memory_order_acq_rel) == 1) writer_.store(std::thread::id(), std::memory_order_release);
  lock_.unlockWrite();
}

bool Modifiable::holdsWriteLock() const {
  // Both tests are needed because writer_ keeps its id until the count falls to zero.
  return writers_.load(std::memory_order_acquire) > 0 &&
         writer_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

std::int32_t Modifiable::getWriteDepth() const {
  // A thread that does not hold the lock gets 0 even while another thread has written.
  return holdsWriteLock() ? writers_.load(std::memory_order_acquire) : 0;
}

}  // namespace zor::base
