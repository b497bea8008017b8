/*
 * Checks ReadWriteMutex: any number of readers may hold it together, and a writer excludes readers
 * and other writers. The thread that holds the write lock may take more read and write locks on
 * it, and other threads wait until every level is released. ReadLock and WriteLock are scoped
 * guards around lockRead/lockWrite and unlockRead/unlockWrite. A null guard does nothing. Blocking
 * is observed through atomic flags set by helper threads once they hold the lock. The short sleeps
 * only give a blocked thread time to misbehave. A flag that is still false after a sleep shows the
 * thread was kept out; a pass never depends on the timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "zor/base/memory/readwritemutex.h"
#include "zor/base/memory/smartbodywrapper.h"
#include "zor/base/memory/smartpointer.h"

namespace zor::base {
namespace {

// Gives a thread that should be waiting the time to go wrong; the outcome never depends on it.
void letOthersRun() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

// A thread that takes a `Lock` on `mutex`, sets `in` once it holds it and lets go.
template <class Lock>
std::thread lockInThread(ReadWriteMutex& mutex, std::atomic<bool>& in) {
  // Captures by reference, so the caller must keep mutex and in alive until it joins the thread.
  return std::thread([&mutex, &in] {
    Lock lock(mutex);
    in = true;
  });
}

TEST(ReadWriteMutex, WriterWaitsForAllReaders) {
  ReadWriteMutex mutex;
  // The main thread is the first reader; readerTwo below becomes the second.
  mutex.lockRead();
  std::atomic<bool> readerTwoIn{false};
  std::atomic<bool> releaseReaderTwo{false};
  // Holds its read lock until released, so the writer stays blocked after the main thread lets go.
  std::thread readerTwo([&] {
    ReadWriteMutex::ReadLock lock(mutex);
    readerTwoIn = true;
    while (!releaseReaderTwo) std::this_thread::yield();
  });
  while (!readerTwoIn) std::this_thread::yield();

  std::atomic<bool> written{false};
  std::thread writer = lockInThread<ReadWriteMutex::WriteLock>(mutex, written);
  letOthersRun();
  EXPECT_FALSE(written);
  // One reader remains, so the writer must still be waiting.
  mutex.unlockRead();
  letOthersRun();
  EXPECT_FALSE(written);
  releaseReaderTwo = true;
  // readerTwo must finish first, because the writer can only get in after that last read lock is
  // gone.
  readerTwo.join();
  writer.join();
  EXPECT_TRUE(written);
}

TEST(ReadWriteMutex, NewReaderWaitsForTheWriter) {
  ReadWriteMutex mutex;
  mutex.lockWrite();
  std::atomic<bool> read{false};
  // A reader arriving while a write lock is held blocks until unlockWrite.
  std::thread reader = lockInThread<ReadWriteMutex::ReadLock>(mutex, read);
  letOthersRun();
  EXPECT_FALSE(read);
  mutex.unlockWrite();
  reader.join();
  EXPECT_TRUE(read);
}

// Each reader spins while holding its lock until all six are inside. If read locks excluded each
// other this would never finish, so finishing at all shows they are shared.
TEST(ReadWriteMutex, ManyReadersTogether) {
  ReadWriteMutex mutex;
  constexpr int readers = 6;
  std::atomic<int> inside{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < readers; ++i) {
    threads.emplace_back([&] {
      ReadWriteMutex::ReadLock lock(mutex);
      ++inside;
      // Every reader waits here until all are inside at once.
      while (inside < readers) std::this_thread::yield();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(inside, readers);
}

TEST(ReadWriteMutex, WritersExcludeEachOther) {
  ReadWriteMutex mutex;
  mutex.lockWrite();
  std::atomic<bool> written{false};
  // The second writer blocks until the first calls unlockWrite.
  std::thread writer = lockInThread<ReadWriteMutex::WriteLock>(mutex, written);
  letOthersRun();
  EXPECT_FALSE(written);
  mutex.unlockWrite();
  writer.join();
  EXPECT_TRUE(written);
}

// One thread nests write and read guards in any order without blocking itself. The guards release
// in reverse order at the closing brace.
TEST(ReadWriteMutex, WriterMayReadAndWriteAgain) {
  ReadWriteMutex mutex;
  {
    ReadWriteMutex::WriteLock write(mutex);
    ReadWriteMutex::ReadLock read(mutex);
    // The thread holds a write and a read lock here and still gets a further write lock.
    ReadWriteMutex::WriteLock again(mutex);  // also while holding a read lock of its own
    ReadWriteMutex::ReadLock readAgain(mutex);
  }
  // All released: another thread writes.
  std::thread([&] { ReadWriteMutex::WriteLock lock(mutex); }).join();
}

// The main thread holds three levels: write, read and write. A reader from another thread gets in
// only after all three are released.
TEST(ReadWriteMutex, ReadersWaitUntilTheWriterLeavesAllLevels) {
  ReadWriteMutex mutex;
  mutex.lockWrite();
  mutex.lockRead();
  mutex.lockWrite();
  std::atomic<bool> read{false};
  std::thread reader = lockInThread<ReadWriteMutex::ReadLock>(mutex, read);
  // One write level still remains after this.
  mutex.unlockWrite();
  letOthersRun();
  EXPECT_FALSE(read);  // still the writer
  // With no write level of its own left, the main thread would hold only a read lock. Yet the
  // earlier write is still outstanding, so the reader keeps waiting.
  mutex.unlockRead();
  letOthersRun();
  EXPECT_FALSE(read);
  mutex.unlockWrite();
  reader.join();
  EXPECT_TRUE(read);
}

// After write, read, then unlockWrite, the thread keeps only a read lock. From then on it behaves
// as a plain reader: writers wait for it, and other readers may share it.
TEST(ReadWriteMutex, WriterKeepingAReadLockIsAReaderAfterwards) {
  ReadWriteMutex mutex;
  mutex.lockWrite();
  mutex.lockRead();
  mutex.unlockWrite();
  std::atomic<bool> written{false};
  std::thread writer = lockInThread<ReadWriteMutex::WriteLock>(mutex, written);
  letOthersRun();
  EXPECT_FALSE(written);
  // Other readers may join it.
  std::thread([&] { ReadWriteMutex::ReadLock lock(mutex); }).join();
  // Releasing the last read lock lets the waiting writer in.
  mutex.unlockRead();
  writer.join();
  EXPECT_TRUE(written);
}

// Holders share one lock through a counted body that owns it.
TEST(ReadWriteMutex, SharedThroughACountedBody) {
  // SmartBodyWrapper puts the mutex in a reference-counted body. Both pointers reach the same
  // ReadWriteMutex through get().
  SmartPointer<SmartBodyWrapper<ReadWriteMutex>> first(new SmartBodyWrapper<ReadWriteMutex>());
  SmartPointer<SmartBodyWrapper<ReadWriteMutex>> second = first;
  first->get().lockWrite();
  std::atomic<bool> read{false};
  std::thread reader = lockInThread<ReadWriteMutex::ReadLock>(second->get(), read);
  letOthersRun();
  EXPECT_FALSE(read);
  first->get().unlockWrite();
  reader.join();
  EXPECT_TRUE(read);
  // Releasing one of the two owners drops the body's count from 2 to 1 without destroying the
  // mutex.
  first.release();
  EXPECT_EQ(second->getReferenceCount(), 1u);
}

TEST(ReadWriteMutex, GuardsWithoutMutexHoldNothing) {
  // Constructing and destroying guards on nullptr must neither lock nor crash.
  ReadWriteMutex::ReadLock read(nullptr);
  ReadWriteMutex::WriteLock write(nullptr);
}

// Readers and writers at once: writers never overlap with anyone, readers always see a consistent
// pair, and every write is counted.
TEST(ReadWriteMutex, StressKeepsReadersAndWritersApart) {
  ReadWriteMutex mutex;
  constexpr int readers = 6;
  constexpr int writers = 3;
  constexpr int writes = 2000;
  constexpr int reads = 4000;
  // Each writer bumps first and second in two separate steps. A reader that sees them unequal has
  // therefore seen a half-done write.
  std::int64_t first = 0;
  std::int64_t second = 0;
  std::atomic<int> activeReaders{0};
  std::atomic<int> activeWriters{0};
  std::atomic<bool> broken{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&] {
      for (int i = 0; i < writes; ++i) {
        ReadWriteMutex::WriteLock lock(mutex);
        // The counter must be 1 just after incrementing, which means no other writer is inside.
        // Also, no reader may be active.
        if (++activeWriters != 1 || activeReaders != 0) broken = true;
        ++first;
        if (i % 7 == 0) {
          // The writer reads too.
          ReadWriteMutex::ReadLock read(mutex);
          // Inside its own write, first is exactly one ahead of second. The nested read lock must
          // not let another writer change that.
          if (first != second + 1) broken = true;
        }
        ++second;
        --activeWriters;
      }
    });
  }
  for (int r = 0; r < readers; ++r) {
    threads.emplace_back([&] {
      for (int i = 0; i < reads; ++i) {
        ReadWriteMutex::ReadLock lock(mutex);
        ++activeReaders;
        // While readers hold the lock no writer may be active, and no write may be half done.
        if (activeWriters != 0 || first != second) broken = true;
        --activeReaders;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(broken);
  // Three writers times 2000 writes gives 6000 on each counter.
  EXPECT_EQ(first, writers * writes);
  EXPECT_EQ(second, writers * writes);
}

}  // namespace
}  // namespace zor::base
