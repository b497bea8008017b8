/*
 * Checks how OsFile opens, reads, writes, positions and closes Windows-style paths that map onto a
 * temporary host directory, and the exception each misuse raises. Every test builds the file
 * through a WindowsPath such as C:\f.bin and inspects the result through the matching host path
 * under c_, so each check covers both the path mapping and the file operation. Failures are
 * compared through expectOsFailure by message number, function record, source file and system
 * text. Modes 1 to 5 are the ones accepted here, with 1 read-only, 2 and 3 writing from the start,
 * 4 truncating and 5 appending.
 */
#include "zor/os/win32/osfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "zor/os/ostest.h"
#include "support/tempdrive.h"
#include "zor/os/filesystem.h"

namespace zor::os {
namespace {

using test::expectOsFailure;
using test::narrow;
using test::raised;
using test::reasonText;
using zor::test::TempDrive;

const char* const kFile = "os/win32/osfile";

class OsFileTest : public zor::test::TempDriveTest {
 protected:
  // The assertion stops every test early if drive C is not reachable through FileSystem; c_ is the
  // host directory behind C:\, used to prepare and read back files outside OsFile.
  void SetUp() override {
    ASSERT_TRUE(FileSystem::isDirectory(WindowsPath(u"C:\\")));
    c_ = drive_.driveC();
  }
  std::string c_;
};

// A default-constructed OsFile is closed with mode 0, and each operation except open must refuse
// to run on it.
TEST_F(OsFileTest, EveryOperationButOpenNeedsAnOpenFile) {
  OsFile file;
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.getMode(), 0);
  char buffer[4];
  struct Row {
    const FunctionRecord* function;
    std::function<void()> call;
  } rows[] = {
      {&FNC_read, [&] { file.read(buffer, 4); }},
      {&FNC_write, [&] { file.write(buffer, 4); }},
      {&FNC_close, [&] { file.close(); }},
      {&FNC_flush, [&] { file.flush(); }},
      {&FNC_getPosition, [&] { file.getPosition(); }},
      {&FNC_setPosition, [&] { file.setPosition(0, 3); }},
      {&FNC_getSize, [&] { file.getSize(); }},
  };
  // Each row must raise message 31 with no system text, class CLS_OsFile and no arguments; only
  // the function record differs between rows.
  for (const Row& row : rows) {
    auto failure = raised(row.call);
    expectOsFailure(failure, 31, *row.function, kFile, u"");
    EXPECT_EQ(failure->getClass(), &CLS_OsFile);
    EXPECT_EQ(failure->getArguments(), nullptr);
  }
}

TEST_F(OsFileTest, OpenFailures) {
  OsFile file;
  // A missing file opened with mode 1 yields message 57, is marked important, and names the path
  // in its reason text; the object stays closed with mode 0.
  auto missing = raised([&] { file.open(WindowsPath(u"C:\\none.txt"), 1); });
  expectOsFailure(missing, 57, FNC_open, kFile, u"The system cannot find the file specified.\r\n");
  EXPECT_TRUE(missing->isImportant());
  EXPECT_EQ(reasonText(*missing), "Unable to open file 'C:\\none.txt'.");
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.getMode(), 0);

  // Modes outside 1..5 are refused with message 38 before the system is asked, so no system text
  // is attached and no file appears.
  for (std::int32_t mode : {0, 6, -1}) {
    auto invalid = raised([&] { file.open(WindowsPath(u"C:\\x.txt"), mode); });
    expectOsFailure(invalid, 38, FNC_open, kFile, u"");
  }
  EXPECT_FALSE(TempDrive::exists(c_ + "/x.txt"));

  // A directory is never truncated and cannot be opened.
  TempDrive::makeDirectory(c_ + "/dir");
  TempDrive::writeFile(c_ + "/dir/keep", "k");
  // Mode 4 on a directory is denied, and the check on dir/keep shows the directory's contents were
  // not emptied by the attempt.
  auto directory = raised([&] { file.open(WindowsPath(u"C:\\dir"), 4); });
  expectOsFailure(directory, 57, FNC_open, kFile, u"Access is denied.\r\n");
  EXPECT_EQ(TempDrive::readFile(c_ + "/dir/keep"), "k");

  // A read-only file opens for reading only.
  TempDrive::writeFile(c_ + "/ro.txt", "ro");
  ::chmod((c_ + "/ro.txt").c_str(), 0444);
  // Mode 5 on a file with permission 0444 is denied, while mode 1 then succeeds and sees both
  // bytes of "ro".
  auto readOnly = raised([&] { file.open(WindowsPath(u"C:\\ro.txt"), 5); });
  expectOsFailure(readOnly, 57, FNC_open, kFile, u"Access is denied.\r\n");
  file.open(WindowsPath(u"C:\\ro.txt"), 1);
  EXPECT_EQ(file.getSize(), 2u);
}

// Each row pairs a mode with the content expected after writing "abc" over "0123456789".
TEST_F(OsFileTest, WriteModes) {
  struct Row {
    std::int32_t mode;
    const char* result;
  } rows[] = {
      {2, "abc3456789"},
      {3, "abc3456789"},
      {4, "abc"},
      {5, "0123456789abc"},
  };
  for (const Row& row : rows) {
    // The file is rewritten for every row, so one mode's result never feeds the next.
    TempDrive::writeFile(c_ + "/f.bin", "0123456789");
    {
      // The inner scope destroys the file before reading it back. For mode 2 or 3 "abc" overwrites
      // from offset 0, giving "abc3456789"; mode 4 truncates first, giving "abc"; mode 5 writes at
      // the end, giving "0123456789abc".
      OsFile file;
      file.open(WindowsPath(u"C:\\f.bin"), row.mode);
      EXPECT_EQ(file.getMode(), row.mode);
      file.write("abc", 3);
      file.flush();
    }
    EXPECT_EQ(TempDrive::readFile(c_ + "/f.bin"), row.result) << row.mode;
  }
  // Modes 2 and 4 create a missing file.
  for (std::int32_t mode : {2, 4}) {
    OsFile file;
    // The name is built from the mode, giving C:\new2 and C:\new4, so each mode is checked to
    // create its own empty file.
    file.open(WindowsPath(u"C:\\new" + StringConverter::toWString(mode)), mode);
    EXPECT_EQ(file.getSize(), 0u);
  }
  EXPECT_TRUE(TempDrive::exists(c_ + "/new2"));
  EXPECT_TRUE(TempDrive::exists(c_ + "/new4"));
}

// Mode 4 on a name that differs in case only truncates the existing file, as Windows does; a link
// whose target is missing is not created through.
TEST_F(OsFileTest, TruncatingFindsNamesWithoutRegardToCase) {
  // Mode 4 on a name that differs only in case finds the existing file instead of creating a new
  // one.
  TempDrive::makeDirectory(c_ + "/dir");
  TempDrive::writeFile(c_ + "/dir/File.txt", "0123456789");
  {
    OsFile file;
    file.open(WindowsPath(u"C:\\dir\\FILE.TXT"), 4);
    file.write("abc", 3);
  }
  EXPECT_EQ(TempDrive::readFile(c_ + "/dir/File.txt"), "abc");
  // No second, upper-case file exists beside File.txt.
  EXPECT_FALSE(TempDrive::exists(c_ + "/dir/FILE.TXT"));
  {
    OsFile file;
    file.open(WindowsPath(u"C:\\DIR\\file.txt"), 1);
    EXPECT_EQ(file.getSize(), 3u);
  }

  // The relative link points at File.txt; opening it as LINK with mode 4 truncates and writes
  // through to the target, leaving "z".
  ASSERT_EQ(::symlink("File.txt", (c_ + "/dir/link").c_str()), 0);
  {
    OsFile file;
    file.open(WindowsPath(u"C:\\dir\\LINK"), 4);
    file.write("z", 1);
  }
  EXPECT_EQ(TempDrive::readFile(c_ + "/dir/File.txt"), "z");

  // A dangling link is reported as a missing file, and its target name is not created by the open.
  ASSERT_EQ(::symlink("missing", (c_ + "/dir/dangling").c_str()), 0);
  OsFile file;
  auto dangling = raised([&] { file.open(WindowsPath(u"C:\\dir\\dangling"), 4); });
  expectOsFailure(dangling, 57, FNC_open, kFile, u"The system cannot find the file specified.\r\n");
  EXPECT_FALSE(TempDrive::exists(c_ + "/dir/missing"));
  // A missing folder and an unknown drive letter both give the path-not-found text rather than
  // file-not-found.
  auto noFolder = raised([&] { file.open(WindowsPath(u"C:\\dir\\none\\x.txt"), 4); });
  expectOsFailure(noFolder, 57, FNC_open, kFile, u"The system cannot find the path specified.\r\n");
  auto noDrive = raised([&] { file.open(WindowsPath(u"Q:\\x.txt"), 4); });
  expectOsFailure(noDrive, 57, FNC_open, kFile, u"The system cannot find the path specified.\r\n");
  EXPECT_FALSE(file.isOpen());
}

TEST_F(OsFileTest, ReadingAndPositions) {
  TempDrive::writeFile(c_ + "/f.bin", "0123456789");
  OsFile file;
  // Trace: reading 4 bytes gives "0123" and position 4; moving -2 from the current position
  // (origin 1) gives 2; reading 8 bytes then returns "23456789".
  file.open(WindowsPath(u"C:\\f.bin"), 3);
  char buffer[8] = {};
  EXPECT_EQ(file.read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(file.getPosition(), 4u);
  file.setPosition(-2, 1);
  EXPECT_EQ(file.read(buffer, 8), 8u);
  EXPECT_EQ(std::string(buffer, 8), "23456789");
  // A further read at the end returns 0 instead of raising.
  EXPECT_EQ(file.read(buffer, 8), 0u);  // at the end: no failure
  // Origin 2 is the end, so position 10 equals the size; origin 0 is the start, and from 6 only
  // "6789" remains, hence 4.
  file.setPosition(0, 2);
  EXPECT_EQ(file.getPosition(), file.getSize());
  file.setPosition(6, 0);
  EXPECT_EQ(file.read(buffer, 8), 4u);

  // Origin 3 is refused with message 38 and no system text, while moving before the start reaches
  // the system and carries its text with message 25.
  auto origin = raised([&] { file.setPosition(0, 3); });
  expectOsFailure(origin, 38, FNC_setPosition, kFile, u"");
  auto negative = raised([&] { file.setPosition(-1, 0); });
  expectOsFailure(negative, 25, FNC_setPosition, kFile,
                  u"An attempt was made to move the file pointer before the beginning of the file.\r\n");
  // Still open and usable.
  file.setPosition(1, 0);
  EXPECT_EQ(file.read(buffer, 1), 1u);
  EXPECT_EQ(buffer[0], '1');
  // Positions beyond 4 GiB pass both halves.
  file.setPosition(0x100000005LL, 0);
  EXPECT_EQ(file.getPosition(), 0x100000005ull);
}

TEST_F(OsFileTest, FailuresLeaveTheFileUsable) {
  TempDrive::writeFile(c_ + "/f.bin", "0123456789");
  OsFile file;
  // In mode 1, write raises message 26 and flush raises message 20, both with access denied, and
  // the file can still be read afterwards.
  file.open(WindowsPath(u"C:\\f.bin"), 1);
  auto write = raised([&] { file.write("x", 1); });
  expectOsFailure(write, 26, FNC_write, kFile, u"Access is denied.\r\n");
  auto flush = raised([&] { file.flush(); });
  expectOsFailure(flush, 20, FNC_flush, kFile, u"Access is denied.\r\n");
  char c = 0;
  EXPECT_EQ(file.read(&c, 1), 1u);

}

TEST_F(OsFileTest, SecondOpenAndClose) {
  TempDrive::writeFile(c_ + "/f.bin", "0123456789");
  OsFile file;
  file.open(WindowsPath(u"C:\\f.bin"), 1);
  // Opening an already open file fails with MSG_CloseFileHandleFailed; its first argument is the
  // new path prefixed with the mark U+E000.
  auto again = raised([&] { file.open(WindowsPath(u"C:\\other.bin"), 2); });
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->getReason(), &MSG_CloseFileHandleFailed);
  EXPECT_EQ(again->getFunction(), &FNC_open);
  EXPECT_EQ(again->getArguments()->getArgument(0), u"\uE000C:\\other.bin");
  ASSERT_NE(again->getData(), nullptr);  // the system text, whatever it is then
  // The failed second open creates no file, and the first file keeps mode 1 and reads from offset
  // 0.
  EXPECT_FALSE(TempDrive::exists(c_ + "/other.bin"));
  // The first file stays open and unchanged.
  EXPECT_EQ(file.getMode(), 1);
  char buffer[3] = {};
  EXPECT_EQ(file.read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "012");

  // close clears isOpen but leaves getMode at its last value; closing again raises message 31.
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.getMode(), 1);
  auto closed = raised([&] { file.close(); });
  expectOsFailure(closed, 31, FNC_close, kFile, u"");
}

TEST_F(OsFileTest, SharingAndDestruction) {
  {
    OsFile writer;
    // While the writer holds the file in mode 2, a reader using a differently cased name is
    // refused with the sharing-violation text.
    writer.open(WindowsPath(u"C:\\f.bin"), 2);
    OsFile reader;
    auto shared = raised([&] { reader.open(WindowsPath(u"C:\\F.BIN"), 1); });
    expectOsFailure(shared, 57, FNC_open, kFile,
                    u"The process cannot access the file because it is being used by another process.\r\n");
    writer.write("w", 1);
  }
  // The destructor closed the writer: readers may share the file now.
  OsFile first, second;
  // Once the writer is destroyed, two readers in mode 1 open the file together and see the single
  // byte "w".
  first.open(WindowsPath(u"C:\\f.bin"), 1);
  second.open(WindowsPath(u"C:\\f.bin"), 1);
  EXPECT_EQ(second.getSize(), 1u);
}

}  // namespace
}  // namespace zor::os
