// A file stream behind a buffer of 4096 bytes.
#pragma once

#include "zor/base/io/bufferedstream.h"
#include "zor/os/windowspath.h"

namespace zor::base {

class BufferedFileStream : public BufferedStream {
 public:
  static constexpr std::uint32_t bufferSize = 4096;

  // A closed file, in read mode.
  BufferedFileStream();

  // Opens the inner file stream (modes and failures of FileStream::open).
  void open(const os::WindowsPath& path, std::int32_t mode);
};

}  // namespace zor::base
