#include "zor/base/consolestream.h"

#include <cstdio>
#include <string>

namespace zor::base {

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One write per call, so that text from several threads does not interleave within a call.
void print(const std::string& text, bool flush) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  if (flush) std::fflush(stdout);
}

// Appends the character that starts at text[i]; answers the index of its last unit.
std::uint32_t appendCharacter(std::string& out, const char* text, std::uint32_t, std::uint32_t i) {
  out += text[i];
  return i;
}

std::uint32_t appendCharacter(std::string& out, const char16_t* text, std::uint32_t count, std::uint32_t i) {
  char32_t c = text[i];
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    ++i;
  } else if (c >= 0xD800 && c < 0xE000) {
    c = 0xFFFD;
  }
  appendUtf8(out, c);
  return i;
}

// Leaves out each carriage return that a line feed follows, and flushes when it left one out.
template <class Char>
void printText(const Char* text, std::uint32_t count) {
  std::string out;
  out.reserve(count);
  bool pairs = false;
  for (std::uint32_t i = 0; i < count; ++i) {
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
