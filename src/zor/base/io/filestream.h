// A stream over a file of the file system. The stream keeps the file's position itself and moves
// the file only when a new position differs from it.
#pragma once

#include "zor/base/io/streambase.h"
#include "zor/os/win32/osfile.h"
#include "zor/os/windowspath.h"

namespace zor::base {

class FileStream : public StreamBase {
 public:
  // The largest size and position a stream can express; a larger file is refused.
  static constexpr std::uint64_t maximumSize = 0xFFFFFFFFull;

  // A closed file.
  FileStream();
  // Closes an open file; a failure of that close is swallowed.
  ~FileStream() override;

  // Modes and failures of os::OsFile::open. A file of 4 GiB or more is closed again and refused.
  void open(const os::WindowsPath& path, std::int32_t mode);

  using StreamBase::write;

  std::uint32_t getSize() override;
  void setPosition(std::uint32_t position) override;
  std::uint32_t getPosition() override;
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  // A write that would take the file to 4 GiB or beyond is refused before anything is written.
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override;
  void flush() override;
  bool isOpen() override;

 private:
  // The file's position, asked of the file when not known (after opening fails, a failed call, or
  // closing).
  std::uint64_t filePosition();

  os::OsFile file_;
  std::uint64_t position_ = 0;
  bool positionKnown_ = false;
};

}  // namespace zor::base
