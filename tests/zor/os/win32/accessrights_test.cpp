/*
 * Checks AccessRights against the POSIX access lists of the host directory behind a Windows path,
 * read back as text through libacl. The grant must leave the directory's own list minimal and put
 * group users with rwx into its default list, so that files and folders created below inherit it.
 * Failures print a diagnostic on stdout and raise message 82; a symbolic link in the directory's
 * place is refused. addAllowedEntry is checked for joining or replacing the entries of one
 * identifier and for leaving the file unchanged when it fails.
 */
#include "zor/os/win32/accessrights.h"

#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../ostest.h"
#include "host/error.h"
#include "host/files.h"
#include "support/tempdrive.h"
#include "zor/os/filesystem.h"

namespace zor::os {
namespace {

using test::expectOsFailure;
using test::raised;
using test::reasonText;

// One list as libacl writes it, entries separated by ",".
std::string aclText(const std::string& hostPath, acl_type_t type) {
  // Both failure paths return "error", so a later comparison fails visibly instead of matching an
  // empty list.
  acl_t acl = ::acl_get_file(hostPath.c_str(), type);
  if (acl == nullptr) return "error";
  // The options argument is 0 and the separator is ',', giving the compact
  // "tag:qualifier:perms,..." form that the expected strings use.
  char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
  std::string result = text != nullptr ? text : "error";
  ::acl_free(text);
  ::acl_free(acl);
  return result;
}

// Shift 6 selects the owner bits, 3 the group bits and 0 the other bits; for mode 0750 with shift
// 3 the group bits are 5, giving "r-x".
std::string permsOf(mode_t mode, int shift) {
  std::string perms = "---";
  if (mode & (4 << shift)) perms[0] = 'r';
  if (mode & (2 << shift)) perms[1] = 'w';
  if (mode & (1 << shift)) perms[2] = 'x';
  return perms;
}

class AccessRightsTest : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    // The directory is created through FileSystem, and its stat result fixes the permission bits
    // that the expected access lists are built from.
    data_ = WindowsPath(u"C:\\ProgramData\\Orva");
    FileSystem::createPath(data_);
    host_ = drive_.driveC() + "/ProgramData/Orva";
    ASSERT_EQ(::stat(host_.c_str(), &status_), 0);
  }
  // The minimal access list of the directory as created.
  std::string ownAccess() const {
    // Without extended entries an access list holds just these three entries, taken from the
    // permission bits.
    return "user::" + permsOf(status_.st_mode, 6) + ",group::" + permsOf(status_.st_mode, 3) +
           ",other::" + permsOf(status_.st_mode, 0);
  }
  WindowsPath data_;
  std::string host_;
  struct stat status_ {};
};

TEST_F(AccessRightsTest, GrantOpensTheContentsToAllUsers) {
  AccessRights::grantFullPermissionOnContentsToAllUsers(data_);
  // The directory itself keeps its access; the default list carries the grant, with execute so
  // that sub-directories can be entered.
  EXPECT_EQ(aclText(host_, ACL_TYPE_ACCESS), ownAccess());
  // The mask is rwx, so the users entry keeps its full rights in everything that inherits the
  // list.
  const std::string expectedDefault = "user::" + permsOf(status_.st_mode, 6) + ",group::" +
                                      permsOf(status_.st_mode, 3) + ",group:users:rwx,mask::rwx,other::" +
                                      permsOf(status_.st_mode, 0);
  EXPECT_EQ(aclText(host_, ACL_TYPE_DEFAULT), expectedDefault);

  // Granting twice changes nothing.
  AccessRights::grantFullPermissionOnContentsToAllUsers(data_);
  EXPECT_EQ(aclText(host_, ACL_TYPE_ACCESS), ownAccess());
  EXPECT_EQ(aclText(host_, ACL_TYPE_DEFAULT), expectedDefault);

  // What is created below inherits it: files read/write, directories also enterable.
  host::FileHandle file = host::createFile("C:\\ProgramData\\Orva\\settings.xml", host::access::GenericWrite, 0,
                                           host::creation::CreateAlways);
  ASSERT_NE(file, nullptr);
  host::closeHandle(file);
  std::string fileAcl = aclText(host_ + "/settings.xml", ACL_TYPE_ACCESS);
  EXPECT_NE(fileAcl.find("group:users:rwx"), std::string::npos) << fileAcl;
  EXPECT_NE(fileAcl.find("mask::rw-"), std::string::npos) << fileAcl;

  // A directory created below gets mask rwx, which lets users enter it, and it also carries the
  // same default list, so the grant reaches deeper levels.
  FileSystem::createDirectory(WindowsPath(u"C:\\ProgramData\\Orva\\cmm"));
  std::string dirAcl = aclText(host_ + "/cmm", ACL_TYPE_ACCESS);
  EXPECT_NE(dirAcl.find("group:users:rwx"), std::string::npos) << dirAcl;
  EXPECT_NE(dirAcl.find("mask::rwx"), std::string::npos) << dirAcl;
  EXPECT_EQ(aclText(host_ + "/cmm", ACL_TYPE_DEFAULT), expectedDefault);
}

TEST_F(AccessRightsTest, MissingPathRaisesWithTheSystemText) {
  struct Row {
    const char16_t* path;
    const char* diagnostic;
    const char16_t* systemText;
  } rows[] = {
      {u"C:\\ProgramData\\None", "GetFileSecurity() failed. Error 2\n",
       u"The system cannot find the file specified.\r\n"},
      {u"C:\\None\\Orva", "GetFileSecurity() failed. Error 3\n", u"The system cannot find the path specified.\r\n"},
  };
  // Stdout is captured around each call because the failing lookup prints its diagnostic there
  // before the exception is raised.
  for (const Row& row : rows) {
    testing::internal::CaptureStdout();
    std::optional<Exception> exception =
        raised([&] { AccessRights::grantFullPermissionOnContentsToAllUsers(WindowsPath(row.path)); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.diagnostic);
    expectOsFailure(exception, 82, FNC_grantFullPermissionOnContentsToAllUsers, "os/win32/accessrights",
                    row.systemText);
    ASSERT_TRUE(exception.has_value());
    EXPECT_EQ(exception->getClass(), &CLS_AccessRights);
    EXPECT_EQ(exception->getLine(), 111);
    EXPECT_EQ(reasonText(*exception), "Could not set extended rights for '" + test::narrow(row.path) + "'.");
  }
}

// A link planted in the directory's place takes the grant nowhere: the folder it leads to keeps
// its lists.
TEST_F(AccessRightsTest, GrantThroughALinkIsRefused) {
  // The link's target lies under the drive's base directory, outside drive C, so any change to it
  // would show that the grant followed the link.
  const std::string outside = drive_.base() + "/outside";
  zor::test::TempDrive::makeDirectory(outside);
  ASSERT_EQ(::symlink(outside.c_str(), (drive_.driveC() + "/ProgramData/Linked").c_str()), 0);
  const std::string access = aclText(outside, ACL_TYPE_ACCESS);
  const std::string inherited = aclText(outside, ACL_TYPE_DEFAULT);
  testing::internal::CaptureStdout();
  std::optional<Exception> exception =
      raised([] { AccessRights::grantFullPermissionOnContentsToAllUsers(WindowsPath(u"C:\\ProgramData\\Linked")); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetFileSecurity() failed. Error 1921\n");
  expectOsFailure(exception, 82, FNC_grantFullPermissionOnContentsToAllUsers, "os/win32/accessrights",
                  u"The name of the file cannot be resolved by the system.\r\n");
  EXPECT_EQ(aclText(outside, ACL_TYPE_ACCESS), access);
  EXPECT_EQ(aclText(outside, ACL_TYPE_DEFAULT), inherited);
  // The outside directory had no default list before and still has none afterwards.
  EXPECT_EQ(inherited, "");
}

TEST_F(AccessRightsTest, AddAllowedEntryJoinsOrReplacesTheEntriesOfOneIdentifier) {
  host::Sid users;
  // The ACL text maps this identifier to the host group users.
  ASSERT_TRUE(host::allocateAndInitializeSid({0, 0, 0, 0, 0, 5}, {32, 545}, users));
  const WString name = data_.getText();
  // Rights are joined by identifier: GenericWrite gives -w-, adding GenericRead with false gives
  // rw-, and GenericExecute with true replaces them, giving --x.
  ASSERT_TRUE(AccessRights::addAllowedEntry(name, users, 0, host::security::GenericWrite, false));
  EXPECT_NE(aclText(host_, ACL_TYPE_ACCESS).find("group:users:-w-"), std::string::npos);
  ASSERT_TRUE(AccessRights::addAllowedEntry(name, users, 0, host::security::GenericRead, false));
  EXPECT_NE(aclText(host_, ACL_TYPE_ACCESS).find("group:users:rw-"), std::string::npos);
  ASSERT_TRUE(AccessRights::addAllowedEntry(name, users, 0, host::security::GenericExecute, true));
  EXPECT_NE(aclText(host_, ACL_TYPE_ACCESS).find("group:users:--x"), std::string::npos);
}

TEST_F(AccessRightsTest, FailingStepIsPrintedAndTheFileStaysAsItWas) {
  host::Sid system;
  ASSERT_TRUE(host::allocateAndInitializeSid({0, 0, 0, 0, 0, 5}, {18}, system));
  const std::string before = aclText(host_, ACL_TYPE_ACCESS);
  testing::internal::CaptureStdout();
  // This call prints the SetFileSecurity diagnostic and returns false, and the access list is
  // compared before and after to show it was left untouched.
  EXPECT_FALSE(AccessRights::addAllowedEntry(data_.getText(), system, 0x0B, 0xC00D0000, false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "SetFileSecurity() failed. Error 1332\n");
  EXPECT_EQ(aclText(host_, ACL_TYPE_ACCESS), before);
  EXPECT_EQ(aclText(host_, ACL_TYPE_DEFAULT), "");

  testing::internal::CaptureStdout();
  // A path containing a lone surrogate already fails at GetFileSecurity, so the call stops at the
  // first step.
  EXPECT_FALSE(AccessRights::addAllowedEntry(u"C:\\\xD800", system, 0, 0, false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetFileSecurity() failed. Error 123\n");
}

}  // namespace
}  // namespace zor::os
