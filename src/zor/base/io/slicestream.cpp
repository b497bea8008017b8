/*
 * Limits reads and writes to length_ bytes of an inner stream and keeps its own position_, counted
 * from the start of the slice. The inner stream is only moved by the difference between positions,
 * never to an absolute one, so the slice starts wherever the inner stream stood.
 */
#include "zor/base/io/slicestream.h"

#include <algorithm>

namespace zor::base {

SliceStream::SliceStream(const SmartPointer<StreamBase>& inner, std::uint32_t length)
    : inner_(inner), length_(length) {}

std::uint32_t SliceStream::limit(std::uint32_t count) const {
  // A position at or past the length leaves 0, and the 0u keeps both branches unsigned.
  return std::min(count, position_ < length_ ? length_ - position_ : 0u);
}

void SliceStream::setPosition(std::uint32_t position) {
  // Modulo 2^32: a move backwards wraps around and back.
  inner_->setPosition(inner_->getPosition() + position - position_);
  position_ = position;
}

std::uint32_t SliceStream::read(std::uint8_t* buffer, std::uint32_t count) {
  count = limit(count);
  if (count == 0) return 0;
  // The inner stream may return fewer bytes than asked, and only those advance position_.
  std::uint32_t done = inner_->read(buffer, count);
  position_ += done;
  return done;
}

void SliceStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  count = limit(count);
  inner_->write(bytes, count);
  position_ += count;
}

}  // namespace zor::base
