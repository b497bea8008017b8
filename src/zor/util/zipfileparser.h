// Listings of the entries of a Zipfile below a directory, in path order.
#pragma once

#include <cstdint>
#include <vector>

#include "zor/base/memory/smartpointer.h"
#include "zor/os/directoryparser.h"
#include "zor/util/zipfile.h"

namespace zor::util {

// Every entry below the directory, at any depth, whose name matches the pattern (an empty
// pattern matches everything).
class RecursiveZipfileParser : public os::DirectoryParser {
 public:
  RecursiveZipfileParser(base::SmartPointer<Zipfile> zipfile, const os::WindowsPath& directory,
                         const WString& pattern);

  // The same Zipfile at the same index.
  bool equals(const os::DirectoryParser& other) const override;
  void next() override;
  const os::WindowsPath& current() const override;
  bool isValid() const override { return index_ < count_; }
  bool isDirectory() const override;

  std::uint32_t getIndex() const { return index_; }
  const Zipfile* getZipfile() const { return zipfile_.getBody(); }

 private:
  void seek();

  base::SmartPointer<Zipfile> zipfile_;
  os::WindowsPath directory_;
  WString pattern_;
  std::uint32_t index_;
  std::uint32_t count_;
  bool inside_ = false;
};

// The entries directly in the directory whose name matches the pattern, then the directories
// that hold the deeper entries (each once, in the order first met) whose path matches it.
class ZipfileParser : public os::DirectoryParser {
 public:
  ZipfileParser(base::SmartPointer<Zipfile> zipfile, const os::WindowsPath& directory, const WString& pattern);

  bool equals(const os::DirectoryParser& other) const override;
  void next() override;
  const os::WindowsPath& current() const override;
  bool isValid() const override;
  bool isDirectory() const override;

  // The archive layer's pattern test, also used by the recursive walk of the file system: whether
  // the entry path's text matches the pattern path's text as a wildcard pattern. Never raises.
  static bool matchesPattern(const os::WindowsPath& entry, const os::WindowsPath& pattern);

 private:
  void seek();
  bool matches(const WString& text) const;

  RecursiveZipfileParser entries_;
  os::WindowsPath directory_;
  WString pattern_;
  std::vector<os::WindowsPath> directories_;
  std::uint32_t directoryIndex_ = 0;
};

}  // namespace zor::util
