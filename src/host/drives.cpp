#include "host/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "host/error.h"
#include "host/foldernames.h"
#include "host/names.h"

namespace host {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string absoluteHostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return withoutTrailingSlashes(path);
  return withoutTrailingSlashes(currentDirectory() + "/" + path);
}

std::string joinHost(const std::string& base, const std::string& name) {
  return base == "/" ? "/" + name : base + "/" + name;
}

void splitInto(const std::string& text, char separator, std::vector<std::string>& components) {
  std::string::size_type start = 0;
  while (start <= text.size()) {
    std::string::size_type end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    std::string component = text.substr(start, end - start);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(std::move(component));
    }
    start = end + 1;
  }
}

// A path taken apart: a drive letter (0 for a network path) and its levels below the root.
struct ParsedPath {
  char drive = 0;
  std::vector<std::string> components;
  bool trailingSeparator = false;
};

bool parse(const std::string& path, ParsedPath& parsed) {
  if (path.empty()) {
    setLastError(error::InvalidName);
    return false;
  }
  std::string text = path;
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  std::string rest;
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
    parsed.drive = 0;
    rest = text.substr(2);
  } else if (text.size() >= 2 && text[1] == ':' &&
             ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    parsed.drive = text[0];
    rest = text.substr(2);
    // A drive-relative path starts at the current directory on Z: and at the root elsewhere.
    if ((rest.empty() || rest[0] != '\\') && (parsed.drive == 'Z' || parsed.drive == 'z')) {
      splitInto(currentDirectory(), '/', parsed.components);
    }
  } else {
    parsed.drive = 'Z';
    rest = text;
    if (rest[0] != '\\') splitInto(currentDirectory(), '/', parsed.components);
  }
  splitInto(rest, '\\', parsed.components);
  parsed.trailingSeparator = !rest.empty() && rest.back() == '\\' && !parsed.components.empty();
  return true;
}

bool isDirectoryPath(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// mkdir -p; true when the folder exists afterwards.
bool makeDirectories(const std::string& hostPath) {
  if (isDirectoryPath(hostPath)) return true;
  std::string::size_type slash = hostPath.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeDirectories(hostPath.substr(0, slash))) return false;
  if (::mkdir(hostPath.c_str(), 0777) == 0 || (errno == EEXIST && isDirectoryPath(hostPath))) return true;
  setLastErrorFromErrno(errno, hostPath);
  return false;
}

// The shell folders, as Windows paths below C:; "%u" stands for the login name.
struct SpecialFolder {
  std::int32_t csidl;
  const char* path;
};

constexpr SpecialFolder specialFolders[] = {
    {0x02, "C:\\users\\%u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {0x05, "C:\\users\\%u\\Documents"},
    {0x07, "C:\\users\\%u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {0x09, "C:\\users\\%u\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
    {0x0b, "C:\\users\\%u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    {0x10, "C:\\users\\%u\\Desktop"},
    {0x16, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
    {0x17, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    {0x18, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {0x19, "C:\\users\\Public\\Desktop"},
    {0x1a, "C:\\users\\%u\\AppData\\Roaming"},
    {0x23, "C:\\ProgramData"},
    {0x24, "C:\\windows"},
    {0x25, "C:\\windows\\system32"},
    {0x26, "C:\\Program Files"},
    {0x2e, "C:\\users\\Public\\Documents"},
};

std::string specialFolderText(const SpecialFolder& folder, const std::string& login) {
  std::string text = folder.path;
  std::string::size_type at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, login);
  return text;
}

// The host path of the levels below a drive's host folder. A level that does not exist with its exact
// case is looked up without regard to case; from the first that is missing in every case on, the
// levels keep their text.
std::string hostPathBelow(const std::string& root, const std::vector<std::string>& components) {
  if (components.empty()) return root;
  std::string parent = root;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) parent = joinHost(parent, components[i]);
  std::string exact = joinHost(parent, components.back());
  struct stat status {};
  if (::lstat(exact.c_str(), &status) == 0) return exact;
  // The common miss, a new name in a folder written with its exact case: every level above exists as
  // written, so the walk below would come to the same folder; its names settle the last level.
  if (errno == ENOENT) {
    std::string found;
    NameLookup lookup = findNameNoCase(parent, components.back(), found);
    if (lookup != NameLookup::NoFolder) return joinHost(parent, lookup == NameLookup::Found ? found : components.back());
  }
  // Look the levels up one by one; the first that is missing in every case ends the lookup.
  std::string current = root;
  std::size_t i = 0;
  for (; i < components.size(); ++i) {
    std::string candidate = joinHost(current, components[i]);
    if (::lstat(candidate.c_str(), &status) == 0) {
      current = candidate;
      continue;
    }
    std::string found;
    if (errno != ENOENT || findNameNoCase(current, components[i], found) != NameLookup::Found) break;
    current = joinHost(current, found);
  }
  for (; i < components.size(); ++i) current = joinHost(current, components[i]);
  return current;
}

// The levels of the standard folders below the drive, as a tree.
struct Level {
  std::string name;
  std::vector<Level> below;
};

Level standardLevels(const std::string& login) {
  Level top;
  for (const SpecialFolder& folder : specialFolders) {
    std::vector<std::string> components;
    splitInto(specialFolderText(folder, login).substr(3), '\\', components);
    Level* level = &top;
    for (const std::string& component : components) {
      auto next = std::find_if(level->below.begin(), level->below.end(),
                               [&](const Level& below) { return below.name == component; });
      if (next == level->below.end()) next = level->below.insert(level->below.end(), Level{component, {}});
      level = &*next;
    }
  }
  return top;
}

// An open folder, closed at the end of its scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What tells a folder from itself at another time: another folder in its place, a change of its
// entries, of its mode or of its ACL. The times are kept with their nanoseconds; the mode, owner, link
// count and size catch what a coarse clock puts at the same time.
struct FolderStatus {
  dev_t device;
  ino_t inode;
  mode_t mode;
  uid_t owner;
  gid_t group;
  nlink_t links;
  off_t size;
  struct timespec modified;
  struct timespec changed;

  explicit FolderStatus(const struct stat& status)
      : device(status.st_dev),
        inode(status.st_ino),
        mode(status.st_mode),
        owner(status.st_uid),
        group(status.st_gid),
        links(status.st_nlink),
        size(status.st_size),
        modified(status.st_mtim),
        changed(status.st_ctim) {}

  bool sameAs(const struct stat& status) const {
    return device == status.st_dev && inode == status.st_ino && mode == status.st_mode && owner == status.st_uid &&
           group == status.st_gid && links == status.st_nlink && size == status.st_size &&
           modified.tv_sec == status.st_mtim.tv_sec && modified.tv_nsec == status.st_mtim.tv_nsec &&
           changed.tv_sec == status.st_ctim.tv_sec && changed.tv_nsec == status.st_ctim.tv_nsec;
  }
};

// A folder where a layout stopped short (a level in it could not be found, made or entered), with its
// status from before the layout went into it; an empty path stands for the drive's folder.
struct StoppedFolder {
  std::string path;
  FolderStatus status;
};

// Makes the levels below `level` that are missing in the open folder `folder` (at `path`, with the
// status `status` from before it was opened; the drive's folder when `drive` is set), and theirs below
// them. Each level is found as it is in any case, else made, and entered without following a link: a
// link or a file where a level belongs is left as it is, with nothing made through it or in its place.
// A folder in which a level could not be found, made or entered is added to `stopped`.
void layOutBelow(int folder, const std::string& path, bool drive, const struct stat& status, const Level& level,
                 std::vector<StoppedFolder>& stopped) {
  bool done = true;
  for (const Level& below : level.below) {
    std::string name = below.name;
    struct stat levelStatus {};
    if (::fstatat(folder, name.c_str(), &levelStatus, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        done = false;
        continue;
      }
      std::string found;
      if (findNameNoCase(path, name, found) == NameLookup::Found &&
          ::fstatat(folder, found.c_str(), &levelStatus, AT_SYMLINK_NOFOLLOW) == 0) {
        name = found;
      } else if ((::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST) ||
                 ::fstatat(folder, name.c_str(), &levelStatus, AT_SYMLINK_NOFOLLOW) != 0) {
        done = false;
        continue;
      }
    }
    // A link, or a file, where the level belongs stays as it is: making it again cannot help.
    if (!S_ISDIR(levelStatus.st_mode)) continue;
    Descriptor next(::openat(folder, name.c_str(), folderFlags));
    if (next.get() < 0) {
      done = false;
      continue;
    }
    layOutBelow(next.get(), joinHost(path, name), false, levelStatus, below, stopped);
  }
  if (!done) stopped.push_back(StoppedFolder{drive ? std::string() : path, FolderStatus(status)});
}

// Makes the standard folders of a login that are missing on the drive (whose folder had the status
// `status`); a level that is there, in any case, is taken as it is, and a link below the drive's
// folder is not followed. A folder that cannot be made is left out: the folders where the layout
// stopped short are returned, none when it is complete. The last error stays as it was.
std::vector<StoppedFolder> layOutDriveC(const std::string& root, const struct stat& status, const std::string& login) {
  std::uint32_t lastError = getLastError();
  std::vector<StoppedFolder> stopped;
  // The drive's folder itself may be a link: that one is the user's choice.
  Descriptor drive(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (drive.get() >= 0) {
    layOutBelow(drive.get(), root, true, status, standardLevels(login), stopped);
  } else {
    stopped.push_back(StoppedFolder{std::string(), FolderStatus(status)});
  }
  setLastError(lastError);
  return stopped;
}

// Whether each folder where a layout stopped short is as it was then (one status each; that of the
// drive's folder is `status`). A folder removed, or another in its place, has changed.
bool unchanged(const std::vector<StoppedFolder>& stopped, const struct stat& status) {
  for (const StoppedFolder& folder : stopped) {
    struct stat now {};
    if (folder.path.empty()) {
      if (!folder.status.sameAs(status)) return false;
    } else if (::lstat(folder.path.c_str(), &now) != 0 || !folder.status.sameAs(now)) {
      return false;
    }
  }
  return true;
}

// The drive folders laid out in this process, known by path, device, inode and login: a drive used
// under another login is laid out again, and so is a folder made anew in place of one removed, by
// another process (with another inode) or by this one (whose new folder may take the old inode). A
// layout that could not make every folder keeps the folders where it stopped short, and is tried again
// at a later use once one of them has changed (made writable, removed, or replaced by another).
class LaidOutDrives {
 public:
  void ensure(const struct stat& status, const std::string& root, bool made) {
    std::string login = loginName();
    auto drive = std::make_tuple(root, status.st_dev, status.st_ino, login);
    // Lookups wait for the layout that another thread makes.
    std::lock_guard<std::mutex> lock(mutex_);
    auto known = laidOut_.find(drive);
    if (!made && known != laidOut_.end() && unchanged(known->second, status)) return;
    std::vector<StoppedFolder> stopped = layOutDriveC(root, status, login);
    if (known != laidOut_.end()) {
      known->second = std::move(stopped);
    } else {
      laidOut_.emplace(std::move(drive), std::move(stopped));
    }
  }

 private:
  std::mutex mutex_;
  // Each drive's folders where its layout stopped short; none when it is complete.
  std::map<std::tuple<std::string, dev_t, ino_t, std::string>, std::vector<StoppedFolder>> laidOut_;
};

LaidOutDrives& laidOutDrives() {
  // Never destroyed: lookups may come from the destructors of other static objects.
  static LaidOutDrives* drives = new LaidOutDrives;
  return *drives;
}

// Makes the folder of drive C when missing and lays out its missing standard folders when the drive
// is first used in this process.
bool ensureDriveC(const std::string& root) {
  struct stat status {};
  bool made = false;
  if (::stat(root.c_str(), &status) != 0) {
    if (!makeDirectories(root)) return false;
    made = true;
    if (::stat(root.c_str(), &status) != 0) {
      setLastErrorFromErrno(errno, root);
      return false;
    }
  }
  if (!S_ISDIR(status.st_mode)) {
    setLastError(error::PathNotFound);
    return false;
  }
  laidOutDrives().ensure(status, root, made);
  return true;
}

}  // namespace

std::string driveCRoot() {
  std::string root = environment("ZOR_DRIVE_C");
  if (root.empty()) {
    std::string prefix = environment("WINEPREFIX");
    if (!prefix.empty()) {
      root = prefix + "/drive_c";
    } else {
      std::string home = environment("HOME");
      if (!home.empty()) root = home + "/.wine/drive_c";
    }
  }
  return root.empty() ? root : absoluteHostPath(root);
}

std::string loginName() {
  std::string user = environment("USER");
  if (user.empty() || user == "." || user == ".." || user.find('/') != std::string::npos ||
      !isWindowsName(user)) {
    return "user";
  }
  return user;
}

bool getFullPathName(const std::string& path, std::string& fullPath) {
  ParsedPath parsed;
  if (!parse(path, parsed)) return false;
  std::string text = parsed.drive == 0 ? std::string("\\\\") : std::string(1, parsed.drive) + ":\\";
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    if (i > 0) text += '\\';
    text += parsed.components[i];
  }
  if (parsed.trailingSeparator) text += '\\';
  fullPath = text;
  return true;
}

bool mapPath(const std::string& path, std::string& hostPath) {
  ParsedPath parsed;
  if (!parse(path, parsed)) return false;
  std::string root;
  if (parsed.drive == 0) {
    setLastError(error::BadNetPath);
    return false;
  } else if (parsed.drive == 'Z' || parsed.drive == 'z') {
    root = "/";
  } else if (parsed.drive == 'C' || parsed.drive == 'c') {
    root = driveCRoot();
    if (root.empty()) {
      setLastError(error::PathNotFound);
      return false;
    }
    if (!ensureDriveC(root)) return false;
  } else {
    setLastError(error::PathNotFound);
    return false;
  }
  hostPath = hostPathBelow(root, parsed.components);
  return true;
}

std::string toWindowsPath(const std::string& hostPath) {
  std::string path = absoluteHostPath(hostPath);
  std::string text = "Z:";
  if (path == "/") return "Z:\\";
  for (char c : path) text += c == '/' ? '\\' : c;
  return text;
}

std::string getTempPath() {
  std::string directory = environment("TMPDIR");
  if (directory.empty() || directory[0] != '/') directory = "/tmp";
  std::string text = toWindowsPath(directory);
  if (text.back() != '\\') text += '\\';
  return text;
}

bool getVolumeInformation(const std::string& root, std::string& fileSystemName) {
  std::string text = root;
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
    setLastError(error::BadNetPath);
    return false;
  }
  if (text.size() != 3 || text[1] != ':' || text[2] != '\\') {
    setLastError(error::InvalidName);
    return false;
  }
  std::string hostPath;
  if (!mapPath(text, hostPath)) return false;
  fileSystemName = "NTFS";
  return true;
}

bool isDriveRoot(const std::string& hostPath) {
  std::string path = withoutTrailingSlashes(hostPath);
  return path == "/" || path == driveCRoot();
}

bool getSpecialFolderPath(std::int32_t csidl, std::string& path, bool create) {
  for (const SpecialFolder& folder : specialFolders) {
    if (folder.csidl != csidl) continue;
    std::string text = specialFolderText(folder, loginName());
    std::string hostPath;
    if (!mapPath(text, hostPath)) return false;
    if (!isDirectoryPath(hostPath)) {
      if (!create) {
        setLastError(error::FileNotFound);
        return false;
      }
      if (!makeDirectories(hostPath)) return false;
    }
    path = text;
    return true;
  }
  setLastError(error::InvalidParameter);
  return false;
}

}  // namespace host
