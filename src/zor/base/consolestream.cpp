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

bool isCrLf(const char16_t* text, std::uint32_t count, std::uint32_t i) {
  return text[i] == u'\r' && i + 1 < count && text[i + 1] == u'\n';
}

bool isCrLf(const char* text, std::uint32_t count, std::uint32_t i) {
  return text[i] == '\r' && i + 1 < count && text[i + 1] == '\n';
}

// One write per call, so that text from several threads does not interleave within a call.
void print(const std::string& text, bool flush) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  if (flush) std::fflush(stdout);
}

}  // namespace

void ConsoleStream::write(const char* text, std::uint32_t count) {
  std::string out;
  out.reserve(count);
  bool pairs = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (isCrLf(text, count, i)) {
      pairs = true;
      continue;
    }
    out += text[i];
  }
  print(out, pairs);
}

void ConsoleStream::write(const char16_t* text, std::uint32_t count) {
  std::string out;
  out.reserve(count);
  bool pairs = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (isCrLf(text, count, i)) {
      pairs = true;
      continue;
    }
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  print(out, pairs);
}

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
