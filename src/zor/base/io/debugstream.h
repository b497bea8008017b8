// A stream that sends what is written to it to the debugger output.
#pragma once

#include "zor/base/io/streambase.h"

namespace zor::base {

class DebugStream : public StreamBase {
 public:
  DebugStream() = default;

  std::uint32_t getSize() override { return 0; }
  void setPosition(std::uint32_t) override {}
  std::uint32_t getPosition() override { return 0; }
  std::uint32_t read(std::uint8_t*, std::uint32_t) override { return 0; }
  // Narrow text and bytes go out in their narrow form, wide text in its wide form.
  void write(const char* text, std::uint32_t count) override;
  void write(const char16_t* text, std::uint32_t count) override;
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override {}
  void flush() override {}
  bool isOpen() override { return true; }
};

}  // namespace zor::base
