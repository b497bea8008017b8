#include "zor/base/io/consolestream.h"

#include <cstdio>
#include <string>

#include "host/utf8.h"

namespace zor::base {

namespace {

// One write per call, so that text from several threads does not interleave within a call.
void print(const std::string& text, bool flush) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  if (flush) std::fflush(stdout);
}

// Appends the character that starts at text[i]; answers the index of its last unit. Wide text
// goes out as UTF-8, a lone surrogate as U+FFFD.
std::size_t appendCharacter(std::string& out, const char* text, std::size_t, std::size_t i) {
  out += text[i];
  return i;
}

std::size_t appendCharacter(std::string& out, const char16_t* text, std::size_t count, std::size_t i) {
  char32_t c = host::codePointAt(text, count, i);
  if (host::isSurrogate(c)) c = 0xFFFD;
  char bytes[4];
  out.append(bytes, host::encodeUtf8(c, bytes));
  return i;
}

// Leaves out each carriage return that a line feed follows, and flushes when it left one out.
template <class Char>
void printText(const Char* text, std::uint32_t count) {
  std::string out;
  out.reserve(count);
  bool pairs = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] == Char('\r') && i + 1 < count && text[i + 1] == Char('\n')) {
      pairs = true;
      continue;
    }
    i = appendCharacter(out, text, count, i);
  }
  print(out, pairs);
}

}  // namespace

void ConsoleStream::write(const char* text, std::uint32_t count) { printText(text, count); }

void ConsoleStream::write(const char16_t* text, std::uint32_t count) { printText(text, count); }

void ConsoleStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::size_t{count} * 3);
  for (std::uint32_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0x0F];
    out += ' ';
  }
  print(out, false);
}

}  // namespace zor::base
