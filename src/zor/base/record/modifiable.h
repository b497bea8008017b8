// The modified flag of a record and the record's read-write lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "zor/base/memory/readwritemutex.h"

namespace zor::base {

// A record announces nothing until it is marked modified; nothing clears the mark again.
//
// The lock is the record's own: writers are the update brackets and merges of the record, readers are
// the reads of derived records and setModified. The thread that holds the write lock may take read
// locks as well (a listener that reads the record while its writer announces a change does not block).
// The record counts its writers itself, so that it can tell whether any thread holds the write lock.
class Modifiable {
 public:
  Modifiable() = default;
  // Copies the modified flag; the lock is new and free.
  Modifiable(const Modifiable& other);
  Modifiable& operator=(const Modifiable&) = delete;
  virtual ~Modifiable();

  // Marks the record modified, without taking the lock.
  virtual void setModified();
  // Called on new records: here it only marks the record modified (setModified); records that have
  // default members add them first.
  virtual void setDefaults();
  bool isModified() const { return modified_.load(std::memory_order_acquire); }

  // --- The lock ----------------------------------------------------------------------------------------
  void lockRead() const { lock_.lockRead(); }
  void unlockRead() const { lock_.unlockRead(); }
  void lockWrite() const;
  void unlockWrite() const;
  // Whether some thread holds the write lock now.
  bool isWriteLocked() const { return writers_.load(std::memory_order_acquire) > 0; }
  // Whether the calling thread holds the write lock.
  bool holdsWriteLock() const;
  // How often the calling thread holds the write lock (0 when it holds none).
  std::int32_t getWriteDepth() const;

  // Scoped forms of the two locks.
  class ReadLock {
   public:
    explicit ReadLock(const Modifiable& record) : record_(record) { record_.lockRead(); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    ~ReadLock() { record_.unlockRead(); }

   private:
    const Modifiable& record_;
  };

  class WriteLock {
   public:
    explicit WriteLock(const Modifiable& record) : record_(record) { record_.lockWrite(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock() { record_.unlockWrite(); }

   private:
    const Modifiable& record_;
  };

 protected:
  // Sets the flag; safe from any thread.
  void markModified() { modified_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> modified_{false};
  mutable ReadWriteMutex lock_;
  // The write locks held, counted by the holder while it holds the lock.
  mutable std::atomic<std::int32_t> writers_{0};
  // The thread that holds the write lock; set and cleared by that thread.
  mutable std::atomic<std::thread::id> writer_{};
};

}  // namespace zor::base
