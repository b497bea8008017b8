/*
 * Tests the positioned-read layer against a temporary C: drive. The fixture writes a 100000-byte
 * file whose bytes follow a fixed formula. Four threads then read it at the same time through one
 * handle, at interleaved offsets, and compare each piece with the matching substring. Further
 * cases check the short read at the end of the file, the errors left by failed opens and reads,
 * and the processor count under a narrowed affinity.
 */
#include "host/positionedread.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <thread>
#include <vector>

#include "host/drives.h"
#include "host/error.h"
#include "host/files.h"
#include "support/tempdrive.h"

namespace host {
namespace {

class HostPositionedRead : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    std::string root;
    ASSERT_TRUE(mapPath("C:\\", root));
    zor::test::TempDrive::makeDirectory(drive_.driveC() + "/w");
    // The value i * 7 + i / 256, truncated to char, makes neighbouring positions differ, so a read
    // from a wrong offset fails the comparison. For example, i = 300 gives 2101, which is stored
    // as its low byte.
    for (int i = 0; i < 100000; ++i) content_.push_back(static_cast<char>(i * 7 + i / 256));
    zor::test::TempDrive::writeFile(drive_.driveC() + "/w/data.bin", content_);
  }
  std::string content_;
};

TEST_F(HostPositionedRead, ThreadsReadTheirOwnPositionsOfOneHandle) {
  PositionedFile file = openPositionedFile("C:\\W\\DATA.BIN");  // found without regard to case
  ASSERT_NE(file, nullptr);
  std::uint64_t size = 0;
  ASSERT_TRUE(getPositionedFileSize(file, size));
  EXPECT_EQ(size, content_.size());

  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      char buffer[997];
      // Thread t starts at t * 13 and steps by 4001, so the four threads read different, unaligned
      // offsets. Near the end a 997-byte read runs past the file, and substr shortens the expected
      // text to match.
      for (std::uint64_t at = t * 13; at < content_.size(); at += 4001) {
        std::uint32_t read = 0;
        // A failed call or a mismatch counts against this thread. Each thread writes only its own
        // slot of wrong, so the threads share no counter.
        if (!readAt(file, at, buffer, sizeof buffer, read) ||
            std::string(buffer, read) != content_.substr(at, sizeof buffer)) {
          ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));

  // At the end fewer bytes come, beyond it none.
  char buffer[100];
  std::uint32_t read = 1;
  EXPECT_TRUE(readAt(file, content_.size() - 10, buffer, 100, read));
  EXPECT_EQ(read, 10u);
  // Past the end the call still succeeds and sets read to 0, replacing the 10 left by the previous
  // call.
  EXPECT_TRUE(readAt(file, content_.size() + 10, buffer, 100, read));
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(closePositionedFile(file));
}

TEST_F(HostPositionedRead, FailuresSetTheLastError) {
  struct Case {
    const char* path;
    std::uint32_t error;
  } cases[] = {{"C:\\w\\none.bin", error::FileNotFound}, {"C:\\none\\x.bin", error::PathNotFound},
               {"C:\\w", error::AccessDenied}};
  // A missing file in an existing folder, a missing folder, and a folder opened as a file each
  // leave their own error code.
  for (const Case& c : cases) {
    EXPECT_EQ(openPositionedFile(c.path), nullptr) << c.path;
    EXPECT_EQ(getLastError(), c.error) << c.path;
  }

  // A handle of the file layer that holds it exclusively keeps it from being opened.
  FileHandle exclusive = createFile("C:\\w\\data.bin", access::GenericRead, 0, creation::OpenExisting);
  ASSERT_NE(exclusive, nullptr);
  // The share mode 0 given to createFile denies other opens, so this open fails for as long as
  // exclusive is held.
  EXPECT_EQ(openPositionedFile("C:\\w\\data.bin"), nullptr);
  EXPECT_EQ(getLastError(), error::SharingViolation);
  closeHandle(exclusive);

  std::uint32_t read = 0;
  char byte;
  // A null handle is refused and the failure is recorded as the last error.
  EXPECT_FALSE(readAt(nullptr, 0, &byte, 1, read));
  EXPECT_EQ(getLastError(), error::InvalidHandle);
}

// Run under taskset, a process sees the processors of its affinity, not those of the machine.
TEST(HostProcessors, CountFollowsTheAffinity) {
  // saved keeps the current affinity so it can be restored. one holds only the lowest-numbered
  // processor in it, so the count expected under one is 1.
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(getAvailableProcessorCount(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  // After the restore, the count equals the number of processors in saved, not the machine's
  // total.
  EXPECT_EQ(getAvailableProcessorCount(), static_cast<std::uint32_t>(CPU_COUNT(&saved)));
}

}  // namespace
}  // namespace host
