// A window of a given length into another stream, beginning where that stream stands when the
// window is first used. The inner stream must move only through the slice while it is in use.
#pragma once

#include "zor/base/io/streambase.h"

namespace zor::base {

class SliceStream : public StreamBase {
 public:
  SliceStream(const SmartPointer<StreamBase>& inner, std::uint32_t length);

  using StreamBase::write;

  std::uint32_t getSize() override { return length_; }
  // Moves the inner stream by the same distance; any position is kept, beyond the length
  // nothing is read or written.
  void setPosition(std::uint32_t position) override;
  std::uint32_t getPosition() override { return position_; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  // Writes at most the rest of the slice; the excess is dropped.
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override { inner_->close(); }
  void flush() override { inner_->flush(); }
  bool isOpen() override { return inner_->isOpen(); }

 private:
  std::uint32_t limit(std::uint32_t count) const;

  SmartPointer<StreamBase> inner_;
  std::uint32_t position_ = 0;
  std::uint32_t length_;
};

}  // namespace zor::base
