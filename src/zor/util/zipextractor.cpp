/*
 * Extracts a list of entries either on the calling thread or on worker threads. With workers, Run
 * holds the shared state under one mutex. Workers take indices in list order, extract each through
 * extractEntry and record the outcome with complete. The calling thread walks the list in order,
 * waits on the completed semaphore and reports each done slot to the target. halt stops further
 * takes, and an exception that is not a zor Exception is rethrown once every thread has ended.
 */
#include "zor/util/zipextractor.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "host/positionedread.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/thread/thread.h"
#include "zor/os/win32/threads.h"
#include "zor/util/positionedfilestream.h"
#include "zor/util/zipentryreader.h"

namespace zor::util {

namespace {

// Swallows only zor Exceptions from close; anything else still propagates.
void closeQuietly(base::StreamBase& stream) {
  try {
    stream.close();
  } catch (const Exception&) {
  }
}

}  // namespace

ZipExtractor::Target::~Target() = default;

void ZipExtractor::Target::waiting() {}

// What the workers and the reporting thread of one extraction share.
struct ZipExtractor::Run {
  struct Slot {
    bool done = false;
    std::unique_ptr<Exception> failure;
  };

  const ZipExtractor& extractor;
  const std::vector<const ZipEntry*>& entries;
  Target& target;
  base::Mutex mutex;
  os::Semaphore completed;  // released once per entry done
  std::vector<Slot> slots;
  std::uint32_t next = 0;   // the next entry to begin
  bool stop = false;        // begin no further entry
  std::exception_ptr fatal;

  Run(const ZipExtractor& extractor, const std::vector<const ZipEntry*>& entries, Target& target)
      : extractor(extractor), entries(entries), target(target), slots(entries.size()) {}

  // Hands out each index once, in list order; it answers false once halted or when every entry is
  // taken, which ends a worker's loop.
  bool take(std::uint32_t& index) {
    base::MutexLocker locker(mutex);
    if (stop || next >= slots.size()) return false;
    index = next++;
    return true;
  }

  void complete(std::uint32_t index, std::unique_ptr<Exception> failure, std::exception_ptr other) {
    {
      base::MutexLocker locker(mutex);
      slots[index].done = true;
      slots[index].failure = std::move(failure);
      if (other != nullptr) {
        if (fatal == nullptr) fatal = other;
        stop = true;
      }
    }
    // Released after the lock is let go, once per finished entry, which need not be the entry the
    // reporting thread waits for.
    completed.release();
  }

  void halt() {
    base::MutexLocker locker(mutex);
    stop = true;
  }
};

class ZipExtractor::Worker {
 public:
  explicit Worker(Run& run) : run_(run) {}

  // One cycle: entries until none is left.
  bool step() {
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bufferSize]);
    for (std::uint32_t index; run_.take(index);) {
      std::unique_ptr<Exception> failure;
      std::exception_ptr other;
      try {
        run_.extractor.extractEntry(index, *run_.entries[index], run_.target, buffer.get());
      } catch (const Exception& exception) {
        // The exception is copied, since the caught object ends with this block; the copy becomes
        // the entry's failure.
        failure = std::make_unique<Exception>(exception);
      } catch (...) {
        other = std::current_exception();
      }
      run_.complete(index, std::move(failure), other);
    }
    return false;
  }

 private:
  Run& run_;
};

ZipExtractor::ZipExtractor(base::SmartPointer<Zipfile> zipfile, ZipPassword password, std::uint32_t threads)
    : zipfile_(std::move(zipfile)), password_(std::move(password)), threads_(threads) {}

ZipExtractor::ZipExtractor(base::SmartPointer<Zipfile> zipfile, PasswordFunction passwords, std::uint32_t threads)
    : zipfile_(std::move(zipfile)), passwords_(std::move(passwords)), threads_(threads) {}

ZipExtractor::~ZipExtractor() = default;

std::uint32_t ZipExtractor::getThreadCount(std::uint32_t entryCount) const {
  // Any other stream body means one thread. Example: threads_ 0 on 8 processors with 3 entries
  // gives 3; with 0 entries it gives 1.
  if (dynamic_cast<PositionedFileStream*>(zipfile_->getStream().getBody()) == nullptr) return 1;
  std::uint32_t threads = threads_ != 0 ? threads_ : host::getAvailableProcessorCount();
  return std::max<std::uint32_t>(1, std::min(threads, entryCount));
}

bool ZipExtractor::extract(const std::vector<const ZipEntry*>& entries, Target& target) {
  zipfile_->closeStream();
  std::uint32_t threads = getThreadCount(static_cast<std::uint32_t>(entries.size()));
  return threads <= 1 ? extractHere(entries, target) : extractOnWorkers(entries, target, threads);
}

void ZipExtractor::extractEntry(std::uint32_t index, const ZipEntry& entry, Target& target,
                                std::uint8_t* buffer) const {
  ZipPassword own;
  if (passwords_) own = passwords_(index, entry);
  // The reader checks the header and password before target.open is called, so no stream is opened
  // for an entry that fails there.
  ZipEntryReader reader(zipfile_->getStream(), entry, passwords_ ? own : password_);
  base::SmartPointer<base::StreamBase> out = target.open(index, entry);
  try {
    for (std::uint32_t got; (got = reader.read(buffer, bufferSize)) != 0;) out->write(buffer, got);
  } catch (...) {
    closeQuietly(*out);
    throw;
  }
  out->close();
}

bool ZipExtractor::extractHere(const std::vector<const ZipEntry*>& entries, Target& target) {
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bufferSize]);
  for (std::uint32_t index = 0; index < entries.size(); ++index) {
    std::unique_ptr<Exception> failure;
    try {
      extractEntry(index, *entries[index], target, buffer.get());
    } catch (const Exception& exception) {
      failure = std::make_unique<Exception>(exception);
    }
    if (!target.finished(index, *entries[index], failure.get())) return false;
  }
  return true;
}

bool ZipExtractor::extractOnWorkers(const std::vector<const ZipEntry*>& entries, Target& target,
                                    std::uint32_t threads) {
  Run run(*this, entries, target);
  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<base::Thread> running;
  // Whatever ends this function, the workers begin no further entry and have ended before the
  // run goes.
  struct Join {
    Run& run;
    std::vector<base::Thread>& threads;
    // Declared after running, workers and run, join is destroyed before them, so the threads end
    // before what they use does, even when the target throws.
    ~Join() {
      run.halt();
      for (base::Thread& thread : threads) thread.wait();
    }
  } join{run, running};
  for (std::uint32_t i = 0; i < threads; ++i) {
    workers.push_back(std::make_unique<Worker>(run));
    running.emplace_back(workers.back().get(), &Worker::step, u"ZipExtractor");
    running.back().start(false);
  }

  bool complete = true;
  for (std::uint32_t index = 0; index < entries.size(); ++index) {
    std::unique_ptr<Exception> failure;
    for (;;) {
      {
        base::MutexLocker locker(run.mutex);
        // Waiting stops when a worker left a fatal exception, or when the run is halted and this
        // index was never taken (index >= next). An index already taken is still waited for, so
        // entries begun before finished returned false are reported.
        if (run.fatal != nullptr || (run.stop && index >= run.next)) break;
        if (run.slots[index].done) {
          failure = std::move(run.slots[index].failure);
          break;
        }
      }
      // A timed-out wait calls waiting; a release for some other entry just loops to recheck this
      // slot.
      if (!run.completed.wait(waitInterval)) target.waiting();
    }
    {
      base::MutexLocker locker(run.mutex);
      // A fatal exception or an untaken index ends the reporting here; the remaining entries are
      // neither opened nor reported.
      if (run.fatal != nullptr || !run.slots[index].done) {
        complete = false;
        break;
      }
    }
    if (!target.finished(index, *entries[index], failure.get())) {
      run.halt();
      complete = false;
    }
  }
  run.halt();
  for (base::Thread& thread : running) thread.wait();
  if (run.fatal != nullptr) std::rethrow_exception(run.fatal);
  return complete;
}

}  // namespace zor::util
