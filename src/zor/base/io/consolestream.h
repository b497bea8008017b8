// A stream that prints what is written to it on standard output.
#pragma once

#include "zor/base/io/streambase.h"

namespace zor::base {

class ConsoleStream : public StreamBase {
 public:
  ConsoleStream() = default;

  std::uint32_t getSize() override { return 0; }
  void setPosition(std::uint32_t) override {}
  std::uint32_t getPosition() override { return 0; }
  std::uint32_t read(std::uint8_t*, std::uint32_t) override { return 0; }
  // Text, with each carriage return that a line feed follows left out; standard output is
  // flushed after a call that left one out. Narrow text goes out as it is (UTF-8), wide text
  // as UTF-8 (lone surrogates become U+FFFD).
  void write(const char* text, std::uint32_t count) override;
  void write(const char16_t* text, std::uint32_t count) override;
  // Each byte as "%02X ".
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override {}
  void flush() override {}
  bool isOpen() override { return true; }
};

}  // namespace zor::base
