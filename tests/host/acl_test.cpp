/*
 * Tests the host layer's file security calls on a temporary drive whose C: is a host directory,
 * checking what they write against the POSIX ACLs that libacl reads back. Helpers build
 * identifiers, lists and descriptors, recording any failed call as a test failure; aclText and
 * rights turn a host list into text and pick one entry's rights out of it. HostAclValues checks
 * the in-memory list and descriptor calls alone, while the HostAcl fixture creates directory d
 * with mode 0750 for tests on real files: reading, writing, inheritance, entries the host refuses,
 * and links.
 */
#include "host/acl.h"

#include <acl/libacl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/drives.h"
#include "host/error.h"
#include "host/files.h"
#include "support/tempdrive.h"

namespace host {
namespace {

using namespace security;

constexpr std::array<std::uint8_t, 6> kNt{0, 0, 0, 0, 0, 5};
constexpr std::array<std::uint8_t, 6> kWorld{0, 0, 0, 0, 0, 1};
constexpr std::array<std::uint8_t, 6> kCreator{0, 0, 0, 0, 0, 3};
constexpr std::array<std::uint8_t, 6> kUnix{0, 0, 0, 0, 0, 22};

// A failed allocation is recorded as a test failure, but the test goes on with the returned,
// possibly unset, identifier.
Sid sid(const std::array<std::uint8_t, 6>& authority, std::initializer_list<std::uint32_t> subs) {
  Sid result;
  EXPECT_TRUE(allocateAndInitializeSid(authority, subs, result));
  return result;
}

// A list as libacl writes it, one entry per line, "default:" in front of the default list.
std::string aclText(const std::string& hostPath) {
  std::string text;
  for (acl_type_t type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
    acl_t acl = ::acl_get_file(hostPath.c_str(), type);
    if (acl == nullptr) continue;
    // The default list gets the prefix "default:" on each entry, and entries are separated by
    // newlines; an empty list adds nothing, so a directory without a default list yields the
    // access list alone.
    char* t = ::acl_to_any_text(acl, type == ACL_TYPE_DEFAULT ? "default:" : nullptr, '\n', 0);
    if (t != nullptr && *t != '\0') text += std::string(t) + "\n";
    ::acl_free(t);
    ::acl_free(acl);
  }
  return text;
}

// The rights of the named or required entry `tag` ("user::", "group:users:", ...) in a libacl text.
std::string rights(const std::string& text, const std::string& tag) {
  std::string::size_type at = 0;
  while ((at = text.find(tag, at)) != std::string::npos) {
    // Only a match at the start of a text line counts, so "user::" skips the "default:user::"
    // line: in "user::rwx\ndefault:user::r-x" it gives "rwx", and "default:user::" gives "r-x". A
    // missing entry gives "none".
    if (at == 0 || text[at - 1] == '\n') return text.substr(at + tag.size(), 3);
    at += tag.size();
  }
  return "none";
}

SecurityDescriptor read(const std::string& path) {
  std::uint32_t needed = 0;
  // The first call, with no buffer, only reports the needed size and must fail with
  // InsufficientBuffer; the second fills the descriptor using that size.
  EXPECT_FALSE(getFileSecurity(path, DaclSecurityInformation, nullptr, 0, needed));
  EXPECT_EQ(getLastError(), error::InsufficientBuffer);
  SecurityDescriptor descriptor;
  EXPECT_TRUE(getFileSecurity(path, DaclSecurityInformation, &descriptor, needed, needed));
  return descriptor;
}

SecurityDescriptor withList(const Acl& acl) {
  SecurityDescriptor descriptor;
  EXPECT_TRUE(initializeSecurityDescriptor(descriptor, DescriptorRevision));
  EXPECT_TRUE(setSecurityDescriptorDacl(descriptor, true, &acl, false));
  return descriptor;
}

Acl listOf(std::initializer_list<Ace> entries) {
  Acl acl;
  EXPECT_TRUE(initializeAcl(acl, 1024, AclRevision));
  for (const Ace& ace : entries) EXPECT_TRUE(addAce(acl, AclRevision, AppendAce, ace));
  return acl;
}

Ace allow(std::uint8_t flags, std::uint32_t mask, const Sid& who) {
  Ace ace;
  ace.flags = flags;
  ace.mask = mask;
  ace.sid = who;
  return ace;
}

class HostAcl : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    std::string root;
    ASSERT_TRUE(mapPath("C:\\", root));
    c_ = drive_.driveC();
    ASSERT_EQ(::mkdir((c_ + "/d").c_str(), 0750), 0);
    // chmod sets the mode again because mkdir's mode is reduced by the process umask, and the
    // tests compare against exactly 0750.
    ASSERT_EQ(::chmod((c_ + "/d").c_str(), 0750), 0);
    struct group* users = ::getgrnam("users");
    // Entries for users_ are expected in the libacl text as the host group "users".
    ASSERT_NE(users, nullptr) << "the host needs a group \"users\"";
  }
  std::string c_;
  const Sid users_ = sid(kNt, {32, 545});
};

TEST(HostAclValues, ListsKeepTheirSizeAndOrder) {
  Sid users = sid(kNt, {32, 545});
  EXPECT_EQ(sidToText(users), "S-1-5-32-545");
  EXPECT_EQ(getLengthSid(users), 16u);
  Sid tooLong;
  // Nine sub-authorities are too many and fail with InvalidParameter.
  EXPECT_FALSE(allocateAndInitializeSid(kNt, {1, 2, 3, 4, 5, 6, 7, 8, 9}, tooLong));
  EXPECT_EQ(getLastError(), error::InvalidParameter);

  Acl acl;
  EXPECT_FALSE(initializeAcl(acl, 4, AclRevision));
  // Room for exactly two of these entries: after both adds, 56 bytes are in use and none are free,
  // so the third add below fails.
  ASSERT_TRUE(initializeAcl(acl, 8 + 24 + 24, AclRevision));
  ASSERT_TRUE(addAccessAllowedAceEx(acl, AclRevision, 0x0B, 0xC00D0000, users));
  // Position 0 inserts in front, so the GenericRead entry becomes entry 0 and the first one moves
  // to 1.
  ASSERT_TRUE(addAce(acl, AclRevision, 0, allow(0, GenericRead, users)));
  AclSizeInformation size;
  ASSERT_TRUE(getAclInformation(acl, size, AclSizeInformationClass));
  EXPECT_EQ(size.aceCount, 2u);
  EXPECT_EQ(size.aclBytesInUse, 56u);
  EXPECT_EQ(size.aclBytesFree, 0u);
  const Ace* first = nullptr;
  ASSERT_TRUE(getAce(acl, 0, first));
  EXPECT_EQ(first->mask, GenericRead);
  const Ace* none = nullptr;
  EXPECT_FALSE(getAce(acl, 2, none));
  EXPECT_EQ(getLastError(), error::InvalidParameter);
  // The list is full.
  EXPECT_FALSE(addAccessAllowedAceEx(acl, AclRevision, 0, GenericRead, users));
  EXPECT_EQ(getLastError(), error::AllottedSpaceExceeded);

  SecurityDescriptor descriptor;
  EXPECT_FALSE(initializeSecurityDescriptor(descriptor, 2));
  EXPECT_EQ(getLastError(), error::InvalidSecurityDescr);
  ASSERT_TRUE(initializeSecurityDescriptor(descriptor, DescriptorRevision));
  bool present = true, defaulted = true;
  const Acl* dacl = &acl;
  // A fresh descriptor has no list: present and the list pointer are both overwritten, to false
  // and null.
  ASSERT_TRUE(getSecurityDescriptorDacl(descriptor, present, dacl, defaulted));
  EXPECT_FALSE(present);
  EXPECT_EQ(dacl, nullptr);
  // SeDaclPresent cannot be set through the control bits; 0x0500 can, and reads back unchanged.
  EXPECT_FALSE(setSecurityDescriptorControl(descriptor, SeDaclPresent, SeDaclPresent));
  ASSERT_TRUE(setSecurityDescriptorControl(descriptor, 0x0500, 0x0500));
  std::uint16_t control = 0;
  std::uint32_t revision = 0;
  ASSERT_TRUE(getSecurityDescriptorControl(descriptor, control, revision));
  EXPECT_EQ(control, 0x0500);
}

TEST_F(HostAcl, ReadsTheModeAsEntriesForTheObject) {
  struct stat status {};
  ASSERT_EQ(::stat((c_ + "/d").c_str(), &status), 0);
  SecurityDescriptor descriptor = read("C:\\d");
  ASSERT_TRUE(descriptor.dacl.has_value());
  EXPECT_NE(descriptor.control & SeDaclPresent, 0);
  const std::vector<Ace>& entries = descriptor.dacl->entries;
  // Mode 0750 becomes three entries: the owner's rwx as read, write and execute, the group's r-x
  // as read and execute, and everyone's --- as an empty mask.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].sid, sid(kUnix, {1, status.st_uid}));
  EXPECT_EQ(entries[0].mask, GenericRead | GenericWrite | GenericExecute);
  EXPECT_EQ(entries[1].sid, sid(kUnix, {2, status.st_gid}));
  EXPECT_EQ(entries[1].mask, GenericRead | GenericExecute);
  EXPECT_EQ(entries[2].sid, sid(kWorld, {0}));
  EXPECT_EQ(entries[2].mask, 0u);
  for (const Ace& ace : entries) EXPECT_EQ(ace.flags, 0);
  EXPECT_EQ(descriptor.dacl->size, 8 + 24 + 24 + 20u);

  std::uint32_t needed = 0;
  SecurityDescriptor small;
  EXPECT_FALSE(getFileSecurity("C:\\d", DaclSecurityInformation, &small, 20, needed));
  // A 20-byte buffer is too small, and needed then reports 20 bytes more than the list alone.
  EXPECT_EQ(needed, 20 + descriptor.dacl->size);

  // A missing file gives FileNotFound; a missing folder on the way gives PathNotFound.
  EXPECT_FALSE(getFileSecurity("C:\\none", DaclSecurityInformation, nullptr, 0, needed));
  EXPECT_EQ(getLastError(), error::FileNotFound);
  EXPECT_FALSE(getFileSecurity("C:\\none\\x", DaclSecurityInformation, nullptr, 0, needed));
  EXPECT_EQ(getLastError(), error::PathNotFound);
}

// An inherit-only entry goes to the default list alone; the directory keeps its own access.
TEST_F(HostAcl, InheritOnlyEntryBecomesTheDefaultList) {
  const std::string before = aclText(c_ + "/d");
  ASSERT_TRUE(setFileSecurity("C:\\d", DaclSecurityInformation,
                              withList(listOf({allow(0x0B, GenericRead | GenericWrite, users_)}))));
  std::string text = aclText(c_ + "/d");
  EXPECT_EQ(text.substr(0, before.size()), before);
  // default:user:: and default:group:: take rwx and r-x from the owner and group bits of 0750,
  // while the users entry given read and write comes out as rwx.
  EXPECT_EQ(rights(text, "default:user::"), "rwx");
  EXPECT_EQ(rights(text, "default:group::"), "r-x");
  EXPECT_EQ(rights(text, "default:group:users:"), "rwx");
  EXPECT_EQ(rights(text, "default:mask::"), "rwx");
  EXPECT_EQ(rights(text, "default:other::"), "---");
  struct stat status {};
  ASSERT_EQ(::stat((c_ + "/d").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0750u);

  // The list read back: the object's entries, then the inherited ones as inherit-only entries.
  SecurityDescriptor descriptor = read("C:\\d");
  const std::vector<Ace>& entries = descriptor.dacl->entries;
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[3].sid, sid(kCreator, {0}));
  EXPECT_EQ(entries[4].sid, sid(kCreator, {1}));
  EXPECT_EQ(entries[5].sid, users_);
  EXPECT_EQ(entries[5].flags, 0x0B);
  // Read back with GenericExecute as well, matching the rwx the host stored for the users entry.
  EXPECT_EQ(entries[5].mask, GenericRead | GenericWrite | GenericExecute);
  EXPECT_EQ(entries[6].sid, sid(kWorld, {0}));

  // Writing what was read changes nothing.
  ASSERT_TRUE(setFileSecurity("C:\\d", DaclSecurityInformation, descriptor));
  EXPECT_EQ(aclText(c_ + "/d"), text);

  // A list without inheritable entries removes the default list.
  Acl own;
  ASSERT_TRUE(initializeAcl(own, 1024, AclRevision));
  // Only the first three entries, the object's own, are copied.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(addAce(own, AclRevision, AppendAce, entries[i]));
  ASSERT_TRUE(setFileSecurity("C:\\d", DaclSecurityInformation, withList(own)));
  EXPECT_EQ(aclText(c_ + "/d"), before);
}

TEST_F(HostAcl, EntriesForTheObjectAndItsContents) {
  struct stat status {};
  ASSERT_EQ(::stat((c_ + "/d").c_str(), &status), 0);
  // Object and containers: both lists. The owner's entry replaces the owner's rights; named
  // entries of one identifier are joined.
  ASSERT_TRUE(setFileSecurity("C:\\d", DaclSecurityInformation,
                              withList(listOf({allow(0, GenericAll, sid(kUnix, {1, status.st_uid})),
                                               allow(ContainerInheritAce | ObjectInheritAce, GenericRead, users_),
                                               allow(0, FileWriteData, users_),
                                               allow(0, GenericExecute | Delete | WriteDac, sid(kWorld, {0}))}))));
  std::string text = aclText(c_ + "/d");
  // The owner's GenericAll gives rwx; the inheritable GenericRead and the FileWriteData entry for
  // users join into rw- on the directory; of everyone's rights only execute shows, as --x.
  EXPECT_EQ(rights(text, "user::"), "rwx");
  EXPECT_EQ(rights(text, "group:users:"), "rw-");
  EXPECT_EQ(rights(text, "other::"), "--x");
  // The default list takes only the inheritable users entry, as r-x; everyone's default is also
  // --x.
  EXPECT_EQ(rights(text, "default:group:users:"), "r-x");
  EXPECT_EQ(rights(text, "default:other::"), "--x");

  // On a file, inheritance means nothing: inherit-only entries are left out.
  zor::test::TempDrive::writeFile(c_ + "/d/f", "x");
  ASSERT_TRUE(setFileSecurity("C:\\d\\f", DaclSecurityInformation,
                              withList(listOf({allow(0x0B, GenericAll, users_), allow(0x03, GenericRead, users_)}))));
  text = aclText(c_ + "/d/f");
  // Of the two entries only the 0x03 GenericRead one remains, as r--; the 0x0B entry is dropped
  // and no default list appears.
  EXPECT_EQ(rights(text, "group:users:"), "r--");
  EXPECT_EQ(text.find("default:"), std::string::npos);
}

TEST_F(HostAcl, WhatTheHostCannotHoldLeavesTheFileAsItWas) {
  const std::string before = aclText(c_ + "/d");
  Ace deny = allow(0, GenericRead, users_);
  deny.type = AccessDeniedAceType;
  struct Row {
    Ace ace;
    std::uint32_t error;
  } rows[] = {
      {deny, error::NotSupported},
      {allow(0x0B, GenericAll, sid(kNt, {18})), error::NoneMapped},    // local system
      {allow(0, GenericAll, sid(kNt, {32, 544})), error::NoneMapped},  // administrators
  };
  // Each row pairs a valid users entry with one the host cannot hold; the call fails with the
  // row's error and the text stays as before, so no part of the list is applied.
  for (const Row& row : rows) {
    EXPECT_FALSE(setFileSecurity("C:\\d", DaclSecurityInformation,
                                 withList(listOf({allow(0x0B, GenericRead, users_), row.ace}))));
    EXPECT_EQ(getLastError(), row.error);
    EXPECT_EQ(aclText(c_ + "/d"), before);
  }
  SecurityDescriptor nullList;
  ASSERT_TRUE(initializeSecurityDescriptor(nullList, DescriptorRevision));
  ASSERT_TRUE(setSecurityDescriptorDacl(nullList, true, nullptr, false));
  // A descriptor whose list is marked present but is null is refused with NotSupported.
  EXPECT_FALSE(setFileSecurity("C:\\d", DaclSecurityInformation, nullList));
  EXPECT_EQ(getLastError(), error::NotSupported);
  // A missing file reports FileNotFound even when the list is empty.
  EXPECT_FALSE(setFileSecurity("C:\\none", DaclSecurityInformation, withList(listOf({}))));
  EXPECT_EQ(getLastError(), error::FileNotFound);
}

// A link has no security of its own: neither its target's list is read or written through it, nor
// the lists of a file reached through links to a folder and to a file.
TEST_F(HostAcl, LinksAreNeverFollowed) {
  const std::string outside = drive_.base() + "/outside";
  ASSERT_EQ(::mkdir(outside.c_str(), 0750), 0);
  zor::test::TempDrive::writeFile(outside + "/f", "x");
  ASSERT_EQ(::symlink(outside.c_str(), (c_ + "/linked").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/f").c_str(), (c_ + "/linkedFile").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/missing").c_str(), (c_ + "/dangling").c_str()), 0);
  const std::string folderBefore = aclText(outside);
  const std::string fileBefore = aclText(outside + "/f");
  const SecurityDescriptor grant = withList(listOf({allow(0x0B, GenericRead | GenericWrite, users_)}));
  // A link to a folder, a link to a file and a dangling link: each get and set fails with
  // CantResolveFilename.
  for (const char* path : {"C:\\linked", "C:\\linkedFile", "C:\\dangling"}) {
    SCOPED_TRACE(path);
    std::uint32_t needed = 0;
    SecurityDescriptor descriptor;
    EXPECT_FALSE(getFileSecurity(path, DaclSecurityInformation, &descriptor, 65536, needed));
    EXPECT_EQ(getLastError(), error::CantResolveFilename);
    EXPECT_FALSE(setFileSecurity(path, DaclSecurityInformation, grant));
    EXPECT_EQ(getLastError(), error::CantResolveFilename);
  }
  EXPECT_EQ(aclText(outside), folderBefore);
  EXPECT_EQ(aclText(outside + "/f"), fileBefore);
  // The set through the dangling link did not create its target.
  EXPECT_FALSE(zor::test::TempDrive::exists(outside + "/missing"));
  // A link on an upper level is an ordinary path: the file at its end is itself no link.
  EXPECT_TRUE(setFileSecurity("C:\\linked\\f", DaclSecurityInformation, grant));
}

}  // namespace
}  // namespace host
