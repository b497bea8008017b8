// The interface of an open file.
#pragma once

#include <cstdint>

#include "zor/os/windowspath.h"

namespace zor::os {

class FileBase {
 public:
  // Modes of open.
  static constexpr std::int32_t modeRead = 1;
  static constexpr std::int32_t modeWrite = 2;
  static constexpr std::int32_t modeReadWrite = 3;
  static constexpr std::int32_t modeTruncate = 4;
  static constexpr std::int32_t modeAppend = 5;

  virtual ~FileBase();
  virtual void open(const WindowsPath& path, std::int32_t mode) = 0;
  virtual std::uint32_t read(void* buffer, std::uint32_t count) = 0;
  virtual void write(const void* buffer, std::uint32_t count) = 0;
  virtual void close() = 0;
  virtual void flush() = 0;
  virtual std::uint64_t getPosition() = 0;
  // Origin 0 from the beginning, 1 from the current position, 2 from the end.
  virtual void setPosition(std::int64_t offset, std::int32_t origin) = 0;
  virtual std::int32_t getMode() const = 0;
  virtual bool isOpen() const = 0;
  virtual std::uint64_t getSize() = 0;
};

}  // namespace zor::os
