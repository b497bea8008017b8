/*
 * Opens host files for reads that each carry their own offset, using pread on one descriptor so
 * that threads never share a file position. A handle is a heap object holding the descriptor;
 * openPositionedFile creates it and closePositionedFile deletes it. Failures set the Windows last
 * error. Also counts the processors in the process's affinity.
 */
#include "host/positionedread.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "host/error.h"
#include "host/files.h"

namespace host {

struct PositionedFileObject {
  int fd = -1;
};

namespace {

bool fail(std::uint32_t code) {
  setLastError(code);
  return false;
}

}  // namespace

PositionedFile openPositionedFile(const std::string& path) {
  MappedPath mapped;
  if (!mapPath(path, mapped)) return nullptr;
  int fd = ::open(mapped.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    setLastErrorFromErrno(errno, mapped.hostPath);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    std::uint32_t code = S_ISDIR(status.st_mode) ? error::AccessDenied : errorFromErrno(errno);
    ::close(fd);
    setLastError(code);
    return nullptr;
  }
  // A shared, non-blocking flock: only a conflicting exclusive lock, reported as EWOULDBLOCK,
  // refuses the open, and other flock failures let it go ahead.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    setLastError(error::SharingViolation);
    return nullptr;
  }
  return new PositionedFileObject{fd};
}

bool readAt(PositionedFile file, std::uint64_t offset, void* buffer, std::uint32_t count, std::uint32_t& read) {
  read = 0;
  if (file == nullptr || file->fd < 0) return fail(error::InvalidHandle);
  auto* bytes = static_cast<char*>(buffer);
  while (read < count) {
    ssize_t n = ::pread(file->fd, bytes + read, count - read, static_cast<off_t>(offset + read));
    if (n < 0) {
      // A signal that interrupts pread makes it try again instead of failing the whole read.
      if (errno == EINTR) continue;
      return fail(errorFromErrno(errno));
    }
    // End of file: the call succeeds with `read` short of `count`, for example 100 of 4096 bytes.
    if (n == 0) break;
    read += static_cast<std::uint32_t>(n);
  }
  return true;
}

bool getPositionedFileSize(PositionedFile file, std::uint64_t& size) {
  size = 0;
  if (file == nullptr || file->fd < 0) return fail(error::InvalidHandle);
  struct stat status {};
  if (::fstat(file->fd, &status) != 0) return fail(errorFromErrno(errno));
  size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

bool closePositionedFile(PositionedFile file) {
  if (file == nullptr) return fail(error::InvalidHandle);
  int result = ::close(file->fd);
  // errno is saved before delete so that the close error is what gets reported; the handle is
  // freed whether or not close succeeds.
  int closeError = errno;
  delete file;
  return result == 0 || fail(errorFromErrno(closeError));
}

std::uint32_t getAvailableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::uint32_t>(count);
  }
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

}  // namespace host
