/*
 * Emulates the Windows security calls for SIDs, ACLs and security descriptors on top of POSIX
 * access lists. SIDs, ACLs and descriptors are plain in-memory values that the descriptor
 * functions check and edit. getFileSecurity opens the file through SecuredFile and reads its
 * access list and, for a directory, its default list. It turns each entry into an allow entry
 * whose SID names the owner, owning group, other, a named user or group, or the creator SIDs for
 * inheritable entries. setFileSecurity goes the other way: collect folds the allow entries into a
 * PosixList, build turns that into a POSIX list, and the default list is written before the access
 * list.
 */
#include "host/acl.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "host/drives.h"
#include "host/error.h"

namespace host {

using namespace security;

namespace {

constexpr std::array<std::uint8_t, 6> kWorldAuthority{0, 0, 0, 0, 0, 1};
constexpr std::array<std::uint8_t, 6> kCreatorAuthority{0, 0, 0, 0, 0, 3};
constexpr std::array<std::uint8_t, 6> kNtAuthority{0, 0, 0, 0, 0, 5};
constexpr std::array<std::uint8_t, 6> kUnixAuthority{0, 0, 0, 0, 0, 22};

constexpr unsigned kRead = 4;
constexpr unsigned kWrite = 2;
constexpr unsigned kExecute = 1;

// The Sid's revision is left at its default; slotOf later accepts Unix SIDs only with revision 1.
Sid makeSid(const std::array<std::uint8_t, 6>& authority, std::initializer_list<std::uint32_t> subAuthorities) {
  Sid sid;
  sid.authority = authority;
  sid.subAuthorities = subAuthorities;
  return sid;
}

const Sid& usersSid() {
  static const Sid sid = makeSid(kNtAuthority, {32, 545});
  return sid;
}
const Sid& everyoneSid() {
  static const Sid sid = makeSid(kWorldAuthority, {0});
  return sid;
}
const Sid& creatorOwnerSid() {
  static const Sid sid = makeSid(kCreatorAuthority, {0});
  return sid;
}
const Sid& creatorGroupSid() {
  static const Sid sid = makeSid(kCreatorAuthority, {1});
  return sid;
}

// The gid of the host group "users".
bool usersGroupId(gid_t& gid) {
  struct group entry {};
  struct group* found = nullptr;
  std::vector<char> buffer(4096);
  int result;
  while ((result = ::getgrnam_r("users", &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (result != 0 || found == nullptr) return false;
  gid = found->gr_gid;
  return true;
}

// One entry of a POSIX list.
struct Entry {
  acl_tag_t tag = ACL_UNDEFINED_TAG;
  unsigned id = 0;  // uid or gid of a named entry
  unsigned perms = 0;
};

// Owner, owning group and other, then named users and groups by id; the mask is computed.
struct PosixList {
  unsigned owner = 0, group = 0, other = 0;
  // Keyed by uid or gid; a repeated id ORs its rights into the one slot.
  std::map<unsigned, unsigned> users, groups;
};

// The entries of a list, each named entry and the owning group with the rights the mask lets
// through. False with errno set when the list cannot be read.
bool readEntries(const std::string& hostPath, acl_type_t type, std::vector<Entry>& entries) {
  // For a directory without a default list this can return an empty list, which leaves `entries`
  // empty but still succeeds.
  acl_t acl = ::acl_get_file(hostPath.c_str(), type);
  if (acl == nullptr) return false;
  // A minimal list has no mask entry, so every right passes unless a mask is found.
  unsigned mask = kRead | kWrite | kExecute;
  acl_entry_t entry;
  for (int id = ACL_FIRST_ENTRY; ::acl_get_entry(acl, id, &entry) == 1; id = ACL_NEXT_ENTRY) {
    Entry e;
    acl_permset_t permset;
    // An entry whose tag or rights cannot be read is skipped rather than failing the whole read.
    if (::acl_get_tag_type(entry, &e.tag) != 0 || ::acl_get_permset(entry, &permset) != 0) continue;
    e.perms = (::acl_get_perm(permset, ACL_READ) == 1 ? kRead : 0) |
              (::acl_get_perm(permset, ACL_WRITE) == 1 ? kWrite : 0) |
              (::acl_get_perm(permset, ACL_EXECUTE) == 1 ? kExecute : 0);
    if (e.tag == ACL_MASK) {
      mask = e.perms;
      continue;
    }
    if (e.tag == ACL_USER || e.tag == ACL_GROUP) {
      void* qualifier = ::acl_get_qualifier(entry);
      if (qualifier == nullptr) continue;
      e.id = e.tag == ACL_USER ? *static_cast<uid_t*>(qualifier) : *static_cast<gid_t*>(qualifier);
      ::acl_free(qualifier);
    }
    entries.push_back(e);
  }
  ::acl_free(acl);
  // The mask is applied only after the loop because it may come after the entries it limits.
  // Example: a named user with rwx (7) under a mask of r-x (5) is reported as 5.
  for (Entry& e : entries) {
    if (e.tag == ACL_USER || e.tag == ACL_GROUP || e.tag == ACL_GROUP_OBJ) e.perms &= mask;
  }
  return true;
}

PosixList toList(const std::vector<Entry>& entries) {
  PosixList list;
  for (const Entry& e : entries) {
    switch (e.tag) {
      case ACL_USER_OBJ:
        list.owner = e.perms;
        break;
      case ACL_GROUP_OBJ:
        list.group = e.perms;
        break;
      case ACL_OTHER:
        list.other = e.perms;
        break;
      case ACL_USER:
        // OR instead of assignment, so duplicate ids merge their rights.
        list.users[e.id] |= e.perms;
        break;
      case ACL_GROUP:
        list.groups[e.id] |= e.perms;
        break;
      default:
        break;
    }
  }
  return list;
}

std::uint32_t rightsOf(unsigned perms) {
  return ((perms & kRead) ? GenericRead : 0) | ((perms & kWrite) ? GenericWrite : 0) |
         ((perms & kExecute) ? GenericExecute : 0);
}

unsigned permsOf(std::uint32_t mask) {
  unsigned perms = 0;
  // GenericAll sets all three bits. FileAppendData alone still counts as write, so writing it back
  // can widen append-only access to full write.
  if (mask & (GenericRead | GenericAll | FileReadData)) perms |= kRead;
  if (mask & (GenericWrite | GenericAll | FileWriteData | FileAppendData)) perms |= kWrite;
  if (mask & (GenericExecute | GenericAll | FileExecute)) perms |= kExecute;
  return perms;
}

void appendEntries(const std::vector<Entry>& entries, bool inheritable, uid_t owner, gid_t owningGroup,
                   const std::optional<gid_t>& usersGid, Acl& acl) {
  // Entries from the default list only reach new children, so they are marked inherit-only and do
  // not apply to the directory itself.
  std::uint8_t flags = inheritable ? (ObjectInheritAce | ContainerInheritAce | InheritOnlyAce) : 0;
  for (const Entry& e : entries) {
    Ace ace;
    ace.flags = flags;
    ace.mask = rightsOf(e.perms);
    switch (e.tag) {
      case ACL_USER_OBJ:
        // In an inheritable list the owner and group become the creator SIDs, because the eventual
        // owner of a child is unknown. In the access list they become Unix SIDs {1, uid} and {2,
        // gid}.
        ace.sid = inheritable ? creatorOwnerSid() : makeSid(kUnixAuthority, {1, owner});
        break;
      case ACL_GROUP_OBJ:
        ace.sid = inheritable ? creatorGroupSid() : makeSid(kUnixAuthority, {2, owningGroup});
        break;
      case ACL_OTHER:
        ace.sid = everyoneSid();
        break;
      case ACL_USER:
        ace.sid = makeSid(kUnixAuthority, {1, e.id});
        break;
      case ACL_GROUP:
        // The group whose gid matches the host group "users" is reported with the well-known users
        // SID; slotOf maps it back the same way.
        ace.sid = (usersGid && *usersGid == e.id) ? usersSid() : makeSid(kUnixAuthority, {2, e.id});
        break;
      default:
        // ACL_MASK never reaches here, since readEntries drops it, and any other tag is left out
        // of the result.
        continue;
    }
    acl.entries.push_back(std::move(ace));
  }
}

std::uint32_t bytesInUse(const Acl& acl) {
  // 8 bytes for the list header, plus each entry's own size.
  std::uint32_t bytes = 8;
  for (const Ace& ace : acl.entries) bytes += ace.size();
  return bytes;
}

// Where an entry goes on the host.
enum class Slot { None, Owner, Group, Other, User, NamedGroup, Unmapped };

// Inverse of appendEntries; `id` is set only for User, NamedGroup and the Unix-SID Owner/Group
// cases. A Unix SID whose first sub-authority is neither 1 nor 2 is Unmapped. In the access list
// the creator SIDs give None, and the entry is then ignored.
Slot slotOf(const Sid& sid, bool inheritable, uid_t owner, gid_t owningGroup, const std::optional<gid_t>& usersGid,
            unsigned& id) {
  if (sid == everyoneSid()) return Slot::Other;
  if (sid == creatorOwnerSid()) return inheritable ? Slot::Owner : Slot::None;
  if (sid == creatorGroupSid()) return inheritable ? Slot::Group : Slot::None;
  if (sid == usersSid()) {
    if (!usersGid) return Slot::Unmapped;
    id = *usersGid;
    return Slot::NamedGroup;
  }
  if (sid.revision == 1 && sid.authority == kUnixAuthority && sid.subAuthorities.size() == 2) {
    id = sid.subAuthorities[1];
    // A Unix user SID naming the file's own owner fills the owner slot instead of becoming a named
    // user, but only in the access list.
    if (sid.subAuthorities[0] == 1) return (!inheritable && id == owner) ? Slot::Owner : Slot::User;
    if (sid.subAuthorities[0] == 2) return (!inheritable && id == owningGroup) ? Slot::Group : Slot::NamedGroup;
  }
  return Slot::Unmapped;
}

// Joins the entries of the list that apply to the access or the default list into `list`;
// required entries that the list names replace the ones `list` starts with.
bool collect(const Acl& dacl, bool defaultList, bool directory, uid_t owner, gid_t owningGroup,
             const std::optional<gid_t>& usersGid, PosixList& list, bool& any) {
  bool namedOwner = false, namedGroup = false, namedOther = false;
  any = false;
  for (const Ace& ace : dacl.entries) {
    if (ace.type != AccessAllowedAceType) {
      setLastError(error::NotSupported);
      return false;
    }
    // Only a directory has a default list, so on a file no entry counts as inheriting.
    bool inherits = directory && (ace.flags & (ObjectInheritAce | ContainerInheritAce)) != 0;
    bool appliesHere = (ace.flags & InheritOnlyAce) == 0;
    if (defaultList ? !inherits : !appliesHere) continue;
    unsigned id = 0;
    Slot slot = slotOf(ace.sid, defaultList, owner, owningGroup, usersGid, id);
    if (slot == Slot::Unmapped) {
      setLastError(error::NoneMapped);
      return false;
    }
    unsigned perms = permsOf(ace.mask);
    // A container-inheriting entry that grants read also grants execute in the default list.
    // Example: GenericRead alone gives r-x (5) there.
    if (defaultList && (ace.flags & ContainerInheritAce) != 0 && (perms & kRead) != 0) perms |= kExecute;
    any = true;
    switch (slot) {
      case Slot::Owner:
        // The first entry for a slot replaces the starting value from the file, and later ones OR
        // into it. Example: Everyone read, then Everyone write, gives other = rw (6).
        list.owner = namedOwner ? (list.owner | perms) : perms;
        namedOwner = true;
        break;
      case Slot::Group:
        list.group = namedGroup ? (list.group | perms) : perms;
        namedGroup = true;
        break;
      case Slot::Other:
        list.other = namedOther ? (list.other | perms) : perms;
        namedOther = true;
        break;
      case Slot::User:
        list.users[id] |= perms;
        break;
      case Slot::NamedGroup:
        list.groups[id] |= perms;
        break;
      default:
        break;
    }
  }
  return true;
}

bool addEntry(acl_t& acl, acl_tag_t tag, const unsigned* id, unsigned perms) {
  acl_entry_t entry;
  acl_permset_t permset;
  // acl_create_entry takes the list by address because it may reallocate it, which is why `acl` is
  // passed by reference.
  if (::acl_create_entry(&acl, &entry) != 0 || ::acl_set_tag_type(entry, tag) != 0) return false;
  if (id != nullptr) {
    if (tag == ACL_USER) {
      // The qualifier is copied into a variable of the exact uid_t or gid_t type, because
      // acl_set_qualifier reads through the pointer by that type.
      uid_t uid = *id;
      if (::acl_set_qualifier(entry, &uid) != 0) return false;
    } else {
      gid_t gid = *id;
      if (::acl_set_qualifier(entry, &gid) != 0) return false;
    }
  }
  if (::acl_get_permset(entry, &permset) != 0 || ::acl_clear_perms(permset) != 0) return false;
  if ((perms & kRead) && ::acl_add_perm(permset, ACL_READ) != 0) return false;
  if ((perms & kWrite) && ::acl_add_perm(permset, ACL_WRITE) != 0) return false;
  if ((perms & kExecute) && ::acl_add_perm(permset, ACL_EXECUTE) != 0) return false;
  return true;
}

// A POSIX list of `list`, null with errno set on failure; free it with acl_free.
acl_t build(const PosixList& list) {
  // The count is only a starting capacity: three required entries, a possible mask, and the named
  // ones.
  acl_t acl = ::acl_init(static_cast<int>(5 + list.users.size() + list.groups.size()));
  if (acl == nullptr) return nullptr;
  bool ok = addEntry(acl, ACL_USER_OBJ, nullptr, list.owner) && addEntry(acl, ACL_GROUP_OBJ, nullptr, list.group) &&
            addEntry(acl, ACL_OTHER, nullptr, list.other);
  for (const auto& [id, perms] : list.users) ok = ok && addEntry(acl, ACL_USER, &id, perms);
  for (const auto& [id, perms] : list.groups) ok = ok && addEntry(acl, ACL_GROUP, &id, perms);
  // A list with only owner, group and other needs no mask; named entries do, and the mask is
  // computed from them and the group entry.
  if (ok && (!list.users.empty() || !list.groups.empty())) ok = ::acl_calc_mask(&acl) == 0;
  if (ok && ::acl_valid(acl) != 0) {
    errno = EINVAL;
    ok = false;
  }
  if (!ok) {
    // acl_free may overwrite errno, so the cause of the failure is saved and restored for
    // failFromErrno.
    int saved = errno;
    ::acl_free(acl);
    errno = saved;
    return nullptr;
  }
  return acl;
}

bool failFromErrno(const std::string& hostPath) {
  setLastErrorFromErrno(errno, hostPath);
  return false;
}

// A file opened for its security without following a symbolic link at its last level: a link has
// no security of its own on the host, and its target's is never read or written through it. The
// lists are read and written through a path that names exactly the opened file (/proc/self/fd), so
// that a link put in the file's place after the opening is not followed either.
class SecuredFile {
 public:
  SecuredFile() = default;
  SecuredFile(const SecuredFile&) = delete;
  SecuredFile& operator=(const SecuredFile&) = delete;
  ~SecuredFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  // False with the last error set: 1921 (the name cannot be resolved) for a link.
  bool open(const std::string& hostPath) {
    // O_PATH opens without read access, so this works on files the caller cannot read. O_NOFOLLOW
    // leaves a final symbolic link as the link itself, which the S_ISLNK check then refuses.
    fd_ = ::open(hostPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0 || ::fstat(fd_, &status_) != 0) return failFromErrno(hostPath);
    if (S_ISLNK(status_.st_mode)) {
      errno = ELOOP;
      return failFromErrno(hostPath);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    struct stat named {};
    // The /proc path is used only if it leads to the same device and inode as the opened
    // descriptor.
    if (::stat(path_.c_str(), &named) == 0 && sameFile(named)) return true;
    // Without /proc: the path itself, while it names the opened file and no link.
    if (::lstat(hostPath.c_str(), &named) != 0 || !sameFile(named)) {
      errno = ELOOP;
      return failFromErrno(hostPath);
    }
    path_ = hostPath;
    return true;
  }

  const std::string& path() const { return path_; }
  const struct stat& status() const { return status_; }

 private:
  // Identity is the pair of device and inode, not the path.
  bool sameFile(const struct stat& other) const {
    return other.st_dev == status_.st_dev && other.st_ino == status_.st_ino;
  }

  int fd_ = -1;
  struct stat status_ {};
  std::string path_;
};

}  // namespace

bool allocateAndInitializeSid(const std::array<std::uint8_t, 6>& authority,
                              std::initializer_list<std::uint32_t> subAuthorities, Sid& sid) {
  // At most 8 sub-authorities are accepted; more gives InvalidParameter.
  if (subAuthorities.size() > 8) {
    setLastError(error::InvalidParameter);
    return false;
  }
  sid = makeSid(authority, subAuthorities);
  return true;
}

// Example: a SID with two sub-authorities is 8 + 4·2 = 16 bytes.
std::uint32_t getLengthSid(const Sid& sid) { return 8 + 4 * static_cast<std::uint32_t>(sid.subAuthorities.size()); }

bool equalSid(const Sid& a, const Sid& b) { return a == b; }

std::string sidToText(const Sid& sid) {
  std::uint64_t authority = 0;
  // The six authority bytes are read most significant first, so kUnixAuthority gives 22 and a SID
  // made from it with {1, 1000} prints as "S-<revision>-22-1-1000".
  for (std::uint8_t byte : sid.authority) authority = (authority << 8) | byte;
  std::string text = "S-" + std::to_string(sid.revision) + "-" + std::to_string(authority);
  for (std::uint32_t sub : sid.subAuthorities) text += "-" + std::to_string(sub);
  return text;
}

bool initializeAcl(Acl& acl, std::uint32_t size, std::uint32_t revision) {
  if (size < 8 || size > 65532 || (revision != AclRevision && revision != AclRevisionDs)) {
    setLastError(error::InvalidParameter);
    return false;
  }
  acl.revision = static_cast<std::uint8_t>(revision);
  acl.size = size;
  acl.entries.clear();
  return true;
}

bool getAclInformation(const Acl& acl, AclSizeInformation& information, std::uint32_t informationClass) {
  if (informationClass != AclSizeInformationClass || acl.revision == 0) {
    setLastError(error::InvalidParameter);
    return false;
  }
  information.aceCount = static_cast<std::uint32_t>(acl.entries.size());
  information.aclBytesInUse = bytesInUse(acl);
  // Clamped to 0 when the entries use more than the declared size, instead of wrapping around.
  information.aclBytesFree = acl.size > information.aclBytesInUse ? acl.size - information.aclBytesInUse : 0;
  return true;
}

bool getAce(const Acl& acl, std::uint32_t index, const Ace*& ace) {
  if (index >= acl.entries.size()) {
    setLastError(error::InvalidParameter);
    return false;
  }
  ace = &acl.entries[index];
  return true;
}

bool addAce(Acl& acl, std::uint32_t revision, std::uint32_t startIndex, const Ace& ace) {
  if (acl.revision == 0 || (revision != AclRevision && revision != AclRevisionDs)) {
    setLastError(error::InvalidParameter);
    return false;
  }
  // The declared size from initializeAcl bounds the list. getFileSecurity sets it to exactly the
  // bytes in use, so adding to such a list fails unless its size is raised first.
  if (bytesInUse(acl) + ace.size() > acl.size) {
    setLastError(error::AllottedSpaceExceeded);
    return false;
  }
  // An index past the end appends.
  std::size_t at = std::min<std::size_t>(startIndex, acl.entries.size());
  acl.entries.insert(acl.entries.begin() + static_cast<std::ptrdiff_t>(at), ace);
  return true;
}

bool addAccessAllowedAceEx(Acl& acl, std::uint32_t revision, std::uint32_t flags, std::uint32_t mask, const Sid& sid) {
  if (flags > 0xFF) {
    setLastError(error::InvalidParameter);
    return false;
  }
  Ace ace;
  ace.type = AccessAllowedAceType;
  ace.flags = static_cast<std::uint8_t>(flags);
  ace.mask = mask;
  ace.sid = sid;
  return addAce(acl, revision, AppendAce, ace);
}

bool initializeSecurityDescriptor(SecurityDescriptor& descriptor, std::uint32_t revision) {
  if (revision != DescriptorRevision) {
    setLastError(error::InvalidSecurityDescr);
    return false;
  }
  descriptor = SecurityDescriptor();
  descriptor.revision = static_cast<std::uint8_t>(revision);
  return true;
}

bool getSecurityDescriptorDacl(const SecurityDescriptor& descriptor, bool& present, const Acl*& dacl, bool& defaulted) {
  if (descriptor.revision != DescriptorRevision) {
    setLastError(error::InvalidSecurityDescr);
    return false;
  }
  present = (descriptor.control & SeDaclPresent) != 0;
  // A present flag without a stored list gives a null dacl with present still true.
  dacl = present && descriptor.dacl ? &*descriptor.dacl : nullptr;
  defaulted = present && (descriptor.control & SeDaclDefaulted) != 0;
  return true;
}

bool setSecurityDescriptorDacl(SecurityDescriptor& descriptor, bool present, const Acl* dacl, bool defaulted) {
  if (descriptor.revision != DescriptorRevision) {
    setLastError(error::InvalidSecurityDescr);
    return false;
  }
  // Both flags and any stored list are cleared first, so passing present = false removes the DACL
  // completely.
  descriptor.control &= static_cast<std::uint16_t>(~(SeDaclPresent | SeDaclDefaulted));
  descriptor.dacl.reset();
  if (present) {
    descriptor.control |= SeDaclPresent;
    if (defaulted) descriptor.control |= SeDaclDefaulted;
    if (dacl != nullptr) descriptor.dacl = *dacl;
  }
  return true;
}

bool getSecurityDescriptorControl(const SecurityDescriptor& descriptor, std::uint16_t& control,
                                  std::uint32_t& revision) {
  if (descriptor.revision != DescriptorRevision) {
    setLastError(error::InvalidSecurityDescr);
    return false;
  }
  control = descriptor.control;
  revision = descriptor.revision;
  return true;
}

bool setSecurityDescriptorControl(SecurityDescriptor& descriptor, std::uint16_t bitsOfInterest,
                                  std::uint16_t bitsToSet) {
  constexpr std::uint16_t kSettable = 0x3F00;
  if (descriptor.revision != DescriptorRevision || (bitsOfInterest & ~kSettable) != 0 ||
      (bitsToSet & ~kSettable) != 0) {
    // A bad revision takes precedence over bad bits when choosing the error.
    setLastError(descriptor.revision != DescriptorRevision ? error::InvalidSecurityDescr : error::InvalidParameter);
    return false;
  }
  // Only bits named in bitsOfInterest change. Example: interest with one settable bit and
  // bitsToSet 0 clears that bit and keeps the rest.
  descriptor.control =
      static_cast<std::uint16_t>((descriptor.control & ~bitsOfInterest) | (bitsToSet & bitsOfInterest));
  return true;
}

bool getFileSecurity(const std::string& path, std::uint32_t information, SecurityDescriptor* descriptor,
                     std::uint32_t length, std::uint32_t& lengthNeeded) {
  std::string hostPath;
  if (!mapPath(path, hostPath)) return false;
  SecuredFile file;
  if (!file.open(hostPath)) return false;
  const struct stat& status = file.status();

  SecurityDescriptor read;
  read.revision = DescriptorRevision;
  read.control = SeSelfRelative;
  if ((information & DaclSecurityInformation) != 0) {
    std::vector<Entry> access, inherited;
    if (!readEntries(file.path(), ACL_TYPE_ACCESS, access)) return failFromErrno(hostPath);
    // A file system without default lists (ENOTSUP) is not an error; the inherited part then stays
    // empty.
    if (S_ISDIR(status.st_mode) && !readEntries(file.path(), ACL_TYPE_DEFAULT, inherited) && errno != ENOTSUP) {
      return failFromErrno(hostPath);
    }
    gid_t gid = 0;
    std::optional<gid_t> usersGid;
    if (usersGroupId(gid)) usersGid = gid;
    Acl acl;
    acl.revision = static_cast<std::uint8_t>(AclRevision);
    appendEntries(access, false, status.st_uid, status.st_gid, usersGid, acl);
    appendEntries(inherited, true, status.st_uid, status.st_gid, usersGid, acl);
    // The list's size is exactly what its entries use, so it reports no free bytes.
    acl.size = bytesInUse(acl);
    read.control |= SeDaclPresent;
    read.dacl = std::move(acl);
  }
  // Without a requested DACL only the fixed 20 is needed. The check comes after the full read, so
  // a first call with no buffer still reports the length to pass next time.
  lengthNeeded = 20 + (read.dacl ? read.dacl->size : 0);
  if (descriptor == nullptr || length < lengthNeeded) {
    setLastError(error::InsufficientBuffer);
    return false;
  }
  *descriptor = std::move(read);
  return true;
}

bool setFileSecurity(const std::string& path, std::uint32_t information, const SecurityDescriptor& descriptor) {
  if (descriptor.revision != DescriptorRevision) {
    setLastError(error::InvalidSecurityDescr);
    return false;
  }
  std::string hostPath;
  if (!mapPath(path, hostPath)) return false;
  SecuredFile file;
  if (!file.open(hostPath)) return false;
  const struct stat& status = file.status();
  // Points into the SecuredFile's string and stays valid while `file` lives, which covers every
  // use below.
  const char* const secured = file.path().c_str();
  // Without DACL information in the request the file is opened but nothing is changed, and the
  // call succeeds.
  if ((information & DaclSecurityInformation) == 0) return true;
  if ((descriptor.control & SeDaclPresent) == 0 || !descriptor.dacl) {
    setLastError(error::NotSupported);
    return false;
  }
  bool directory = S_ISDIR(status.st_mode);
  gid_t gid = 0;
  std::optional<gid_t> usersGid;
  if (usersGroupId(gid)) usersGid = gid;

  std::vector<Entry> currentAccess, currentDefault;
  if (!readEntries(file.path(), ACL_TYPE_ACCESS, currentAccess)) return failFromErrno(hostPath);
  bool hadDefault = false;
  if (directory) {
    if (readEntries(file.path(), ACL_TYPE_DEFAULT, currentDefault)) {
      // An empty default list counts as none, so it is neither restored nor deleted later.
      hadDefault = !currentDefault.empty();
    } else if (errno != ENOTSUP) {
      return failFromErrno(hostPath);
    }
  }

  // The access list starts with the file's owner, group and other rights; the list replaces the
  // named entries.
  PosixList access = toList(currentAccess);
  access.users.clear();
  access.groups.clear();
  bool any = false;
  if (!collect(*descriptor.dacl, false, directory, status.st_uid, status.st_gid, usersGid, access, any)) return false;

  // With no earlier default list, the inherited owner, group and other rights start from the
  // access rights just collected.
  PosixList inherited = hadDefault ? toList(currentDefault) : access;
  inherited.users.clear();
  inherited.groups.clear();
  bool anyInherited = false;
  if (directory &&
      !collect(*descriptor.dacl, true, directory, status.st_uid, status.st_gid, usersGid, inherited, anyInherited)) {
    return false;
  }

  acl_t accessAcl = build(access);
  if (accessAcl == nullptr) return failFromErrno(hostPath);
  acl_t defaultAcl = nullptr;
  // A default list is written only when some entry inherits. Otherwise an existing one is deleted
  // below.
  if (anyInherited) {
    defaultAcl = build(inherited);
    if (defaultAcl == nullptr) {
      int saved = errno;
      ::acl_free(accessAcl);
      errno = saved;
      return failFromErrno(hostPath);
    }
  }

  // The default list first; when the access list then fails, the old default list is put back.
  acl_t oldDefault = hadDefault ? ::acl_get_file(secured, ACL_TYPE_DEFAULT) : nullptr;
  bool ok = true;
  if (defaultAcl != nullptr) {
    ok = ::acl_set_file(secured, ACL_TYPE_DEFAULT, defaultAcl) == 0;
  } else if (hadDefault) {
    ok = ::acl_delete_def_file(secured) == 0;
  }
  // errno from the default-list step is kept in case that step failed; the access-list step
  // overwrites it only on its own failure.
  int saved = errno;
  if (ok && ::acl_set_file(secured, ACL_TYPE_ACCESS, accessAcl) != 0) {
    saved = errno;
    ok = false;
    if (oldDefault != nullptr) {
      ::acl_set_file(secured, ACL_TYPE_DEFAULT, oldDefault);
    } else if (directory && defaultAcl != nullptr) {
      ::acl_delete_def_file(secured);
    }
  }
  ::acl_free(accessAcl);
  if (defaultAcl != nullptr) ::acl_free(defaultAcl);
  if (oldDefault != nullptr) ::acl_free(oldDefault);
  // Restore errno after the acl_free calls so the reported error is the one from the failing
  // write.
  if (!ok) {
    errno = saved;
    return failFromErrno(hostPath);
  }
  return true;
}

}  // namespace host
