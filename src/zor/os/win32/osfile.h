// An open file of the file system.
#pragma once

#include "host/files.h"
#include "zor/logrecords.h"
#include "zor/os/filebase.h"

namespace zor::os {

class OsFile : public FileBase {
 public:
  OsFile();
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  // Closes an open file; a failure of that close is swallowed.
  ~OsFile() override;

  // Modes: 1 read (shared for reading and writing, the file must exist); 2 write (opened or
  // created, not truncated); 3 read and write; 4 write, an existing file truncated; 5 append.
  void open(const WindowsPath& path, std::int32_t mode) override;
  // Returns the bytes read: fewer than asked at the end of the file, 0 after it.
  std::uint32_t read(void* buffer, std::uint32_t count) override;
  void write(const void* buffer, std::uint32_t count) override;
  void close() override;
  void flush() override;
  std::uint64_t getPosition() override;
  void setPosition(std::int64_t offset, std::int32_t origin) override;
  std::int32_t getMode() const override { return mode_; }
  bool isOpen() const override { return handle_ != nullptr; }
  std::uint64_t getSize() override;

 private:
  void checkOpen(const FunctionRecord& function, std::int32_t line) const;

  host::FileHandle handle_ = nullptr;
  std::int32_t mode_ = 0;
};

}  // namespace zor::os
