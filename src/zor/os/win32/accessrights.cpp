/*
 * Adds an access-allowed entry to the discretionary list of a file or directory. It reads the
 * current security descriptor, builds a fresh descriptor and list that keep the old entries in
 * their order, and writes that back. addAllowedEntry converts the name and turns memory exhaustion
 * into a printed failure. grantFullPermissionOnContentsToAllUsers builds the users group's SID and
 * raises when either step fails.
 */
#include "zor/os/win32/accessrights.h"

#include <cstdio>
#include <new>
#include <string>

#include "host/error.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"

namespace zor::os {

namespace {

const char* const kFile = "os/win32/accessrights";

// The users group: S-1-5-32-545.
constexpr std::array<std::uint8_t, 6> kNtAuthority{0, 0, 0, 0, 0, 5};
constexpr std::uint32_t kBuiltinDomain = 32;
constexpr std::uint32_t kUsersAlias = 545;

// Object inherit, container inherit, inherit only.
constexpr std::uint32_t kContentsOnly = 0x0B;
// Read, write, delete, change permissions, take ownership.
constexpr std::uint32_t kFullContentsAccess = 0xC00D0000;

// Prints the step's message with the last error as its integer argument and flushes so the line is
// out at once. It returns false so callers can write return fail(...).
bool fail(const char* format) {
  std::printf(format, static_cast<int>(host::getLastError()));
  std::fflush(stdout);
  return false;
}

bool addEntry(const std::string& fileName, const host::Sid& sid, std::uint32_t entryFlags, std::uint32_t accessMask,
              bool removeExisting) {
  using namespace host::security;
  std::uint32_t needed = 0;
  // This first call passes no buffer only to learn the size. The expected outcome is failure with
  // InsufficientBuffer and `needed` filled in.
  if (host::getFileSecurity(fileName, DaclSecurityInformation, nullptr, 0, needed)) return false;
  if (host::getLastError() != host::error::InsufficientBuffer) return fail("GetFileSecurity() failed. Error %d\n");

  host::SecurityDescriptor old;
  // The second call reads the descriptor into `old` with exactly the size just learned.
  if (!host::getFileSecurity(fileName, DaclSecurityInformation, &old, needed, needed)) {
    return fail("GetFileSecurity() failed. Error %d\n");
  }
  host::SecurityDescriptor descriptor;
  if (!host::initializeSecurityDescriptor(descriptor, DescriptorRevision)) {
    return fail("InitializeSecurityDescriptor() failed.Error %d\n");
  }
  bool present = false, defaulted = false;
  const host::Acl* oldAcl = nullptr;
  // oldAcl stays null when the file has no list. Both copy loops then add nothing, and the new
  // list holds only the new entry.
  if (!host::getSecurityDescriptorDacl(old, present, oldAcl, defaulted)) {
    return fail("GetSecurityDescriptorDacl() failed. Error %d\n");
  }
  // These values are the size used when there is no old list to measure.
  host::AclSizeInformation size{0, 8, 0};
  if (oldAcl != nullptr && !host::getAclInformation(*oldAcl, size, AclSizeInformationClass)) {
    return fail("GetAclInformation() failed. Error %d\n");
  }
  host::Acl acl;
  // Leaves room for the old list's bytes plus the new entry: the SID's length and 8 more bytes.
  if (!host::initializeAcl(acl, size.aclBytesInUse + host::getLengthSid(sid) + 8, AclRevision)) {
    return fail("InitializeAcl() failed. Error %d\n");
  }

  // Explicit entries, the new one, then the inherited ones.
  std::uint32_t index = 0;
  // The loop stops at the first inherited entry and leaves `index` there. The new entry thus lands
  // after the explicit ones, and the second loop resumes at the inherited ones.
  for (; oldAcl != nullptr && index < size.aceCount; ++index) {
    const host::Ace* ace = nullptr;
    if (!host::getAce(*oldAcl, index, ace)) return fail("GetAce() failed. Error %d\n");
    if ((ace->flags & InheritedAce) != 0) break;
    // With removeExisting, explicit entries for the same SID are dropped; inherited entries for it
    // are always kept.
    if (removeExisting && host::equalSid(ace->sid, sid)) continue;
    if (!host::addAce(acl, AclRevision, AppendAce, *ace)) return fail("AddAce() failed. Error %d\n");
  }
  if (!host::addAccessAllowedAceEx(acl, AclRevision, entryFlags, accessMask, sid)) {
    return fail("AddAccessAllowedAce() failed. Error %d\n");
  }
  for (; oldAcl != nullptr && index < size.aceCount; ++index) {
    const host::Ace* ace = nullptr;
    if (!host::getAce(*oldAcl, index, ace)) return fail("GetAce() failed. Error %d\n");
    if (!host::addAce(acl, AclRevision, AppendAce, *ace)) return fail("AddAce() failed. Error %d\n");
  }
  // Marks the new list as present and not defaulted.
  if (!host::setSecurityDescriptorDacl(descriptor, true, &acl, false)) {
    return fail("SetSecurityDescriptorDacl() failed. Error %d\n");
  }

  std::uint16_t control = 0;
  std::uint32_t revision = 0;
  if (!host::getSecurityDescriptorControl(old, control, revision)) {
    return fail("GetSecurityDescriptorControl() failed.Error %d\n");
  }
  std::uint16_t bits = 0;
  // Carries the old descriptor's inheritance state over to the new one. Auto-inherited wins when
  // both it and protected are set; when neither is set, no control bits are written.
  if ((control & SeDaclAutoInherited) != 0) {
    bits = SeDaclAutoInheritReq | SeDaclAutoInherited;
  } else if ((control & SeDaclProtected) != 0) {
    bits = SeDaclProtected;
  }
  if (bits != 0 && !host::setSecurityDescriptorControl(descriptor, bits, bits)) {
    return fail("SetSecurityDescriptorControl() failed.Error %d\n");
  }

  // Nothing is written before this point, so any earlier failure leaves the file's list as it was.
  if (!host::setFileSecurity(fileName, DaclSecurityInformation, descriptor)) {
    return fail("SetFileSecurity() failed. Error %d\n");
  }
  return true;
}

}  // namespace

void AccessRights::grantFullPermissionOnContentsToAllUsers(const WindowsPath& path) {
  host::Sid users;
  // A failure to build the SID and a failure to add the entry end in the same raise, with the
  // marked path as its argument.
  if (!host::allocateAndInitializeSid(kNtAuthority, {kBuiltinDomain, kUsersAlias}, users) ||
      !addAllowedEntry(path.getText(), users, kContentsOnly, kFullContentsAccess, false)) {
    raise(MSG_CouldNotSetExtendedRights, FNC_grantFullPermissionOnContentsToAllUsers, CLS_AccessRights, kFile, 111,
          makeArguments(detail::markedPath(path)), detail::systemText());
  }
}

bool AccessRights::addAllowedEntry(const WString& fileName, const host::Sid& sid, std::uint32_t entryFlags,
                                   std::uint32_t accessMask, bool removeExisting) {
  std::string hostName;
  // A name that cannot be turned into host text is reported with the GetFileSecurity message.
  if (!detail::toHostText(fileName, hostName)) return fail("GetFileSecurity() failed. Error %d\n");
  try {
    return addEntry(hostName, sid, entryFlags, accessMask, removeExisting);
  } catch (const std::bad_alloc&) {
    host::setLastError(host::error::NotEnoughMemory);
    return fail("HeapAlloc() failed. Error %d\n");
  }
}

}  // namespace zor::os
