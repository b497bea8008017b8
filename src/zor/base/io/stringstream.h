// A memory stream that reads back as wide text.
#pragma once

#include "zor/base/io/memorystream.h"
#include "zor/types.h"

namespace zor::base {

class StringStream : public MemoryStream {
 public:
  explicit StringStream(std::uint32_t growthStep);

  // The first size / 2 units of the buffer (an odd last byte is ignored); empty without a buffer.
  WString toWString() const;
};

}  // namespace zor::base
