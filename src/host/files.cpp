/*
 * Carries out Windows-style file calls on the host. Each call maps its Windows path to a host path
 * with mapPath, runs lstat, stat, open, rename and similar calls, and turns errno into a
 * last-error code. A file handle is a heap FileObject that closeHandle frees; it holds no
 * descriptor when it was opened for attributes only. A directory search reads and sorts the whole
 * listing into a SearchObject, and findNextFile then walks it. A thread-local ProgressScope lets a
 * long search be stopped through goOn. Times pass between timespec and 100-nanosecond ticks
 * counted from 1601.
 */
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "host/drives.h"
#include "host/error.h"
#include "host/names.h"

namespace host {

// fd stays -1 for an attributes-only handle, and setFileTime then works on hostPath. canRead and
// canWrite come from the desired access and are checked by readFile, writeFile and
// flushFileBuffers.
struct FileObject {
  int fd = -1;
  std::string hostPath;
  bool canRead = false;
  bool canWrite = false;
};

namespace {

// An entry of a directory search with its place in the order: dots first, then by the name without
// regard to case (its folded form orders as compareNoCase does), then by the name itself.
struct ListedEntry {
  // 0 for ".", 1 for "..", 2 for every other name, so the dot entries sort first.
  int rank;
  std::string key;
  FindData data;
};

}  // namespace

// The entries of a search, read and sorted in full before the first is taken.
struct SearchObject {
  std::deque<ListedEntry> listed;  // grows without moving what it holds
  // Points into listed and is filled only after listing ends, so it is never invalidated by
  // growth; sortAskingProgress orders it.
  std::vector<const ListedEntry*> order;
  // Index of the entry findNextFile gives next; findFirstFile sets it to 1 after handing out entry
  // 0.
  std::size_t next = 0;
};

namespace {

// A FILETIME counts 100-nanosecond ticks, so a second is 10^7 ticks.
constexpr std::int64_t ticksPerSecond = 10000000;
constexpr std::int64_t epochDifference = 11644473600;  // seconds from 1601 to 1970

// Example: tv_sec 0 and tv_nsec 250 give 11644473600 * 10^7 + 2 ticks; the 50 nanoseconds below
// one tick are dropped.
std::uint64_t toFileTime(const struct timespec& time) {
  return static_cast<std::uint64_t>((static_cast<std::int64_t>(time.tv_sec) + epochDifference) * ticksPerSecond +
                                    time.tv_nsec / 100);
}

// Inverse of toFileTime. Division truncates toward zero, so a time before 1970 leaves a negative
// remainder that is carried into the seconds. Example: one tick before 1970 gives ticks -1, so
// seconds -1 and tv_nsec 999999900.
struct timespec fromFileTime(std::uint64_t fileTime) {
  std::int64_t ticks = static_cast<std::int64_t>(fileTime) - epochDifference * ticksPerSecond;
  std::int64_t seconds = ticks / ticksPerSecond;
  std::int64_t rest = ticks % ticksPerSecond;
  if (rest < 0) {
    rest += ticksPerSecond;
    --seconds;
  }
  struct timespec time {};
  time.tv_sec = static_cast<time_t>(seconds);
  time.tv_nsec = static_cast<long>(rest * 100);
  return time;
}

// Only the owner's write bit counts; group and other bits are ignored.
bool isReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

// Gives exactly one attribute: ReparsePoint for a link, Directory, ReadOnly or Normal.
std::uint32_t attributesOf(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return attribute::ReparsePoint;
  if (S_ISDIR(status.st_mode)) return attribute::Directory;
  return isReadOnlyMode(status.st_mode) ? attribute::ReadOnly : attribute::Normal;
}

bool fail(std::uint32_t code) {
  setLastError(code);
  return false;
}

bool failFromErrno(int errnoValue, const std::string& hostPath = {}) {
  setLastErrorFromErrno(errnoValue, hostPath);
  return false;
}

// stat, or lstat for a link whose target is missing, and the attributes of the path: a link shows its
// target's with the reparse-point bit, or that bit alone when the target is missing. lstat comes
// first: a missing path or one that is no link takes one call.
int statOrLink(const std::string& hostPath, struct stat& status, std::uint32_t& attributes) {
  if (::lstat(hostPath.c_str(), &status) != 0) return -1;
  attributes = attributesOf(status);
  if (S_ISLNK(status.st_mode)) {
    struct stat target {};
    if (::stat(hostPath.c_str(), &target) == 0) {
      status = target;
      std::uint32_t own = attributesOf(target);
      // Normal is not OR-ed in. A link to a writable regular file shows ReparsePoint alone, and a
      // link to a directory shows ReparsePoint with Directory.
      attributes |= own == attribute::Normal ? 0 : own;
    }
  }
  return 0;
}

// Same device and inode, so two names for one file (a hard link, or another case of the name)
// compare equal.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Repeats until every byte is written and retries EINTR. A zero-byte write is reported as ENOSPC
// so the loop cannot spin. On failure, written holds the bytes written so far.
bool writeAll(int fd, const char* data, std::size_t count, std::size_t& written) {
  written = 0;
  while (written < count) {
    ssize_t n = ::write(fd, data + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Example: "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string parentOf(const std::string& hostPath) {
  std::string::size_type slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The last level of a Windows path, as written.
std::string lastLevel(const std::string& path) {
  // Trailing separators are skipped, and a drive colon also ends a level. "C:\dir\Name\" gives
  // "Name", "C:x" gives "x", and a path of separators only gives an empty string.
  std::string::size_type end = path.find_last_not_of("\\/");
  if (end == std::string::npos) return {};
  std::string::size_type start = path.find_last_of("\\/:", end);
  start = start == std::string::npos ? 0 : start + 1;
  return path.substr(start, end - start + 1);
}

// Copies the bytes, the read-only attribute and the times of an open regular file.
bool copyContents(int in, const struct stat& sourceStatus, const std::string& destination, bool failIfExists,
                  bool& created) {
  // Tells copyFile whether a destination file was opened, so it can unlink a partial copy.
  created = false;
  // O_NOFOLLOW keeps the copy from being written through a link at the destination. O_EXCL refuses
  // an existing file; otherwise it is truncated.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (failIfExists ? O_EXCL : O_TRUNC);
  int out = ::open(destination.c_str(), flags, 0666);
  if (out < 0) {
    if (errno == EEXIST) return fail(error::FileExists);
    return failFromErrno(errno, destination);
  }
  created = true;
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = failFromErrno(errno);
      break;
    }
    if (n == 0) break;
    std::size_t written = 0;
    if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n), written)) {
      ok = failFromErrno(errno);
      break;
    }
  }
  if (ok) {
    // The times are set before the mode. Failing to set the times does not fail the copy, but a
    // failing fchmod does. The 0777 mask drops setuid, setgid and sticky bits.
    struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    ::futimens(out, times);
    if (::fchmod(out, sourceStatus.st_mode & 0777) != 0) ok = failFromErrno(errno);
  }
  // A close error is reported only when nothing failed before, so the first error is kept.
  if (::close(out) != 0 && ok) ok = failFromErrno(errno);
  return ok;
}

// Makes a symbolic link at `destination` with the target text of the link `source` (whose lstat is
// `link`), in place of the entry there when `replace` is set; carries the link's times.
bool copyLink(const std::string& source, const struct stat& link, const std::string& destination, bool replace) {
  // The size of a link is the length of its target text, or 0 where the file system does not say.
  std::vector<char> target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1);
  // readlink truncates without saying so. A result that fills the whole buffer may be cut, so the
  // buffer doubles and the read is retried; with st_size 0 the first try uses 256 bytes.
  for (;;) {
    ssize_t length = ::readlink(source.c_str(), target.data(), target.size());
    if (length < 0) return failFromErrno(errno, source);
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  // symlink needs a NUL-terminated target.
  target.push_back(0);
  // symlink never replaces an entry, so the old one is unlinked first.
  if (replace && ::unlink(destination.c_str()) != 0) return failFromErrno(errno, destination);
  if (::symlink(target.data(), destination.c_str()) != 0) {
    if (errno == EEXIST) return fail(error::FileExists);
    return failFromErrno(errno, destination);
  }
  struct timespec times[2] = {link.st_atim, link.st_mtim};
  ::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW);
  return true;
}

}  // namespace

bool mapPath(const std::string& path, MappedPath& mapped) { return mapPath(path, mapped.hostPath); }

std::uint32_t getFileAttributes(const std::string& path) {
  MappedPath mapped;
  if (!mapPath(path, mapped)) return InvalidFileAttributes;
  return getFileAttributes(mapped);
}

std::uint32_t getFileAttributes(const MappedPath& path) {
  const std::string& hostPath = path.hostPath;
  struct stat status {};
  std::uint32_t attributes = 0;
  if (statOrLink(hostPath, status, attributes) != 0) {
    setLastErrorFromErrno(errno, hostPath);
    return InvalidFileAttributes;
  }
  return attributes;
}

// creationTime falls back to the last write time and is replaced by the birth time when statx
// reports one. statx is called without AT_SYMLINK_NOFOLLOW, so a link gives its target's birth
// time. Size is 0 for anything but a regular file.
bool getFileAttributesEx(const std::string& path, FileAttributeData& data) {
  std::string hostPath;
  if (!mapPath(path, hostPath)) return false;
  struct stat status {};
  if (statOrLink(hostPath, status, data.attributes) != 0) return failFromErrno(errno, hostPath);
  data.lastAccessTime = toFileTime(status.st_atim);
  data.lastWriteTime = toFileTime(status.st_mtim);
  data.creationTime = data.lastWriteTime;
  struct statx extended {};
  if (::statx(AT_FDCWD, hostPath.c_str(), 0, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME)) {
    struct timespec birth {};
    birth.tv_sec = static_cast<time_t>(extended.stx_btime.tv_sec);
    birth.tv_nsec = static_cast<long>(extended.stx_btime.tv_nsec);
    data.creationTime = toFileTime(birth);
  }
  data.size = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
  return true;
}

// Only the ReadOnly bit is applied. Setting it clears all three write bits, and clearing it adds
// only the owner's. Example: 0664 becomes 0444 with ReadOnly; 0644 without ReadOnly is already
// writable, so chmod is skipped.
bool setFileAttributes(const std::string& path, std::uint32_t attributes) {
  std::string hostPath;
  if (!mapPath(path, hostPath)) return false;
  struct stat status {};
  if (::lstat(hostPath.c_str(), &status) != 0) return failFromErrno(errno, hostPath);
  // A link keeps no attribute of its own, and its target is never changed through it.
  if (S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode)) return true;
  mode_t mode = status.st_mode & 07777;
  mode_t wanted = (attributes & attribute::ReadOnly) != 0 ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (wanted != mode && ::chmod(hostPath.c_str(), wanted) != 0) return failFromErrno(errno, hostPath);
  return true;
}

// The 0777 mode is narrowed by the process umask.
bool createDirectory(const std::string& path) {
  std::string hostPath;
  if (!mapPath(path, hostPath)) return false;
  if (::mkdir(hostPath.c_str(), 0777) != 0) return failFromErrno(errno, hostPath);
  return true;
}

// A drive root is refused. A link to a directory is removed as a link and its target is kept. A
// broken link, or one to a non-directory, gives error::Directory. A non-empty directory makes
// rmdir fail with EEXIST or ENOTEMPTY; only EEXIST is mapped here.
bool removeDirectory(const std::string& path) {
  std::string hostPath;
  if (!mapPath(path, hostPath)) return false;
  if (isDriveRoot(hostPath)) return fail(error::AccessDenied);
  struct stat status {};
  if (::lstat(hostPath.c_str(), &status) != 0) return failFromErrno(errno, hostPath);
  if (S_ISLNK(status.st_mode)) {
    struct stat target {};
    if (::stat(hostPath.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return fail(error::Directory);
    if (::unlink(hostPath.c_str()) != 0) return failFromErrno(errno, hostPath);
    return true;
  }
  if (!S_ISDIR(status.st_mode)) return fail(error::Directory);
  if (::rmdir(hostPath.c_str()) != 0) {
    if (errno == EEXIST) return fail(error::DirNotEmpty);
    return failFromErrno(errno, hostPath);
  }
  return true;
}

// A read-only file is refused. A link is removed whatever its target's mode, since its own mode is
// not checked.
bool deleteFile(const std::string& path) {
  std::string hostPath;
  if (!mapPath(path, hostPath)) return false;
  struct stat status {};
  if (::lstat(hostPath.c_str(), &status) != 0) return failFromErrno(errno, hostPath);
  if (S_ISDIR(status.st_mode)) return fail(error::AccessDenied);
  if (!S_ISLNK(status.st_mode) && isReadOnlyMode(status.st_mode)) return fail(error::AccessDenied);
  if (::unlink(hostPath.c_str()) != 0) return failFromErrno(errno, hostPath);
  return true;
}

bool copyFile(const std::string& source, const std::string& destination, bool failIfExists) {
  std::string from, to;
  if (!mapPath(source, from) || !mapPath(destination, to)) return false;
  // Neither path is followed when it is a link: a link is copied as a link, and a link in the
  // destination's place is replaced, never written through.
  struct stat status {};
  if (::lstat(from.c_str(), &status) != 0) return failFromErrno(errno, from);
  struct stat existing {};
  bool exists = ::lstat(to.c_str(), &existing) == 0;
  if (exists) {
    if (failIfExists) return fail(error::FileExists);
    // Copying a file onto itself would truncate the source before it is read, so it is refused.
    if (sameFile(existing, status)) return fail(error::SharingViolation);
    if (S_ISDIR(existing.st_mode)) return fail(error::AccessDenied);
    if (!S_ISLNK(existing.st_mode) && isReadOnlyMode(existing.st_mode)) return fail(error::AccessDenied);
  }
  if (S_ISLNK(status.st_mode)) return copyLink(from, status, to, exists);
  if (S_ISDIR(status.st_mode)) return fail(error::AccessDenied);
  // A pipe, socket or device has no end to copy to (and opening one may wait or act).
  if (!S_ISREG(status.st_mode)) return fail(error::NotSupported);
  // O_NONBLOCK keeps a path swapped for a pipe after the lstat from blocking. The fstat then
  // checks again that what was opened is a regular file.
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) return failFromErrno(errno, from);
  if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(in);
    return fail(error::NotSupported);
  }
  // A link in the destination's place is removed first; otherwise O_NOFOLLOW in copyContents would
  // make the open fail.
  if (exists && S_ISLNK(existing.st_mode) && ::unlink(to.c_str()) != 0) {
    int error = errno;
    ::close(in);
    return failFromErrno(error, to);
  }
  bool created = false;
  bool ok = copyContents(in, status, to, failIfExists, created);
  // Saved before the cleanup and set again afterwards, so the caller sees the copy's own error.
  std::uint32_t code = getLastError();
  ::close(in);
  if (!ok) {
    if (created) ::unlink(to.c_str());
    setLastError(code);
  }
  return ok;
}

// Never replaces another file. When the destination already names the source (another case or a
// hard link), the entry is renamed to the last level as written. Example: destination
// "C:\d\README.txt" that maps onto the existing "/d/readme.txt" renames it in "/d" to
// "README.txt".
bool moveFile(const std::string& source, const std::string& destination) {
  std::string from, to;
  if (!mapPath(source, from) || !mapPath(destination, to)) return false;
  struct stat status {};
  if (::lstat(from.c_str(), &status) != 0) return failFromErrno(errno, from);
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) {
    if (!sameFile(existing, status)) return fail(error::AlreadyExists);
    // The destination names the source in another case: rename to the name as written.
    std::string name = lastLevel(destination);
    if (name.empty() || name == "." || name == "..") return fail(error::AlreadyExists);
    to = parentOf(to) == "/" ? "/" + name : parentOf(to) + "/" + name;
    if (to == from) return true;
  }
  // RENAME_NOREPLACE refuses an existing destination in one step. The fallback below checks and
  // then renames in two steps.
  int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    // The file system cannot refuse replacing; test first.
    if (::lstat(to.c_str(), &existing) == 0 && !sameFile(existing, status)) return fail(error::AlreadyExists);
    result = ::rename(from.c_str(), to.c_str());
  }
  if (result == 0) return true;
  if (errno == EEXIST) return fail(error::AlreadyExists);
  // From here the failure is EXDEV: source and destination lie on different devices.
  if (errno != EXDEV) return failFromErrno(errno, to);
  if (!S_ISREG(status.st_mode)) return fail(error::NotSameDevice);
  // A file moves to another device by copy and delete.
  if (!copyFile(source, destination, true)) return false;
  if (::unlink(from.c_str()) != 0) {
    int error = errno;
    ::unlink(to.c_str());
    return failFromErrno(error, from);
  }
  return true;
}

// rename replaces an existing destination in one step. A directory on either side is refused, and
// a move across devices fails with NotSameDevice with no copy.
bool replaceFile(const std::string& source, const std::string& destination) {
  std::string from, to;
  if (!mapPath(source, from) || !mapPath(destination, to)) return false;
  struct stat status {};
  if (::lstat(from.c_str(), &status) != 0) return failFromErrno(errno, from);
  if (S_ISDIR(status.st_mode)) return fail(error::AccessDenied);
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return fail(error::AccessDenied);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno == EXDEV) return fail(error::NotSameDevice);
  return failFromErrno(errno, to);
}

bool createPrivateTempDirectory(const std::string& prefix, std::string& path) {
  std::string folder;
  if (!mapPath(getTempPath(), folder)) return false;
  if (folder.empty() || folder.back() != '/') folder += '/';
  // mkdtemp fills the six X characters in the writable buffer and creates the directory with mode
  // 0700. The result is handed back in Windows form.
  std::string pattern = folder + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) return failFromErrno(errno, folder);
  path = toWindowsPath(buffer.data());
  return true;
}

FileHandle createFile(const std::string& path, std::uint32_t desiredAccess, std::uint32_t shareMode,
                      std::uint32_t creationDisposition) {
  MappedPath mapped;
  if (!mapPath(path, mapped)) return nullptr;
  return createFile(mapped, desiredAccess, shareMode, creationDisposition);
}

FileHandle createFile(const MappedPath& path, std::uint32_t desiredAccess, std::uint32_t shareMode,
                      std::uint32_t creationDisposition) {
  const std::string& hostPath = path.hostPath;
  bool read = (desiredAccess & access::GenericRead) != 0;
  bool write = (desiredAccess & access::GenericWrite) != 0;
  // Relies on the creation values being contiguous from CreateNew to TruncateExisting. Truncating
  // needs write access.
  if (creationDisposition < creation::CreateNew || creationDisposition > creation::TruncateExisting ||
      (creationDisposition == creation::TruncateExisting && !write)) {
    setLastError(error::InvalidParameter);
    return nullptr;
  }
  // A handle for attributes only stands for the entry itself: a link's target is never changed
  // through it.
  bool attributesOnly = !read && !write;
  struct stat status {};
  // A handle for reading or writing follows links to the data, while an attributes-only handle
  // looks at the entry itself.
  bool exists = (attributesOnly ? ::lstat(hostPath.c_str(), &status) : ::stat(hostPath.c_str(), &status)) == 0;
  // Saved because later calls may change errno before the missing file is reported.
  int statError = errno;
  if (exists && S_ISDIR(status.st_mode)) {
    setLastError(error::AccessDenied);
    return nullptr;
  }
  if (exists && creationDisposition == creation::CreateNew) {
    setLastError(error::FileExists);
    return nullptr;
  }
  // Checked here because open ignores the mode for a privileged process; a write to a read-only
  // file is refused either way.
  if (exists && write && isReadOnlyMode(status.st_mode)) {
    setLastError(error::AccessDenied);
    return nullptr;
  }
  auto file = new FileObject;
  file->hostPath = hostPath;
  file->canRead = read;
  file->canWrite = write;
  if (attributesOnly) {
    // The file must exist; no data is opened.
    if (!exists) {
      setLastErrorFromErrno(statError, hostPath);
      delete file;
      return nullptr;
    }
    return file;
  }
  // OpenExisting and TruncateExisting get no O_CREAT, so a missing file makes open fail.
  int flags = (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
  switch (creationDisposition) {
    case creation::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case creation::CreateAlways:
    case creation::OpenAlways: flags |= O_CREAT; break;
    default: break;
  }
  // Opened without waiting, so that a pipe nobody writes to cannot block the caller; pipes and
  // sockets are then refused, being no files.
  int fd = ::open(hostPath.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) {
    if (errno == EEXIST && creationDisposition == creation::CreateNew) {
      setLastError(error::FileExists);
    } else {
      setLastErrorFromErrno(errno, hostPath);
    }
    delete file;
    return nullptr;
  }
  struct stat opened {};
  // Opening a directory for reading succeeds on the host, so it is refused after the open.
  if (::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) {
    ::close(fd);
    delete file;
    setLastError(error::AccessDenied);
    return nullptr;
  }
  if (S_ISFIFO(opened.st_mode) || S_ISSOCK(opened.st_mode)) {
    ::close(fd);
    delete file;
    setLastError(error::NotSupported);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Only a handle that shares both reading and writing takes a shared lock. flock is advisory, so
  // it excludes only other openers that also lock. Other lock failures do not refuse the open.
  bool shared = (shareMode & share::Read) != 0 && (shareMode & share::Write) != 0;
  if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    delete file;
    setLastError(error::SharingViolation);
    return nullptr;
  }
  // Truncation waits until the lock is held, so an open refused for sharing never empties the
  // file; O_TRUNC is not used for that reason.
  if ((creationDisposition == creation::CreateAlways || creationDisposition == creation::TruncateExisting) &&
      ::ftruncate(fd, 0) != 0) {
    setLastErrorFromErrno(errno);
    ::close(fd);
    delete file;
    return nullptr;
  }
  file->fd = fd;
  return file;
}

// Reads until count bytes or end of file, so fewer than count bytes means the end was reached. An
// attributes-only handle has no descriptor and is refused as invalid.
bool readFile(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t& read) {
  read = 0;
  if (file == nullptr || file->fd < 0) return fail(error::InvalidHandle);
  if (!file->canRead) return fail(error::AccessDenied);
  auto* bytes = static_cast<char*>(buffer);
  while (read < count) {
    ssize_t n = ::read(file->fd, bytes + read, count - read);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failFromErrno(errno);
    }
    if (n == 0) break;
    read += static_cast<std::uint32_t>(n);
  }
  return true;
}

bool writeFile(FileHandle file, const void* buffer, std::uint32_t count, std::uint32_t& written) {
  written = 0;
  if (file == nullptr || file->fd < 0) return fail(error::InvalidHandle);
  if (!file->canWrite) return fail(error::AccessDenied);
  std::size_t done = 0;
  bool ok = writeAll(file->fd, static_cast<const char*>(buffer), count, done);
  written = static_cast<std::uint32_t>(done);
  // Returns false with the last error set from errno; written still counts the bytes that reached
  // the file.
  return ok || failFromErrno(errno);
}

// moveMethod 0 counts from the start, 1 from the current position and 2 from the end. Without
// distanceHigh the low part is sign-extended; with it, the two halves form one 64-bit distance
// (high -1 and low 0xFFFFFFFE give -2). Example: size 100, method 2, distance -150 gives -50 and
// NegativeSeek.
std::uint32_t setFilePointer(FileHandle file, std::int32_t distanceLow, std::int32_t* distanceHigh,
                             std::uint32_t moveMethod) {
  if (file == nullptr || file->fd < 0) {
    setLastError(error::InvalidHandle);
    return InvalidSetFilePointer;
  }
  if (moveMethod > 2) {
    setLastError(error::InvalidParameter);
    return InvalidSetFilePointer;
  }
  std::int64_t distance = distanceLow;
  if (distanceHigh != nullptr) {
    auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh));
    distance = static_cast<std::int64_t>((high << 32) | static_cast<std::uint32_t>(distanceLow));
  }
  off_t position = 0;
  if (moveMethod == 1 && distance == 0) {
    // Asking for the position takes one call.
    position = ::lseek(file->fd, 0, SEEK_CUR);
  } else {
    std::int64_t base = 0;
    if (moveMethod == 1) {
      base = ::lseek(file->fd, 0, SEEK_CUR);
    } else if (moveMethod == 2) {
      struct stat status {};
      base = ::fstat(file->fd, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
    }
    if (base < 0) {
      setLastErrorFromErrno(errno);
      return InvalidSetFilePointer;
    }
    if ((distance > 0 && base > INT64_MAX - distance) || base + distance < 0) {
      setLastError(error::NegativeSeek);
      return InvalidSetFilePointer;
    }
    position = ::lseek(file->fd, static_cast<off_t>(base + distance), SEEK_SET);
  }
  if (position < 0) {
    setLastErrorFromErrno(errno);
    return InvalidSetFilePointer;
  }
  auto result = static_cast<std::uint64_t>(position);
  if (distanceHigh != nullptr) *distanceHigh = static_cast<std::int32_t>(result >> 32);
  // Success is set so that a caller whose low half equals InvalidSetFilePointer can tell a real
  // position from a failure.
  setLastError(error::Success);
  return static_cast<std::uint32_t>(result);
}

std::uint32_t getFileSize(FileHandle file, std::uint32_t* high) {
  if (file == nullptr || file->fd < 0) {
    setLastError(error::InvalidHandle);
    return InvalidSetFilePointer;
  }
  struct stat status {};
  if (::fstat(file->fd, &status) != 0) {
    setLastErrorFromErrno(errno);
    return InvalidSetFilePointer;
  }
  auto size = static_cast<std::uint64_t>(status.st_size);
  if (high != nullptr) *high = static_cast<std::uint32_t>(size >> 32);
  setLastError(error::Success);
  return static_cast<std::uint32_t>(size);
}

bool flushFileBuffers(FileHandle file) {
  if (file == nullptr || file->fd < 0) return fail(error::InvalidHandle);
  if (!file->canWrite) return fail(error::AccessDenied);
  // EINVAL and EROFS mean the file cannot be synced at all; they count as success.
  if (::fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS) return failFromErrno(errno);
  return true;
}

// The handle is freed even when close fails, so it must never be used again. EINTR counts as
// success and the descriptor is not closed again.
bool closeHandle(FileHandle file) {
  if (file == nullptr) return fail(error::InvalidHandle);
  if (file->fd >= 0 && ::close(file->fd) != 0 && errno != EINTR) {
    int error = errno;
    delete file;
    return failFromErrno(error);
  }
  delete file;
  return true;
}

bool setFileTime(FileHandle file, const std::uint64_t* creationTime, const std::uint64_t* lastAccessTime,
                 const std::uint64_t* lastWriteTime) {
  (void)creationTime;  // cannot be set on the host
  if (file == nullptr) return fail(error::InvalidHandle);
  struct timespec times[2];
  // UTIME_OMIT leaves a time unchanged when its pointer is null.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccessTime != nullptr) times[0] = fromFileTime(*lastAccessTime);
  if (lastWriteTime != nullptr) times[1] = fromFileTime(*lastWriteTime);
  // Without a descriptor the path is used with AT_SYMLINK_NOFOLLOW, so a link's own times change
  // and its target's do not.
  int result = file->fd >= 0 ? ::futimens(file->fd, times)
                             : ::utimensat(AT_FDCWD, file->hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW);
  if (result != 0) return failFromErrno(errno);
  return true;
}

std::uint64_t getSystemTimeAsFileTime() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return toFileTime(now);
}

namespace {

// The local offset at the current moment, applied to every time converted. Example: two hours east
// of UTC gives 7200 * 10^7 ticks.
std::int64_t localOffsetTicks() {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  return static_cast<std::int64_t>(local.tm_gmtoff) * ticksPerSecond;
}

// Refuses a value with the top bit set and any result below 0 or above INT64_MAX.
bool shift(std::uint64_t time, std::int64_t ticks, std::uint64_t& result) {
  auto value = static_cast<std::int64_t>(time);
  if (value < 0 || (ticks < 0 && value < -ticks) || (ticks > 0 && value > INT64_MAX - ticks)) {
    return fail(error::InvalidParameter);
  }
  result = static_cast<std::uint64_t>(value + ticks);
  return true;
}

}  // namespace

bool fileTimeToLocalFileTime(std::uint64_t fileTime, std::uint64_t& localFileTime) {
  return shift(fileTime, localOffsetTicks(), localFileTime);
}

bool localFileTimeToFileTime(std::uint64_t localFileTime, std::uint64_t& fileTime) {
  return shift(localFileTime, -localOffsetTicks(), fileTime);
}

namespace {

// The innermost ProgressScope of this thread; scopes form a stack through previous_.
thread_local const ProgressScope* progress = nullptr;

// Entries a directory search reads between two questions to the progress.
constexpr std::size_t entriesPerProgressCheck = 256;

// Rank first, then the folded key, then the exact name, so names differing only in case still get
// a fixed order.
bool listedBefore(const ListedEntry* a, const ListedEntry* b) {
  if (a->rank != b->rank) return a->rank < b->rank;
  int order = a->key.compare(b->key);
  return order != 0 ? order < 0 : a->data.name < b->data.name;
}

// The entries in their order, sorted in runs that are then merged pairwise, with the progress asked
// between the steps, so that a folder of millions of entries stops within its sorting too; false
// when the progress stopped it.
bool sortAskingProgress(const std::deque<ListedEntry>& entries, std::vector<const ListedEntry*>& order) {
  // Example: 40000 entries sort as runs of 16384, 16384 and 7232. At width 16384 the first two are
  // merged and the third waits; at width 32768 it is merged in.
  constexpr std::size_t run = 16384;
  const std::size_t size = entries.size();
  order.reserve(size);
  for (const ListedEntry& entry : entries) order.push_back(&entry);
  auto at = [&](std::size_t index) { return order.begin() + static_cast<std::ptrdiff_t>(index); };
  for (std::size_t first = 0; first < size; first += run) {
    if (!goOn()) return false;
    std::sort(at(first), at(std::min(first + run, size)), listedBefore);
  }
  for (std::size_t width = run; width < size; width *= 2) {
    for (std::size_t first = 0; first + width < size; first += 2 * width) {
      if (!goOn()) return false;
      std::inplace_merge(at(first), at(first + width), at(std::min(first + 2 * width, size)), listedBefore);
    }
  }
  return true;
}

}  // namespace

// Scopes must end in reverse order of creation on the same thread, since each destructor restores
// the one before.
ProgressScope::ProgressScope(std::function<bool()> check) : goOn_(std::move(check)), previous_(progress) {
  progress = this;
}

ProgressScope::~ProgressScope() { progress = previous_; }

// True when no scope is active or the scope holds an empty function.
bool goOn() { return progress == nullptr || !progress->goOn_ || progress->goOn_(); }

SearchHandle findFirstFile(const std::string& pattern, FindData& data) {
  if (!goOn()) {
    setLastError(error::Cancelled);
    return nullptr;
  }
  // Example: "C:\dir\*.log" gives directory "C:\dir\" and filter "*.log". "C:*.txt" gives "C:" and
  // "*.txt", and a pattern with no separator searches ".\".
  std::string::size_type slash = pattern.find_last_of("\\/");
  std::string directory = slash == std::string::npos ? std::string(".\\") : pattern.substr(0, slash + 1);
  std::string filter = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (slash == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') {
    directory = pattern.substr(0, 2);
    filter = pattern.substr(2);
  }
  std::string hostDirectory;
  if (!mapPath(directory, hostDirectory)) return nullptr;
  DIR* dir = ::opendir(hostDirectory.c_str());
  if (dir == nullptr) {
    setLastError(errno == ENOENT || errno == ENOTDIR ? error::PathNotFound : errorFromErrno(errno));
    return nullptr;
  }
  bool root = isDriveRoot(hostDirectory);
  std::unique_ptr<SearchObject> search(new SearchObject);
  std::size_t read = 0;
  bool stopped = false;
  while (dirent* entry = ::readdir(dir)) {
    // The progress is asked every 256 entries read, not for each one.
    if (++read % entriesPerProgressCheck == 0 && !goOn()) {
      stopped = true;
      break;
    }
    std::string name = entry->d_name;
    bool dots = name == "." || name == "..";
    // The dot entries are hidden at a drive root, as are names that are no Windows names or do not
    // match the filter.
    if ((dots && root) || !isWindowsName(name) || !matchSearchPattern(name, filter)) continue;
    struct stat status {};
    // An entry that vanished after readdir is skipped. A link is not followed, so it lists as
    // ReparsePoint alone.
    if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    int rank = name == "." ? 0 : name == ".." ? 1 : 2;
    std::string key = foldNoCase(name);
    search->listed.push_back({rank, std::move(key), {std::move(name), dots ? attribute::Directory : attributesOf(status)}});
  }
  ::closedir(dir);
  if (stopped || !sortAskingProgress(search->listed, search->order)) {
    setLastError(error::Cancelled);
    return nullptr;
  }
  // A listing with no match fails with FileNotFound rather than giving an empty handle. The handle
  // returned belongs to the caller until findClose.
  if (search->order.empty()) {
    setLastError(error::FileNotFound);
    return nullptr;
  }
  data = search->order[0]->data;
  search->next = 1;
  return search.release();
}

bool findNextFile(SearchHandle search, FindData& data) {
  if (search == nullptr) return fail(error::InvalidHandle);
  if (search->next >= search->order.size()) return fail(error::NoMoreFiles);
  data = search->order[search->next++]->data;
  return true;
}

bool findClose(SearchHandle search) {
  if (search == nullptr) return fail(error::InvalidHandle);
  delete search;
  return true;
}

}  // namespace host
