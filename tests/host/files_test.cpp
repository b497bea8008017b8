/*
 * Checks the host file layer, which takes Windows-style paths such as "C:\w\f.txt" and works on a
 * temporary host drive, against the results and last-error codes Windows gives. The fixture gives
 * each test a fresh drive with a folder w. Each test calls the API through C: paths and then
 * checks the effect on the host directly, through c_ plus a POSIX path. The helper list runs a
 * whole directory search and flattens it into names. The last group checks name comparison, name
 * validity and pattern matching on their own.
 */
#include "host/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <vector>

#include "host/drives.h"
#include "host/error.h"
#include "host/names.h"
#include "support/tempdrive.h"

namespace host {
namespace {

class HostFiles : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    std::string root;
    ASSERT_TRUE(mapPath("C:\\", root));
    c_ = drive_.driveC();
    TempDrive::makeDirectory(c_ + "/w");
  }
  using TempDrive = zor::test::TempDrive;
  // Host path of drive C. Appending "/w/..." reaches the same entries the C:\w\... paths name,
  // without going through the code under test.
  std::string c_;
};

// Uses lstat, so for a symbolic link it reads the link's own mode, not its target's. Tests use it
// to check write bits and file types on the host.
mode_t modeOf(const std::string& hostPath) {
  struct stat status {};
  ::lstat(hostPath.c_str(), &status);
  return status.st_mode;
}

// Returns the names in the order findFirstFile and findNextFile give them, with "/" added to
// directories. If the first call fails, the result is empty. Once the loop ends, the last error
// must be NoMoreFiles, which tells a finished search from a failed one.
std::vector<std::string> list(const std::string& pattern) {
  std::vector<std::string> names;
  FindData data;
  SearchHandle search = findFirstFile(pattern, data);
  if (search == nullptr) return names;
  // do-while, because findFirstFile has already filled data with the first entry.
  do names.push_back(data.name + ((data.attributes & attribute::Directory) ? "/" : ""));
  while (findNextFile(search, data));
  EXPECT_EQ(getLastError(), error::NoMoreFiles);
  findClose(search);
  return names;
}

TEST_F(HostFiles, AttributesAndReadOnly) {
  TempDrive::writeFile(c_ + "/w/f.txt", "x");
  // A missing leaf in an existing folder gives FileNotFound. A missing parent folder gives
  // PathNotFound instead, as the two checks below show.
  EXPECT_EQ(getFileAttributes("C:\\w\\f.txt"), attribute::Normal);
  EXPECT_EQ(getFileAttributes("C:\\w"), attribute::Directory);
  EXPECT_EQ(getFileAttributes("C:\\w\\none"), InvalidFileAttributes);
  EXPECT_EQ(getLastError(), error::FileNotFound);
  EXPECT_EQ(getFileAttributes("C:\\none\\none"), InvalidFileAttributes);
  EXPECT_EQ(getLastError(), error::PathNotFound);

  // Read-only is the write bits; the other attributes are not kept.
  ASSERT_TRUE(setFileAttributes("C:\\w\\f.txt", attribute::ReadOnly | attribute::Hidden | attribute::Archive));
  // 0222 is the write bit for owner, group and others. Read-only means all three are cleared, and
  // Hidden and Archive leave no trace.
  EXPECT_EQ(modeOf(c_ + "/w/f.txt") & 0222, 0u);
  EXPECT_EQ(getFileAttributes("C:\\w\\f.txt"), attribute::ReadOnly);
  ASSERT_TRUE(setFileAttributes("C:\\w\\f.txt", attribute::Normal));
  // Setting Normal gives the owner write bit back.
  EXPECT_NE(modeOf(c_ + "/w/f.txt") & S_IWUSR, 0u);
  EXPECT_EQ(getFileAttributes("C:\\w\\f.txt"), attribute::Normal);
  // A directory is never read-only.
  ASSERT_TRUE(setFileAttributes("C:\\w", attribute::ReadOnly));
  EXPECT_EQ(getFileAttributes("C:\\w"), attribute::Directory);
  // setFileAttributes on a missing file fails with the same FileNotFound as the getter.
  EXPECT_FALSE(setFileAttributes("C:\\w\\none", attribute::Normal));
  EXPECT_EQ(getLastError(), error::FileNotFound);
}

TEST_F(HostFiles, DeletingFollowsWindowsRules) {
  TempDrive::writeFile(c_ + "/w/ro.txt", "x");
  ASSERT_TRUE(setFileAttributes("C:\\w\\ro.txt", attribute::ReadOnly));
  // Our own test of the write bit: it holds for root too.
  EXPECT_FALSE(deleteFile("C:\\w\\ro.txt"));
  // The file must still exist on the host after the refused delete.
  EXPECT_EQ(getLastError(), error::AccessDenied);
  EXPECT_TRUE(TempDrive::exists(c_ + "/w/ro.txt"));
  // deleteFile never removes a directory and reports AccessDenied for one.
  EXPECT_FALSE(deleteFile("C:\\w"));
  EXPECT_EQ(getLastError(), error::AccessDenied);
  EXPECT_FALSE(deleteFile("C:\\w\\none"));
  EXPECT_EQ(getLastError(), error::FileNotFound);

  // Errors from removeDirectory: a non-empty folder gives DirNotEmpty, a file gives the Directory
  // code, and the drive root gives AccessDenied.
  EXPECT_FALSE(removeDirectory("C:\\w"));
  EXPECT_EQ(getLastError(), error::DirNotEmpty);
  EXPECT_FALSE(removeDirectory("C:\\w\\ro.txt"));
  EXPECT_EQ(getLastError(), error::Directory);
  EXPECT_FALSE(removeDirectory("C:\\"));
  EXPECT_EQ(getLastError(), error::AccessDenied);

  EXPECT_TRUE(createDirectory("C:\\w\\d"));
  // The lookup ignores case, so D names the d just made, and the second create fails with
  // AlreadyExists.
  EXPECT_FALSE(createDirectory("C:\\w\\D"));
  EXPECT_EQ(getLastError(), error::AlreadyExists);
  // Missing intermediate folders are not created, so creating x\y fails with PathNotFound.
  EXPECT_FALSE(createDirectory("C:\\w\\x\\y"));
  EXPECT_EQ(getLastError(), error::PathNotFound);
  // Removing D deletes the host folder d, which the host check confirms.
  EXPECT_TRUE(removeDirectory("C:\\w\\D"));
  EXPECT_FALSE(TempDrive::exists(c_ + "/w/d"));
}

TEST_F(HostFiles, SymbolicLinksAreEntries) {
  TempDrive::makeDirectory(c_ + "/outside");
  TempDrive::writeFile(c_ + "/outside/keep.txt", "x");
  ASSERT_EQ(::symlink((c_ + "/outside").c_str(), (c_ + "/w/link").c_str()), 0);
  // The link to a folder is listed without "/": a search entry for a link has no Directory bit.
  EXPECT_EQ(list("C:\\w\\*"), (std::vector<std::string>{"./", "../", "link"}));
  FindData data;
  SearchHandle search = findFirstFile("C:\\w\\link", data);
  ASSERT_NE(search, nullptr);
  // A search entry for a link carries ReparsePoint alone, whatever its target is.
  EXPECT_EQ(data.attributes, attribute::ReparsePoint);
  findClose(search);
  // Both deleteFile and removeDirectory remove the link itself. The target folder and keep.txt
  // stay.
  EXPECT_TRUE(deleteFile("C:\\w\\link"));
  EXPECT_TRUE(TempDrive::exists(c_ + "/outside/keep.txt"));
  ASSERT_EQ(::symlink((c_ + "/outside").c_str(), (c_ + "/w/link").c_str()), 0);
  EXPECT_TRUE(removeDirectory("C:\\w\\link"));
  EXPECT_TRUE(TempDrive::exists(c_ + "/outside/keep.txt"));
}

// A link is examined through its target and marked as a reparse point; a link whose target is
// missing shows that mark alone.
TEST_F(HostFiles, AttributesThroughSymbolicLinks) {
  // "four" is four bytes, which is the size expected later through the link.
  TempDrive::writeFile(c_ + "/w/f.txt", "four");
  TempDrive::writeFile(c_ + "/w/ro.txt", "x");
  ::chmod((c_ + "/w/ro.txt").c_str(), 0444);
  TempDrive::makeDirectory(c_ + "/w/d");
  struct Row {
    const char* link;
    const char* target;
    std::uint32_t attributes;
  } rows[] = {
      {"toFile", "f.txt", attribute::ReparsePoint},
      {"toReadOnly", "ro.txt", attribute::ReadOnly | attribute::ReparsePoint},
      {"toFolder", "d", attribute::Directory | attribute::ReparsePoint},
      {"dangling", "none", attribute::ReparsePoint},
      {"loop", "loop", attribute::ReparsePoint},
  };
  for (const Row& row : rows) {
    // Each link's target is relative text, resolved inside w. loop points at itself, so it
    // resolves no better than dangling, and both show ReparsePoint only.
    ASSERT_EQ(::symlink(row.target, (c_ + "/w/" + row.link).c_str()), 0);
    std::string path = std::string("C:\\w\\") + row.link;
    EXPECT_EQ(getFileAttributes(path), row.attributes) << row.link;
    FileAttributeData data;
    ASSERT_TRUE(getFileAttributesEx(path, data)) << row.link;
    EXPECT_EQ(data.attributes, row.attributes) << row.link;
  }
  FileAttributeData data;
  // TOFILE finds toFile although the case differs. The reported size, 4, is the target's.
  ASSERT_TRUE(getFileAttributesEx("C:\\w\\TOFILE", data));
  EXPECT_EQ(data.size, 4u);
  // A path that goes below a dangling link or below a plain file gives PathNotFound, not
  // FileNotFound.
  EXPECT_EQ(getFileAttributes("C:\\w\\dangling\\x"), InvalidFileAttributes);
  EXPECT_EQ(getLastError(), error::PathNotFound);
  EXPECT_EQ(getFileAttributes("C:\\w\\f.txt\\x"), InvalidFileAttributes);
  EXPECT_EQ(getLastError(), error::PathNotFound);
}

// A name differing in case only opens the existing entry, as Windows finds it.
TEST_F(HostFiles, OpeningNamesThatDifferInCase) {
  TempDrive::writeFile(c_ + "/w/File.txt", "old");
  // CreateAlways with a name that differs only in case truncates and rewrites the existing
  // File.txt. The host check after it shows no FILE.TXT is created.
  FileHandle file = createFile("C:\\w\\FILE.TXT", access::GenericWrite, 0, creation::CreateAlways);
  ASSERT_NE(file, nullptr);
  std::uint32_t done = 0;
  ASSERT_TRUE(writeFile(file, "new!", 4, done));
  closeHandle(file);
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/File.txt"), "new!");
  EXPECT_FALSE(TempDrive::exists(c_ + "/w/FILE.TXT"));
  // CreateNew sees the existing entry through the case-insensitive lookup and fails with
  // FileExists.
  EXPECT_EQ(createFile("C:\\w\\file.TXT", access::GenericWrite, 0, creation::CreateNew), nullptr);
  EXPECT_EQ(getLastError(), error::FileExists);

  // A level below a file or a missing folder: the path is not found.
  for (const char* path : {"C:\\w\\file.txt\\x", "C:\\w\\none\\x", "C:\\W\\NONE\\x"}) {
    EXPECT_EQ(createFile(path, access::GenericWrite, 0, creation::OpenAlways), nullptr) << path;
    EXPECT_EQ(getLastError(), error::PathNotFound) << path;
  }

  // One mapping serves several calls.
  MappedPath mapped;
  // mapPath resolves the case once and stores the real spelling in hostPath. The MappedPath
  // overloads of getFileAttributes and createFile then use that result.
  ASSERT_TRUE(mapPath("C:\\W\\file.TXT", mapped));
  EXPECT_EQ(mapped.hostPath, c_ + "/w/File.txt");
  EXPECT_EQ(getFileAttributes(mapped), attribute::Normal);
  file = createFile(mapped, access::GenericRead, share::Read | share::Write, creation::OpenExisting);
  ASSERT_NE(file, nullptr);
  closeHandle(file);
  // For a name that does not exist, the mapping keeps the spelling given. CreateNew then makes
  // Other.txt exactly as written.
  ASSERT_TRUE(mapPath("C:\\w\\Other.txt", mapped));
  EXPECT_EQ(getFileAttributes(mapped), InvalidFileAttributes);
  EXPECT_EQ(getLastError(), error::FileNotFound);
  file = createFile(mapped, access::GenericWrite, 0, creation::CreateNew);
  ASSERT_NE(file, nullptr);
  closeHandle(file);
  EXPECT_TRUE(TempDrive::exists(c_ + "/w/Other.txt"));
  // A drive letter with no mapping fails at mapping time with PathNotFound.
  EXPECT_FALSE(mapPath("Q:\\x", mapped));
  EXPECT_EQ(getLastError(), error::PathNotFound);
}

TEST_F(HostFiles, CopyFile) {
  TempDrive::writeFile(c_ + "/w/a.txt", "alpha");
  ASSERT_TRUE(setFileAttributes("C:\\w\\a.txt", attribute::ReadOnly));
  // For utimensat, the first entry is the access time and the second the modification time.
  struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (c_ + "/w/a.txt").c_str(), times, 0), 0);

  // With fail-if-exists set and no b.txt, the copy succeeds and keeps the source's read-only
  // attribute and both times.
  ASSERT_TRUE(copyFile("C:\\w\\a.txt", "C:\\w\\b.txt", true));
  // Times first: reading the copy may move its access time.
  FileAttributeData data;
  ASSERT_TRUE(getFileAttributesEx("C:\\w\\b.txt", data));
  EXPECT_EQ(data.attributes, attribute::ReadOnly);
  EXPECT_EQ(data.size, 5u);
  // FILETIME counts 100-ns ticks from 1601. Adding 11644473600 seconds moves a Unix time to that
  // epoch, and multiplying by 10^7 gives ticks.
  EXPECT_EQ(data.lastAccessTime, (1000000000ull + 11644473600ull) * 10000000ull);
  EXPECT_EQ(data.lastWriteTime, (1200000000ull + 11644473600ull) * 10000000ull);
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/b.txt"), "alpha");

  TempDrive::writeFile(c_ + "/w/c.txt", "old contents");
  // With fail-if-exists set, an existing c.txt gives FileExists and its contents stay.
  EXPECT_FALSE(copyFile("C:\\w\\a.txt", "C:\\w\\c.txt", true));
  EXPECT_EQ(getLastError(), error::FileExists);
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/c.txt"), "old contents");
  // Without fail-if-exists, C.TXT resolves to the existing c.txt and overwrites it, which also
  // copies the read-only attribute.
  EXPECT_TRUE(copyFile("C:\\w\\a.txt", "C:\\w\\C.TXT", false));
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/c.txt"), "alpha");
  // The destination is read-only now: not even overwriting is allowed.
  EXPECT_FALSE(copyFile("C:\\w\\a.txt", "C:\\w\\c.txt", false));
  EXPECT_EQ(getLastError(), error::AccessDenied);
  // Onto itself, onto a directory, from a directory, from nothing.
  EXPECT_FALSE(copyFile("C:\\w\\a.txt", "C:\\w\\A.txt", false));
  // A.txt resolves to the source itself. That is refused as SharingViolation, and the source is
  // left intact.
  EXPECT_EQ(getLastError(), error::SharingViolation);
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/a.txt"), "alpha");
  // Both a directory as destination and a directory as source give AccessDenied.
  EXPECT_FALSE(copyFile("C:\\w\\a.txt", "C:\\w", false));
  EXPECT_EQ(getLastError(), error::AccessDenied);
  EXPECT_FALSE(copyFile("C:\\w", "C:\\d", false));
  EXPECT_EQ(getLastError(), error::AccessDenied);
  // A missing source gives FileNotFound and leaves no partial destination behind.
  EXPECT_FALSE(copyFile("C:\\w\\none", "C:\\w\\n2", false));
  EXPECT_EQ(getLastError(), error::FileNotFound);
  EXPECT_FALSE(TempDrive::exists(c_ + "/w/n2"));
}

// Copies, attributes and times never reach through a link: a link is copied as a link, and a link
// in the way of a copy is replaced.
TEST_F(HostFiles, LinksAreNeverWrittenThrough) {
  TempDrive::makeDirectory(c_ + "/outside");
  const std::string secret = c_ + "/outside/secret.txt";
  TempDrive::writeFile(secret, "secret");
  // The secret file gets old times, so any write reaching it through a link would show.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, secret.c_str(), old, 0), 0);
  ASSERT_EQ(::symlink(secret.c_str(), (c_ + "/w/toFile").c_str()), 0);
  ASSERT_EQ(::symlink((c_ + "/outside").c_str(), (c_ + "/w/toFolder").c_str()), 0);
  ASSERT_EQ(::symlink("none", (c_ + "/w/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop", (c_ + "/w/loop").c_str()), 0);
  TempDrive::writeFile(c_ + "/w/plain.txt", "plain");

  // Links of every kind are copied as links with their target text.
  for (const char* name : {"toFile", "toFolder", "dangling", "loop"}) {
    std::string copy = std::string("C:\\w\\copy-") + name;
    // A link counts as an existing entry even when it dangles or loops, so the second copy onto it
    // with fail-if-exists fails.
    EXPECT_TRUE(copyFile(std::string("C:\\w\\") + name, copy, true)) << name;
    EXPECT_EQ(TempDrive::linkTarget(c_ + "/w/copy-" + name), TempDrive::linkTarget(c_ + "/w/" + name)) << name;
    EXPECT_FALSE(copyFile("C:\\w\\plain.txt", copy, true)) << name;
    EXPECT_EQ(getLastError(), error::FileExists);
  }
  // A copy onto a link replaces the link.
  for (const char* name : {"toFile", "toFolder", "dangling"}) {
    EXPECT_TRUE(copyFile("C:\\w\\plain.txt", std::string("C:\\w\\") + name, false)) << name;
    // After an overwriting copy, lstat sees a regular file: the link was replaced, not followed.
    EXPECT_EQ(modeOf(c_ + "/w/" + name) & S_IFMT, static_cast<mode_t>(S_IFREG)) << name;
    EXPECT_EQ(TempDrive::readFile(c_ + "/w/" + name), "plain") << name;
  }
  // The target's contents are unchanged, and the outside folder gained no entry.
  EXPECT_EQ(TempDrive::readFile(secret), "secret");
  EXPECT_EQ(list("C:\\outside\\*"), (std::vector<std::string>{"./", "../", "secret.txt"}));

  // Neither the read-only attribute nor the times reach the target.
  ASSERT_EQ(::symlink(secret.c_str(), (c_ + "/w/again").c_str()), 0);
  // The call reports success, yet the target keeps its owner write bit.
  EXPECT_TRUE(setFileAttributes("C:\\w\\again", attribute::ReadOnly));
  EXPECT_NE(modeOf(secret) & S_IWUSR, 0u);
  FileHandle handle = createFile("C:\\w\\again", access::WriteAttributes, 0, creation::OpenExisting);
  ASSERT_NE(handle, nullptr);
  std::uint64_t now = getSystemTimeAsFileTime();
  // Times set through a handle opened on the link reach only the link: the target's mtime stays at
  // its old value, while the link's becomes recent.
  EXPECT_TRUE(setFileTime(handle, nullptr, &now, &now));
  closeHandle(handle);
  struct stat status {};
  ASSERT_EQ(::stat(secret.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
  // The link's own times are set.
  ASSERT_EQ(::lstat((c_ + "/w/again").c_str(), &status), 0);
  EXPECT_GT(status.st_mtim.tv_sec, 1600000000);
}

// A pipe or a device has no end to copy to, and opening one may wait or act.
TEST_F(HostFiles, OnlyRegularFilesAreCopied) {
  ASSERT_EQ(::mkfifo((c_ + "/w/pipe").c_str(), 0666), 0);
  for (const char* source : {"C:\\w\\pipe", "Z:\\dev\\null"}) {
    // Neither source may leave a copy behind, and each fails with NotSupported.
    EXPECT_FALSE(copyFile(source, "C:\\w\\copy", true)) << source;
    EXPECT_EQ(getLastError(), error::NotSupported) << source;
    EXPECT_FALSE(TempDrive::exists(c_ + "/w/copy")) << source;
  }
}

// A pipe that nobody opens at the other end would block the opening caller for good.
TEST_F(HostFiles, APipeIsNoFileToOpen) {
  ASSERT_EQ(::mkfifo((c_ + "/w/pipe").c_str(), 0666), 0);
  for (std::uint32_t access : {access::GenericRead, access::GenericWrite}) {
    // The loop only requires that both reads and writes fail with some error.
    EXPECT_EQ(createFile("C:\\w\\pipe", access, share::Read | share::Write, creation::OpenExisting), nullptr);
    EXPECT_NE(getLastError(), error::Success);
  }
  // With share::Read alone, the error must be exactly NotSupported.
  EXPECT_EQ(createFile("C:\\w\\pipe", access::GenericRead, share::Read, creation::OpenExisting), nullptr);
  EXPECT_EQ(getLastError(), error::NotSupported);
}

TEST_F(HostFiles, MoveFile) {
  TempDrive::writeFile(c_ + "/w/a.txt", "a");
  TempDrive::writeFile(c_ + "/w/b.txt", "b");
  // An existing destination is never replaced: the move fails with AlreadyExists and b.txt keeps
  // "b".
  EXPECT_FALSE(moveFile("C:\\w\\a.txt", "C:\\w\\b.txt"));
  EXPECT_EQ(getLastError(), error::AlreadyExists);
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/b.txt"), "b");
  TempDrive::makeDirectory(c_ + "/w/empty");
  // An empty directory as destination also counts as existing.
  EXPECT_FALSE(moveFile("C:\\w\\a.txt", "C:\\w\\empty"));
  EXPECT_EQ(getLastError(), error::AlreadyExists);
  EXPECT_TRUE(moveFile("C:\\w\\a.txt", "C:\\w\\empty\\moved.txt"));
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/empty/moved.txt"), "a");
  // A change of case alone renames.
  EXPECT_TRUE(moveFile("C:\\w\\empty\\moved.txt", "C:\\w\\empty\\MOVED.txt"));
  EXPECT_EQ(TempDrive::readFile(c_ + "/w/empty/MOVED.txt"), "a");
  EXPECT_FALSE(TempDrive::exists(c_ + "/w/empty/moved.txt"));
  EXPECT_FALSE(moveFile("C:\\w\\none", "C:\\w\\x"));
  EXPECT_EQ(getLastError(), error::FileNotFound);
}

TEST_F(HostFiles, FileHandles) {
  // OpenAlways creates the missing file, and the handle can both read and write.
  FileHandle file = createFile("C:\\w\\f.bin", access::GenericRead | access::GenericWrite, 0, creation::OpenAlways);
  ASSERT_NE(file, nullptr);
  std::uint32_t done = 0;
  ASSERT_TRUE(writeFile(file, "0123456789", 10, done));
  EXPECT_EQ(done, 10u);
  std::int32_t high = 0;
  // The last argument chooses the base: 0 counts from the start, 2 from the end. From the end, -11
  // on a 10-byte file comes to -1, which gives NegativeSeek.
  EXPECT_EQ(setFilePointer(file, 2, &high, 0), 2u);
  EXPECT_EQ(getLastError(), error::Success);
  char buffer[16] = {};
  ASSERT_TRUE(readFile(file, buffer, 16, done));
  EXPECT_EQ(done, 8u);
  EXPECT_EQ(std::string(buffer, done), "23456789");
  ASSERT_TRUE(readFile(file, buffer, 16, done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(setFilePointer(file, -11, nullptr, 2), InvalidSetFilePointer);
  EXPECT_EQ(getLastError(), error::NegativeSeek);
  high = 1;
  // high = 1 with low 0 is position 2^32. The call returns the low part, 0, and leaves high at 1.
  EXPECT_EQ(setFilePointer(file, 0, &high, 0), 0u);  // 4 GiB: a sparse position, allowed
  EXPECT_EQ(high, 1);
  std::uint32_t sizeHigh = 7;
  // getFileSize returns the low 32 bits, 10, and writes 0 over the 7 in the high part.
  EXPECT_EQ(getFileSize(file, &sizeHigh), 10u);
  EXPECT_EQ(sizeHigh, 0u);

  // No sharing: a second open fails while this one is open.
  EXPECT_EQ(createFile("C:\\w\\f.bin", access::GenericRead, share::Read | share::Write, creation::OpenExisting),
            nullptr);
  // The first handle was opened with share 0, so any second open fails while it stays open.
  EXPECT_EQ(getLastError(), error::SharingViolation);
  EXPECT_TRUE(flushFileBuffers(file));
  EXPECT_TRUE(closeHandle(file));

  // Two handles that both share Read and Write can be open together. Neither can write or flush,
  // because each has only GenericRead.
  FileHandle reader = createFile("C:\\w\\f.bin", access::GenericRead, share::Read | share::Write, creation::OpenExisting);
  FileHandle second = createFile("C:\\w\\f.bin", access::GenericRead, share::Read | share::Write, creation::OpenExisting);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(writeFile(reader, "x", 1, done));
  EXPECT_EQ(getLastError(), error::AccessDenied);
  EXPECT_FALSE(flushFileBuffers(reader));
  EXPECT_EQ(getLastError(), error::AccessDenied);
  closeHandle(second);
  closeHandle(reader);

  // Opening a directory as a file gives AccessDenied.
  EXPECT_EQ(createFile("C:\\w", access::GenericRead, 3, creation::OpenExisting), nullptr);
  EXPECT_EQ(getLastError(), error::AccessDenied);
  EXPECT_EQ(createFile("C:\\w\\none", access::GenericRead, 3, creation::OpenExisting), nullptr);
  EXPECT_EQ(getLastError(), error::FileNotFound);
  EXPECT_EQ(createFile("C:\\w\\f.bin", access::GenericWrite, 0, creation::CreateNew), nullptr);
  EXPECT_EQ(getLastError(), error::FileExists);
  ASSERT_TRUE(setFileAttributes("C:\\w\\f.bin", attribute::ReadOnly));
  // A read-only file cannot be opened for writing, even by OpenAlways.
  EXPECT_EQ(createFile("C:\\w\\f.bin", access::GenericWrite, 0, creation::OpenAlways), nullptr);
  EXPECT_EQ(getLastError(), error::AccessDenied);
  // TruncateExisting never creates a file, so a missing one gives FileNotFound.
  FileHandle truncate = createFile("C:\\w\\new.bin", access::GenericWrite, 0, creation::TruncateExisting);
  EXPECT_EQ(truncate, nullptr);
  EXPECT_EQ(getLastError(), error::FileNotFound);
}

TEST_F(HostFiles, FileTimes) {
  TempDrive::writeFile(c_ + "/w/t.txt", "t");
  FileHandle file = createFile("C:\\w\\t.txt", access::WriteAttributes, 0, creation::OpenExisting);
  ASSERT_NE(file, nullptr);
  std::uint64_t creationTime = 1;
  // The extra 1234500 ticks (0.12345 s) check that sub-second precision survives down to 100 ns.
  std::uint64_t access = (1300000000ull + 11644473600ull) * 10000000ull + 1234500;
  std::uint64_t write = (1400000000ull + 11644473600ull) * 10000000ull;
  ASSERT_TRUE(setFileTime(file, &creationTime, &access, &write));
  closeHandle(file);
  FileAttributeData data;
  ASSERT_TRUE(getFileAttributesEx("C:\\w\\t.txt", data));
  EXPECT_EQ(data.lastAccessTime, access);
  EXPECT_EQ(data.lastWriteTime, write);
  EXPECT_NE(data.creationTime, creationTime);  // cannot be set here
  EXPECT_EQ(createFile("C:\\w\\none", access::WriteAttributes, 0, creation::OpenExisting), nullptr);

  std::uint64_t local = 0, back = 0;
  // Local and UTC conversions must round-trip exactly.
  ASSERT_TRUE(fileTimeToLocalFileTime(write, local));
  ASSERT_TRUE(localFileTimeToFileTime(local, back));
  EXPECT_EQ(back, write);
  EXPECT_EQ(local, write);  // the tests run in UTC
  std::uint64_t now = getSystemTimeAsFileTime();
  // The current time must be later than Unix second 1600000000, converted the same way.
  EXPECT_GT(now, (1600000000ull + 11644473600ull) * 10000000ull);
}

TEST_F(HostFiles, DirectorySearch) {
  for (const char* name : {"b.txt", "A.txt", "c.dat", "a.TXT.bak"}) TempDrive::writeFile(c_ + "/w/" + name, "x");
  TempDrive::makeDirectory(c_ + "/w/Sub");
  // The name with a backslash and the one with a stray byte never appear in listings, so * gives
  // seven entries.
  TempDrive::writeFile(c_ + "/w/bad\\name", "x");
  TempDrive::writeFile(c_ + "/w/bad\xff", "x");
  // Entries come in case-insensitive order: A.txt, then a.TXT.bak, and Sub last.
  EXPECT_EQ(list("C:\\w\\*"),
            (std::vector<std::string>{"./", "../", "A.txt", "a.TXT.bak", "b.txt", "c.dat", "Sub/"}));
  EXPECT_EQ(list("C:\\w\\*.txt"), (std::vector<std::string>{"A.txt", "b.txt"}));
  // ? matches exactly one character, and the pattern ignores case.
  EXPECT_EQ(list("C:\\w\\?.TXT"), (std::vector<std::string>{"A.txt", "b.txt"}));
  EXPECT_EQ(list("C:\\w\\sub"), (std::vector<std::string>{"Sub/"}));
  // *.* also matches Sub, which has no dot, so all seven entries come back.
  EXPECT_EQ(list("C:\\w\\*.*").size(), 7u);

  // Names beyond ASCII in the order of compareNoCase, those equal without regard to case by name.
  TempDrive::makeDirectory(c_ + "/w/mixed");
  // The expected order is built with the same compareNoCase, ties broken by byte order, and then
  // ./ and ../ are put first.
  std::vector<std::string> mixed = {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", "Etat", "zebra", "\xc3\x84rger", "\xc3\xa4rger",
                                    "\xe2\x82\xac", "\xf0\x9f\x98\x80", "a\xc3\x9f", "Ab", "_x", "~y"};
  for (const std::string& name : mixed) TempDrive::writeFile(c_ + "/w/mixed/" + name, "x");
  std::sort(mixed.begin(), mixed.end(), [](const std::string& a, const std::string& b) {
    int order = compareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  mixed.insert(mixed.begin(), {"./", "../"});
  EXPECT_EQ(list("C:\\w\\mixed\\*"), mixed);

  FindData data;
  // No match gives FileNotFound. A missing folder, or a file used as a folder, gives PathNotFound.
  EXPECT_EQ(findFirstFile("C:\\w\\*.xyz", data), nullptr);
  EXPECT_EQ(getLastError(), error::FileNotFound);
  EXPECT_EQ(findFirstFile("C:\\none\\*", data), nullptr);
  EXPECT_EQ(getLastError(), error::PathNotFound);
  EXPECT_EQ(findFirstFile("C:\\w\\b.txt\\*", data), nullptr);
  EXPECT_EQ(getLastError(), error::PathNotFound);

  // No dot entries at a drive root.
  std::vector<std::string> root = list("C:\\*");
  EXPECT_EQ(std::count(root.begin(), root.end(), "./"), 0);
  EXPECT_EQ(std::count(root.begin(), root.end(), "w/"), 1);
  EXPECT_EQ(list("Z:\\*")[0] == "./", false);
}

// A search of a folder of many entries asks the progress of its thread as it reads them, and stops
// where it answers false; nested scopes answer in turn, the innermost first.
TEST_F(HostFiles, DirectorySearchStopsWhereTheProgressSaysSo) {
  constexpr int entries = 1000;
  TempDrive::makeDirectory(c_ + "/w/many");
  for (int i = 0; i < entries; ++i) TempDrive::writeFile(c_ + "/w/many/f" + std::to_string(i), "");
  int asked = 0;
  {
    // This progress always answers true and counts how often it is asked.
    ProgressScope always([&] { return ++asked > 0; });
    EXPECT_EQ(list("C:\\w\\many\\*").size(), entries + 2u);
  }
  // Before the search and after every few hundred entries.
  EXPECT_GE(asked, 1 + entries / 256);
  const int questions = asked;
  // 0 stops the search at its first question, and questions-1 stops it at its last. Each run must
  // end with calls = answeredYes + 1, because the search stops at the first false.
  for (int answeredYes : {0, 1, questions - 1}) {
    SCOPED_TRACE(answeredYes);
    int calls = 0;
    ProgressScope stopping([&] { return ++calls <= answeredYes; });
    FindData data;
    EXPECT_EQ(findFirstFile("C:\\w\\many\\*", data), nullptr);
    EXPECT_EQ(getLastError(), error::Cancelled);
    EXPECT_EQ(calls, answeredYes + 1);
    // While the stopping scope is open, its callback keeps answering false. An inner scope that
    // answers true takes over until it closes.
    EXPECT_FALSE(goOn());
    {
      ProgressScope inner([] { return true; });
      EXPECT_TRUE(goOn());
    }
    EXPECT_FALSE(goOn());
  }
  // Once every scope has closed, goOn answers true again, and a full search lists all entries plus
  // the two dot entries.
  EXPECT_TRUE(goOn());
  EXPECT_EQ(list("C:\\w\\many\\*").size(), entries + 2u);
}

TEST(HostNames, CompareAndMatch) {
  // compareNoCase folds case beyond ASCII too, as the umlaut pair shows.
  EXPECT_EQ(compareNoCase("abc", "ABC"), 0);
  EXPECT_LT(compareNoCase("abc", "ABD"), 0);
  EXPECT_EQ(compareNoCase("\xc3\xa4rger", "\xc3\x84RGER"), 0);  // ä and Ä
  EXPECT_TRUE(isWindowsName("n\xc3\xa4me"));
  // isWindowsName rejects a backslash and an incomplete multi-byte sequence.
  EXPECT_FALSE(isWindowsName("a\\b"));
  EXPECT_FALSE(isWindowsName("a\xc3"));
  struct Row {
    const char* name;
    const char* pattern;
    bool match;
  } rows[] = {
      {"file.txt", "*", true},   {"file.txt", "*.*", true},   {"file", "*.*", true},
      {"file.txt", "*.TXT", true}, {"file.txt", "f?le.txt", true}, {"file.txt", "*.dat", false},
      {"a", "?", true},          {"", "?", false},              {"abc", "a*c*", true},
  };
  for (const Row& row : rows) EXPECT_EQ(matchSearchPattern(row.name, row.pattern), row.match) << row.name;
}

}  // namespace
}  // namespace host
