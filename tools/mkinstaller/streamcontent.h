// The whole content of a stream, for the builder's files and documents.
#pragma once

#include <string>

#include "zor/base/io/streambase.h"

namespace zor::app::install {

// Everything the stream holds, from its start.
inline std::string contentOf(base::StreamBase& stream) {
  std::string bytes(stream.getSize(), '\0');
  stream.setPosition(0);
  std::uint32_t got = 0;
  while (got < bytes.size()) {
    std::uint32_t n = stream.read(reinterpret_cast<std::uint8_t*>(bytes.data()) + got,
                                  static_cast<std::uint32_t>(bytes.size()) - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace zor::app::install
