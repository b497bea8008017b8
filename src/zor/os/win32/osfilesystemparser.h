// The entries of one directory of the file system, in the order the system reports them.
#pragma once

#include "host/files.h"
#include "zor/os/directoryparser.h"

namespace zor::os {

class OsFileSystemParser : public DirectoryParser {
 public:
  // Starts the search for `pattern` ("*" when empty) in `directory`; the parser then stands on the
  // first entry (the "." and ".." entries passed over with `skipDots`), or is exhausted.
  OsFileSystemParser(const WindowsPath& directory, const WString& pattern, bool skipDots);
  OsFileSystemParser(const WindowsPath& directory, bool skipDots);
  OsFileSystemParser(const OsFileSystemParser&) = delete;
  OsFileSystemParser& operator=(const OsFileSystemParser&) = delete;
  ~OsFileSystemParser() override;

  // The other parser must be an OsFileSystemParser (a fatal error otherwise).
  bool equals(const DirectoryParser& other) const override;
  void next() override;
  // The current entry's name, without its directory.
  const WindowsPath& current() const override { return entry_; }
  bool isValid() const override { return findHandle_ != nullptr; }
  // A symbolic link is an entry of its own, never a directory.
  bool isDirectory() const override { return currentIsDirectory_; }

 private:
  void start(const WindowsPath& directory, const WString& pattern);
  void move();
  void skipDotEntries();
  void take(const host::FindData& data);

  bool skipDots_;
  bool currentIsDirectory_ = false;
  WindowsPath entry_;
  host::SearchHandle findHandle_ = nullptr;
};

}  // namespace zor::os
