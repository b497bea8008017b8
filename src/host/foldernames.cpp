#include "host/foldernames.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <charconv>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "host/names.h"

namespace host {

namespace {

// Folders kept at most; the one used longest ago makes room for a new one.
constexpr std::size_t maximumFolders = 64;

constexpr std::uint32_t watchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// Whether the kernel reports every change of a folder on this file system: local file systems only
// (a network file system does not report the changes made by other machines).
bool reportsEveryChange(int directory) {
  struct statfs info {};
  if (::fstatfs(directory, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// A folder listed, known by its device and inode.
struct Folder {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t lastUse = 0;
  FolderNameTable names;
};

// Reads the entries of an open directory into `folder`; takes the descriptor.
bool list(int directory, Folder& folder) {
  DIR* dir = ::fdopendir(directory);
  if (dir == nullptr) {
    ::close(directory);
    return false;
  }
  while (dirent* entry = ::readdir(dir)) folder.names.add(entry->d_name);
  ::closedir(dir);
  return true;
}

class FolderNames {
 public:
  NameLookup find(const std::string& path, const std::string& name, std::string& found) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The folder's identity first, the reports after it: a folder removed and made anew with the
    // same inode before this lookup has its old listing dropped by the reports.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return NameLookup::NoFolder;
    bool watching = ready();
    if (watching && !takeReports()) watching = ready();
    if (watching) {
      auto known = byIdentity_.find({status.st_dev, status.st_ino});
      if (known != byIdentity_.end()) {
        Folder& folder = folders_.at(known->second);
        folder.lastUse = ++clock_;
        return folder.names.find(name, found);
      }
    }
    int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return NameLookup::NoFolder;
    int watch = watching ? watchOpen(directory) : -1;
    if (watch >= 0 && folders_.count(watch) != 0) {
      // The path has come to name a folder that is watched already: its listing is current.
      ::close(directory);
      Folder& folder = folders_.at(watch);
      byIdentity_[{folder.device, folder.inode}] = watch;
      folder.lastUse = ++clock_;
      return folder.names.find(name, found);
    }
    Folder folder;
    struct stat opened {};
    if (::fstat(directory, &opened) != 0) {
      ::close(directory);
      if (watch >= 0) ::inotify_rm_watch(notify_, watch);
      return NameLookup::NoFolder;
    }
    folder.device = opened.st_dev;
    folder.inode = opened.st_ino;
    // The watch stands before the listing: a change made while the folder is read is reported.
    if (!list(directory, folder)) {
      if (watch >= 0) ::inotify_rm_watch(notify_, watch);
      return NameLookup::NoFolder;
    }
    NameLookup result = folder.names.find(name, found);
    if (watch >= 0) {
      folder.lastUse = ++clock_;
      byIdentity_[{folder.device, folder.inode}] = watch;
      folders_.emplace(watch, std::move(folder));
      makeRoom(watch);
    }
    return result;
  }

 private:
  // The watch instance of this process, made when missing. A child process after fork shares its
  // parent's instance, whose reports are not its own to take: it makes its own.
  bool ready() {
    pid_t self = ::getpid();
    if (notify_ >= 0 && owner_ != self) forgetAll();
    if (notify_ < 0) {
      notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      owner_ = self;
    }
    return notify_ >= 0;
  }

  // A watch on an open directory, or -1 when its changes cannot be watched in full. The watch is
  // placed through the descriptor, so it is on the very folder that is listed.
  int watchOpen(int directory) {
    if (!reportsEveryChange(directory)) return -1;
    char path[32] = "/proc/self/fd/";
    char* end = std::to_chars(path + 14, path + sizeof path - 1, directory).ptr;
    *end = 0;
    return ::inotify_add_watch(notify_, path, watchedChanges);
  }

  // Applies the reports queued since the last lookup; false when the cache had to start afresh.
  bool takeReports() {
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
      ssize_t size = ::read(notify_, buffer, sizeof buffer);
      if (size < 0 && errno == EINTR) continue;
      if (size < 0 && errno == EAGAIN) return true;
      if (size <= 0) {
        forgetAll();
        return false;
      }
      for (char* at = buffer; at < buffer + size;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(at);
        at += sizeof(struct inotify_event) + event->len;
        if ((event->mask & IN_Q_OVERFLOW) != 0) {
          // Reports were lost: no listing can be trusted.
          forgetAll();
          return false;
        }
        auto folder = folders_.find(event->wd);
        if (folder == folders_.end()) continue;
        if ((event->mask & IN_IGNORED) != 0) {
          // The folder is gone (removed, or its file system unmounted).
          forget(folder);
        } else if (event->len != 0 && (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
          folder->second.names.add(event->name);
        } else if (event->len != 0 && (event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
          folder->second.names.remove(event->name);
        }
      }
      // A read takes every queued report that fits: with room left for the longest, none is left.
      if (static_cast<std::size_t>(size) + sizeof(struct inotify_event) + NAME_MAX + 1 <= sizeof buffer) return true;
    }
  }

  // Drops the folders used longest ago, all but `keep`, until the cache holds at most its maximum.
  void makeRoom(int keep) {
    while (folders_.size() > maximumFolders) {
      auto oldest = folders_.end();
      for (auto at = folders_.begin(); at != folders_.end(); ++at) {
        if (at->first != keep && (oldest == folders_.end() || at->second.lastUse < oldest->second.lastUse)) {
          oldest = at;
        }
      }
      // The report that the watch is gone finds no folder and is passed over.
      ::inotify_rm_watch(notify_, oldest->first);
      forget(oldest);
    }
  }

  // A folder whose inode was reused by a new folder (after the old one was removed, before its last
  // report was read) shares its identity with that one, which keeps it.
  void forget(std::unordered_map<int, Folder>::iterator folder) {
    auto known = byIdentity_.find({folder->second.device, folder->second.inode});
    if (known != byIdentity_.end() && known->second == folder->first) byIdentity_.erase(known);
    folders_.erase(folder);
  }

  void forgetAll() {
    if (notify_ >= 0) ::close(notify_);
    notify_ = -1;
    folders_.clear();
    byIdentity_.clear();
  }

  std::mutex mutex_;
  int notify_ = -1;
  pid_t owner_ = 0;
  std::uint64_t clock_ = 0;
  std::unordered_map<int, Folder> folders_;          // by watch
  std::map<std::pair<dev_t, ino_t>, int> byIdentity_;  // watch by device and inode
};

FolderNames& folderNames() {
  // Never destroyed: lookups may come from the destructors of other static objects.
  static FolderNames* names = new FolderNames;
  return *names;
}

}  // namespace

FolderNameTable::FolderNameTable(const HashKey& key) : hash_{key}, byKey_(0, hash_) {}

void FolderNameTable::add(const std::string& name) {
  if (name == "." || name == ".." || !isWindowsName(name)) return;
  auto [at, added] = byKey_.try_emplace(foldNoCase(name));
  Spellings& same = at->second;
  if (added) {
    same.only = name;
    return;
  }
  if (!same.several) {
    if (same.only == name) return;
    same.several = std::make_unique<NameSet>(0, hash_);
    same.several->insert(std::move(same.only));
    same.only.clear();
  }
  same.several->insert(name);
}

void FolderNameTable::remove(const std::string& name) {
  if (!isWindowsName(name)) return;
  auto at = byKey_.find(foldNoCase(name));
  if (at == byKey_.end()) return;
  Spellings& same = at->second;
  if (!same.several) {
    if (same.only == name) byKey_.erase(at);
    return;
  }
  if (same.several->erase(name) == 0 || same.several->size() > 1) return;
  same.only = std::move(same.several->extract(same.several->begin()).value());
  same.several.reset();
}

NameLookup FolderNameTable::find(const std::string& name, std::string& found) const {
  if (!isWindowsName(name)) return NameLookup::NotFound;
  auto at = byKey_.find(foldNoCase(name));
  if (at == byKey_.end() || at->second.several) return NameLookup::NotFound;
  found = at->second.only;
  return NameLookup::Found;
}

NameLookup findNameNoCase(const std::string& folder, const std::string& name, std::string& found) {
  return folderNames().find(folder, name, found);
}

}  // namespace host
