// A file opened for reading whose bytes are read at positions: readAt may be called from several
// threads at once (no file position is shared), so that workers read one archive side by side.
// The stream interface reads at a position of its own.
#pragma once

#include "host/positionedread.h"
#include "zor/base/io/streambase.h"
#include "zor/os/windowspath.h"

namespace zor::util {

class PositionedFileStream : public base::StreamBase {
 public:
  // The largest size a stream can express; a larger file is refused.
  static constexpr std::uint64_t maximumSize = 0xFFFFFFFFull;

  PositionedFileStream() = default;
  ~PositionedFileStream() override;

  // Opens an existing file for reading, shared for reading and writing; raises "Unable to open
  // file '...'." with the system's text, also for a file of 4 GiB or more.
  void open(const os::WindowsPath& path);

  // Reads up to `count` bytes at `position`; fewer only at the end of the file. Safe from several
  // threads at once; the stream's own position does not move.
  std::uint32_t readAt(std::uint32_t position, std::uint8_t* buffer, std::uint32_t count);

  using StreamBase::write;

  // The size when opened.
  std::uint32_t getSize() override { return size_; }
  void setPosition(std::uint32_t position) override { position_ = position; }
  std::uint32_t getPosition() override { return position_; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  // Read only: raises "Error writing data to a file.".
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override;
  void flush() override {}
  bool isOpen() override { return file_ != nullptr; }

 private:
  host::PositionedFile file_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t position_ = 0;
};

}  // namespace zor::util
