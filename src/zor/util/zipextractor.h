// Extraction of many entries of a Zipfile at once. Worker threads take the entries in the order
// of the list, each reading the archive at its own positions, decrypting, inflating and checking
// its entry and writing it to the stream the caller opens for it; the caller hears of every entry
// on its own thread, in the order of the list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "zor/base/io/streambase.h"
#include "zor/exception.h"
#include "zor/util/zipfile.h"

namespace zor::util {

class ZipExtractor {
 public:
  // The caller's side of an extraction.
  class Target {
   public:
    virtual ~Target();
    // The stream that receives the data of the entry at `index` of the list, asked for once the
    // entry's header and password passed. Called on worker threads, for several entries at once.
    // The extractor closes the stream after the last byte, and after a failure (a failure of that
    // close is then swallowed).
    virtual base::SmartPointer<base::StreamBase> open(std::uint32_t index, const ZipEntry& entry) = 0;
    // The entry at `index` is done: `failure` is null when all its data were written and checked.
    // Called on the thread of extract, for the entries in the order of the list; false stops the
    // extraction.
    virtual bool finished(std::uint32_t index, const ZipEntry& entry, const Exception* failure) = 0;
    // Called on the thread of extract about every `waitInterval` milliseconds while it waits for
    // the next entry to report, so that the caller can serve its own events. What leaves it ends
    // the extraction as what leaves finished does.
    virtual void waiting();
  };

  // The password of the entry at `index` of the list. Called on worker threads, for several
  // entries at once, before the entry's stream is opened; a zor::Exception from it is the entry's
  // failure.
  using PasswordFunction = std::function<ZipPassword(std::uint32_t index, const ZipEntry& entry)>;

  // How long the calling thread waits at most before it calls the target's waiting.
  static constexpr std::uint32_t waitInterval = 20;

  // Size of the pieces that go to the streams.
  static constexpr std::uint32_t bufferSize = 65536;

  // With `threads` 0 one thread per processor the process may run on. Threads read the archive
  // side by side only when its stream is a PositionedFileStream; otherwise, and with one thread,
  // the entries are extracted on the calling thread.
  ZipExtractor(base::SmartPointer<Zipfile> zipfile, ZipPassword password, std::uint32_t threads = 0);
  // Each entry with the password that `passwords` gives for it.
  ZipExtractor(base::SmartPointer<Zipfile> zipfile, PasswordFunction passwords, std::uint32_t threads = 0);
  ~ZipExtractor();
  ZipExtractor(const ZipExtractor&) = delete;
  ZipExtractor& operator=(const ZipExtractor&) = delete;

  // Extracts the listed entries of the Zipfile. Its open entry is closed first, and nothing else
  // may use the Zipfile until this returns. True when every entry was reported; false when the
  // target stopped the extraction: the entries begun by then are finished and reported, the
  // others neither opened nor reported. Anything but a zor::Exception that leaves a worker, and
  // anything that leaves the target's finished, is raised here once the workers have ended.
  bool extract(const std::vector<const ZipEntry*>& entries, Target& target);

  // The threads that an extraction of `entryCount` entries runs on (1: the calling thread).
  std::uint32_t getThreadCount(std::uint32_t entryCount) const;

 private:
  struct Run;
  class Worker;

  bool extractHere(const std::vector<const ZipEntry*>& entries, Target& target);
  bool extractOnWorkers(const std::vector<const ZipEntry*>& entries, Target& target, std::uint32_t threads);
  // Reads, checks and writes one entry; raises its failure.
  void extractEntry(std::uint32_t index, const ZipEntry& entry, Target& target, std::uint8_t* buffer) const;

  base::SmartPointer<Zipfile> zipfile_;
  ZipPassword password_;
  PasswordFunction passwords_;  // when set, instead of password_
  std::uint32_t threads_;
};

}  // namespace zor::util
