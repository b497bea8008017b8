// Archives compiled into the program: tables of entries in read-only data, read through a
// read-only handler, and the listing of such a table.
#pragma once

#include <cstdint>

#include "zor/util/archivehandler.h"

namespace zor::util {

// One entry of a compiled-in table. Names use "/" between directories.
struct EmbeddedArchiveEntry {
  static constexpr std::uint32_t methodStored = 0;
  static constexpr std::uint32_t methodDeflated = 1;  // raw deflate

  const std::uint8_t* data;
  std::uint32_t size;
  std::uint32_t method;
  const char16_t* name;
};

// A contiguous table of entries.
struct EmbeddedArchiveTable {
  const EmbeddedArchiveEntry* first;
  std::uint32_t count;

  const EmbeddedArchiveEntry* end() const { return first + count; }
};

// A read-only handler over a table. Entries are found by their path with "\" read as "/",
// without regard to case; the first equal name wins. Writing operations do nothing.
class EmbeddedArchiveHandler : public ArchiveHandler {
 public:
  explicit EmbeddedArchiveHandler(const EmbeddedArchiveTable& table);

  // The entry's bytes; raises "File '...' not found." for an absent entry and "Type not
  // supported." for an entry of an unknown method.
  base::StreamPointer openReadStream(const os::WindowsPath& path) override;
  // Mode 1 opens the entry for reading; any other mode gives a null stream.
  base::StreamPointer openStream(const os::WindowsPath& path, std::int32_t mode) override;
  base::StreamPointer createStream(const os::WindowsPath&) override { return {}; }
  os::WindowsPath getFilePath(const os::WindowsPath&) override { return {}; }
  void visitPath(ArchiveVisitor&, void*, const os::WindowsPath&, std::int32_t) override {}
  void writeFromStream(base::StreamBase&, const os::WindowsFileProperties&, const os::WindowsPath&) override {}
  void addFile(const os::WindowsPath&, const os::WindowsPath&, std::int32_t) override {}
  // Hands the open entry with default file properties to the visitor.
  void visitEntry(const os::WindowsPath& path, ArchiveVisitor& visitor, void* argument,
                  std::int32_t option) override;
  void extractToStream(const os::WindowsPath& path, base::StreamBase& target) override;
  // Writes the entry to the file (its parent directories created) with default file properties.
  // With policy 1 an existing file is refused with "File '...' already exists.".
  void extractToFile(const os::WindowsPath& path, const os::WindowsPath& targetFile, std::int32_t policy) override;
  bool exists(const os::WindowsPath& path) override { return find(path) != nullptr; }
  bool isDirectory(const os::WindowsPath&) override { return false; }
  void copy(const os::WindowsPath&, const os::WindowsPath&, std::int32_t) override {}
  void move(const os::WindowsPath&, const os::WindowsPath&) override {}
  void remove(const os::WindowsPath&) override {}
  void removeDirectory(const os::WindowsPath&) override {}
  void commit() override {}
  os::DirectoryIterator createParser(const os::WindowsPath& directory, const WString& pattern,
                                     bool recursive) override;
  os::WindowsPath getRootPath() override { return {}; }

  // The first entry whose name equals the path, or null.
  const EmbeddedArchiveEntry* find(const os::WindowsPath& path) const;

 private:
  EmbeddedArchiveTable table_;
};

// The entries of a table below a directory: those directly in it, or with `recursive` those at
// any depth, whose remaining path matches the pattern (all for an empty pattern). Entries are
// reported in table order, as paths below the directory.
class EmbeddedArchiveParser : public os::DirectoryParser {
 public:
  EmbeddedArchiveParser(const EmbeddedArchiveTable& table, const os::WindowsPath& directory, const WString& pattern,
                        bool recursive);

  // Both stand at the same entry.
  bool equals(const os::DirectoryParser& other) const override;
  void next() override;
  const os::WindowsPath& current() const override { return current_; }
  bool isValid() const override { return entry_ != end_; }
  bool isDirectory() const override { return false; }

 private:
  void seek();

  const EmbeddedArchiveEntry* entry_;
  const EmbeddedArchiveEntry* end_;
  os::WindowsPath directory_;
  WString prefix_;
  WString pattern_;
  bool recursive_;
  os::WindowsPath current_;
};

}  // namespace zor::util
