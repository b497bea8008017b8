// All files below a directory whose names match a wildcard, depth first, as paths relative to it.
#pragma once

#include <deque>
#include <utility>

#include "zor/os/directoryparser.h"

namespace zor::os {

class RecursiveFileSystemParser : public DirectoryParser {
 public:
  // Stands on the first matching file, or is exhausted. An empty pattern matches every name.
  RecursiveFileSystemParser(const WindowsPath& root, const WString& pattern);
  RecursiveFileSystemParser(const RecursiveFileSystemParser&) = delete;
  RecursiveFileSystemParser& operator=(const RecursiveFileSystemParser&) = delete;
  ~RecursiveFileSystemParser() override;

  // The other parser must be a RecursiveFileSystemParser (a fatal error otherwise); two parsers
  // are equal when both are exhausted or both are not.
  bool equals(const DirectoryParser& other) const override;
  void next() override;
  // The current file's path relative to the root.
  const WindowsPath& current() const override { return entry_; }
  bool isValid() const override { return !stack_.empty(); }
  bool isDirectory() const override { return false; }

 private:
  void advance();

  // Each level: its directory and the parser over it; the last is the deepest.
  std::deque<std::pair<WindowsPath, AutoPointer<DirectoryParser>>> stack_;
  WString pattern_;
  WindowsPath entry_;
  WindowsPath root_;
};

}  // namespace zor::os
