/*
 * Gives each test a fresh host folder made by mkdtemp under TMPDIR (only when it is an absolute
 * path) or /tmp, and points ZOR_DRIVE_C and TMPDIR into it. setVariable records each variable's
 * earlier state in saved_ before overwriting it, and the destructor replays saved_ in reverse, so
 * a variable set twice ends at its first value. The destructor then makes the tree writable and
 * removes it. writeFile and makeDirectory report failures with ADD_FAILURE instead of throwing;
 * readFile returns an empty text for a file it cannot open.
 */
#include "support/tempdrive.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zor::test {

TempDrive::TempDrive() {
  const char* tmp = std::getenv("TMPDIR");
  // A relative or empty TMPDIR falls back to /tmp; for example TMPDIR=tmp gives
  // /tmp/zor-drive-XXXXXX.
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/zor-drive-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy of
  // the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "cannot create " << pattern;
  base_ = buffer.data();
  // Only the temporary folder is created, because TMPDIR will point at it; drive_c is left to be
  // created later.
  makeDirectory(tempDir());
  setVariable("ZOR_DRIVE_C", driveC());
  setVariable("TMPDIR", tempDir());
}

TempDrive::~TempDrive() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second.first) {
      ::setenv(it->first.c_str(), it->second.second.c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
  // Files made read-only by a test are removable; the tree never holds links that are followed.
  std::error_code error;
  // The error_code overloads keep a failing walk from throwing out of the destructor. Skipping
  // links keeps chmod from reaching their targets, and 0700 on folders lets remove_all list and
  // delete their contents.
  for (auto entry = std::filesystem::recursive_directory_iterator(base_, error);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (!entry->is_symlink()) ::chmod(entry->path().c_str(), entry->is_directory() ? 0700 : 0600);
  }
  std::filesystem::remove_all(base_, error);
}

void TempDrive::setVariable(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  // The flag records whether the variable existed, so the destructor unsets it instead of setting
  // it to an empty value.
  saved_.push_back({name, {old != nullptr, old != nullptr ? std::string(old) : std::string()}});
  ::setenv(name, value.c_str(), 1);
}

void TempDrive::writeFile(const std::string& hostPath, const std::string& content) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) ADD_FAILURE() << "cannot write " << hostPath;
}

std::string TempDrive::readFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDrive::exists(const std::string& hostPath) {
  struct stat status {};
  // lstat makes a dangling symbolic link count as existing.
  return ::lstat(hostPath.c_str(), &status) == 0;
}

std::string TempDrive::linkTarget(const std::string& hostPath) {
  std::error_code error;
  std::filesystem::path target = std::filesystem::read_symlink(hostPath, error);
  return error ? std::string("(no link)") : target.string();
}

void TempDrive::makeDirectory(const std::string& hostPath) {
  std::error_code error;
  std::filesystem::create_directories(hostPath, error);
  if (error) ADD_FAILURE() << "cannot create " << hostPath;
}

}  // namespace zor::test
