/*
 * Tests the host error layer: turning errno values into Windows error codes, telling a missing
 * file from a missing path, keeping the last error per thread, and giving Windows-worded message
 * text for a code. The table tests run one row per case and stream the input on failure, so a
 * failing row names itself.
 */
#include "host/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "support/tempdrive.h"

namespace host {
namespace {

// Several errno values share one code, so the mapping cannot be reversed: EACCES, EPERM and EISDIR
// all give 5, and errno 0 gives 0.
TEST(HostError, ErrnoMapsToWindowsCodes) {
  struct Row {
    int errnoValue;
    std::uint32_t code;
  } rows[] = {
      {0, 0},        {ENOENT, 2},   {ENOTDIR, 3},  {EACCES, 5},    {EPERM, 5},      {EISDIR, 5},
      {EXDEV, 17},   {EROFS, 19},   {EWOULDBLOCK, 32}, {EINVAL, 87}, {ENOSPC, 112}, {ENOTEMPTY, 145},
      {EEXIST, 183}, {ENAMETOOLONG, 206}, {ELOOP, 1921}, {EIO, 1117},  {EPROTO, 31},
  };
  for (const Row& row : rows) EXPECT_EQ(errorFromErrno(row.errnoValue), row.code) << row.errnoValue;
}

TEST(HostError, MissingFileOrMissingPath) {
  zor::test::TempDrive drive;
  // ENOENT gives FileNotFound when the parent folder exists and PathNotFound when it is missing
  // too, as with missing/deeper; the call returns the code it stores as the last error.
  EXPECT_EQ(setLastErrorFromErrno(ENOENT, drive.base() + "/missing"), error::FileNotFound);
  EXPECT_EQ(getLastError(), error::FileNotFound);
  EXPECT_EQ(setLastErrorFromErrno(ENOENT, drive.base() + "/missing/deeper"), error::PathNotFound);
  EXPECT_EQ(getLastError(), error::PathNotFound);
}

TEST(HostError, LastErrorBelongsToTheThread) {
  setLastError(183);
  std::uint32_t other = 1;
  // The new thread starts with last error 0, not the 183 set here, and its own setLastError(5)
  // leaves this thread's value at 183.
  std::thread([&] {
    other = getLastError();
    setLastError(5);
  }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(getLastError(), 183u);
}

TEST(HostError, MessagesInWindowsWording) {
  struct Row {
    std::uint32_t code;
    const char* text;
  } rows[] = {
      {0, "The operation completed successfully.\r\n"},
      {2, "The system cannot find the file specified.\r\n"},
      {3, "The system cannot find the path specified.\r\n"},
      {5, "Access is denied.\r\n"},
      {17, "The system cannot move the file to a different disk drive.\r\n"},
      {18, "There are no more files.\r\n"},
      {32, "The process cannot access the file because it is being used by another process.\r\n"},
      {53, "The network path was not found.\r\n"},
      {80, "The file exists.\r\n"},
      {87, "The parameter is incorrect.\r\n"},
      {122, "The data area passed to a system call is too small.\r\n"},
      {123, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
      {131, "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
      {145, "The directory is not empty.\r\n"},
      {183, "Cannot create a file when that file already exists.\r\n"},
      {267, "The directory name is invalid.\r\n"},
      {424242, ""},
  };
  // Every known text ends in CR LF; a code with no text, such as 424242, gives an empty string.
  for (const Row& row : rows) EXPECT_EQ(formatMessage(row.code), row.text) << row.code;
}

}  // namespace
}  // namespace host
