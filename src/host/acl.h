// File security with Windows semantics over POSIX access-control lists (libacl).
//
// Security identifiers, access-control entries and lists and security descriptors are values
// here; the calls keep the names, checks and last errors of their Windows counterparts. Only the
// discretionary list of a file is read and written.
//
// How a discretionary list maps onto the host:
// - Identifiers: the built-in users group S-1-5-32-545 is the host group "users"; Everyone
//   S-1-1-0 is "other"; a host user is S-1-22-1-<uid> and a host group S-1-22-2-<gid>; in
//   inheritable entries CREATOR OWNER S-1-3-0 and CREATOR GROUP S-1-3-1 stand for the owner and
//   the owning group of what is created. The owner and the owning group of the file are its
//   "user::" and "group::" entries; no other identifier can be written (error 1332).
// - Rights: read (generic read, generic all or read data) gives r, write (generic write, generic
//   all, write or append data) w, execute (generic execute, generic all or execute) x. Delete,
//   change permissions and take ownership have no POSIX form and are dropped: deleting follows
//   the write right on the containing directory, and only the owner may change a list or the
//   owner. Read back, r, w and x become generic read, write and execute.
// - Inheritance: an entry that applies to the object goes to the access list; an entry that
//   containers or objects inherit goes to the default list of a directory (ignored on a file).
//   POSIX cannot tell files from directories there, nor stop propagation, so object-only,
//   container-only and no-propagate entries reach both and every level below. An entry that
//   containers inherit and that grants read also gets x there, so that directories created below
//   can be entered (Windows does not check traversal); files are created without x and stay
//   read/write.
// - Owner, owning group and other always have an entry on the host: one that the list does not
//   name keeps the rights the file has, so a list without entries for the object itself leaves the
//   file usable as it was. The mask is computed. Entries of one identifier are joined.
// - Only access-allowed entries exist on the host; writing any other kind fails (error 50).
// - A symbolic link has no security of its own on the host, and its target's is never read or
//   written through it: a link at the last level of the path fails (error 1921), also one put in
//   the file's place while its list is written.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace host {

namespace security {
inline constexpr std::uint32_t DaclSecurityInformation = 4;
inline constexpr std::uint32_t DescriptorRevision = 1;
inline constexpr std::uint32_t AclRevision = 2;
inline constexpr std::uint32_t AclRevisionDs = 4;
inline constexpr std::uint32_t AclSizeInformationClass = 2;

inline constexpr std::uint8_t AccessAllowedAceType = 0;
inline constexpr std::uint8_t AccessDeniedAceType = 1;

inline constexpr std::uint8_t ObjectInheritAce = 0x01;
inline constexpr std::uint8_t ContainerInheritAce = 0x02;
inline constexpr std::uint8_t NoPropagateInheritAce = 0x04;
inline constexpr std::uint8_t InheritOnlyAce = 0x08;
inline constexpr std::uint8_t InheritedAce = 0x10;

inline constexpr std::uint16_t SeDaclPresent = 0x0004;
inline constexpr std::uint16_t SeDaclDefaulted = 0x0008;
inline constexpr std::uint16_t SeDaclAutoInheritReq = 0x0100;
inline constexpr std::uint16_t SeDaclAutoInherited = 0x0400;
inline constexpr std::uint16_t SeDaclProtected = 0x1000;
inline constexpr std::uint16_t SeSelfRelative = 0x8000;

inline constexpr std::uint32_t FileReadData = 0x00000001;
inline constexpr std::uint32_t FileWriteData = 0x00000002;
inline constexpr std::uint32_t FileAppendData = 0x00000004;
inline constexpr std::uint32_t FileExecute = 0x00000020;
inline constexpr std::uint32_t Delete = 0x00010000;
inline constexpr std::uint32_t WriteDac = 0x00040000;
inline constexpr std::uint32_t WriteOwner = 0x00080000;
inline constexpr std::uint32_t GenericAll = 0x10000000;
inline constexpr std::uint32_t GenericExecute = 0x20000000;
inline constexpr std::uint32_t GenericWrite = 0x40000000;
inline constexpr std::uint32_t GenericRead = 0x80000000;

// AddAce: the index that appends.
inline constexpr std::uint32_t AppendAce = 0xFFFFFFFFu;
}  // namespace security

struct Sid {
  std::uint8_t revision = 1;
  std::array<std::uint8_t, 6> authority{};
  std::vector<std::uint32_t> subAuthorities;
  bool operator==(const Sid& other) const = default;
};

// AllocateAndInitializeSid: false (error 87) for more than eight sub-authorities.
bool allocateAndInitializeSid(const std::array<std::uint8_t, 6>& authority,
                              std::initializer_list<std::uint32_t> subAuthorities, Sid& sid);
// GetLengthSid: 8 bytes and 4 per sub-authority.
std::uint32_t getLengthSid(const Sid& sid);
bool equalSid(const Sid& a, const Sid& b);
// The "S-1-5-32-545" form.
std::string sidToText(const Sid& sid);

struct Ace {
  std::uint8_t type = security::AccessAllowedAceType;
  std::uint8_t flags = 0;
  std::uint32_t mask = 0;
  Sid sid;
  // The entry's size in a list: header and mask (8 bytes) and the identifier.
  std::uint32_t size() const { return 8 + getLengthSid(sid); }
};

struct Acl {
  std::uint8_t revision = 0;  // 0 until initialised
  std::uint32_t size = 0;     // bytes the list may use, its 8-byte header included
  std::vector<Ace> entries;
};

struct AclSizeInformation {
  std::uint32_t aceCount = 0;
  std::uint32_t aclBytesInUse = 0;
  std::uint32_t aclBytesFree = 0;
};

// InitializeAcl: an empty list of `size` bytes; false (87) for a size below 8 or above 65532, or a
// revision other than 2 and 4.
bool initializeAcl(Acl& acl, std::uint32_t size, std::uint32_t revision);
// GetAclInformation with the size class (2); other classes fail (87).
bool getAclInformation(const Acl& acl, AclSizeInformation& information, std::uint32_t informationClass);
// GetAce: false (87) for an index past the end.
bool getAce(const Acl& acl, std::uint32_t index, const Ace*& ace);
// AddAce of one entry at `startIndex` (AppendAce or past the end appends); false (1344) when the
// entry does not fit into the list's size, (87) for a bad revision or an uninitialised list.
bool addAce(Acl& acl, std::uint32_t revision, std::uint32_t startIndex, const Ace& ace);
// AddAccessAllowedAceEx: appends an allowed entry.
bool addAccessAllowedAceEx(Acl& acl, std::uint32_t revision, std::uint32_t flags, std::uint32_t mask, const Sid& sid);

struct SecurityDescriptor {
  std::uint8_t revision = 0;  // 0 until initialised
  std::uint16_t control = 0;
  std::optional<Acl> dacl;  // with SeDaclPresent set and no list: a null list
};

// InitializeSecurityDescriptor: an absolute descriptor without a list; false (1338) for a revision
// other than 1.
bool initializeSecurityDescriptor(SecurityDescriptor& descriptor, std::uint32_t revision);
// GetSecurityDescriptorDacl: `dacl` null when no list is present or the list is null.
bool getSecurityDescriptorDacl(const SecurityDescriptor& descriptor, bool& present, const Acl*& dacl, bool& defaulted);
// SetSecurityDescriptorDacl: stores a copy of the list (none for null).
bool setSecurityDescriptorDacl(SecurityDescriptor& descriptor, bool present, const Acl* dacl, bool defaulted);
bool getSecurityDescriptorControl(const SecurityDescriptor& descriptor, std::uint16_t& control,
                                  std::uint32_t& revision);
// SetSecurityDescriptorControl: only the inheritance bits (0x0100 to 0x2000) may be changed (87).
bool setSecurityDescriptorControl(SecurityDescriptor& descriptor, std::uint16_t bitsOfInterest,
                                  std::uint16_t bitsToSet);

// GetFileSecurity of the discretionary list (information 4; other parts are not filled): the
// length needed is the self-relative size, a 20-byte header and the list. Without a descriptor
// or with a shorter length: false with error 122 and `lengthNeeded` set. The host lists read as
// described above: the access list as entries for the object, the default list of a directory
// as inherit-only entries for objects and containers.
bool getFileSecurity(const std::string& path, std::uint32_t information, SecurityDescriptor* descriptor,
                     std::uint32_t length, std::uint32_t& lengthNeeded);
// SetFileSecurity of the discretionary list. A null or missing list fails (50): the host has no
// file without one. The file is left as it was when any part of the list cannot be written.
bool setFileSecurity(const std::string& path, std::uint32_t information, const SecurityDescriptor& descriptor);

}  // namespace host
