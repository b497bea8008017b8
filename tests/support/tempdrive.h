// A fresh temporary folder for the simulated drive C (ZOR_DRIVE_C) and the temporary folder
// (TMPDIR), removed with everything in it at the end; the previous variables are put back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zor::test {

class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // The host folder that holds the drive and the temporary folder.
  const std::string& base() const { return base_; }
  // The host folder of drive C (created by the host layer on first use).
  std::string driveC() const { return base_ + "/drive_c"; }
  // The host folder of TMPDIR (exists).
  std::string tempDir() const { return base_ + "/tmp"; }

  // Host file helpers for arranging and checking a test.
  static void writeFile(const std::string& hostPath, const std::string& content);
  static std::string readFile(const std::string& hostPath);
  static bool exists(const std::string& hostPath);
  // The target text of a symbolic link; "(no link)" when the path names none.
  static std::string linkTarget(const std::string& hostPath);
  static void makeDirectory(const std::string& hostPath);

 private:
  void setVariable(const char* name, const std::string& value);

  std::string base_;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// A test fixture with its own drive.
class TempDriveTest : public ::testing::Test {
 protected:
  TempDrive drive_;
};

}  // namespace zor::test
