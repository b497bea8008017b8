#include "host/debugoutput.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace host {

namespace {

std::atomic<DebugSink> sink{nullptr};

void emit(const char* utf8, unsigned long length) {
  if (DebugSink s = sink.load()) {
    s(utf8, length);
    return;
  }
  while (length > 0) {
    ssize_t n = ::write(2, utf8, length);
    if (n <= 0) return;
    utf8 += n;
    length -= static_cast<unsigned long>(n);
  }
}

}  // namespace

void debugOutput(const char* text) { emit(text, std::strlen(text)); }

void debugOutput(const char16_t* text) {
  // Converted on the stack; a piece of up to 1024 units goes out whole. Lone surrogates become U+FFFD.
  char buffer[4100];
  unsigned long used = 0;
  auto put = [&](char32_t c) {
    if (used + 4 > sizeof buffer) {
      emit(buffer, used);
      used = 0;
    }
    if (c < 0x80) {
      buffer[used++] = static_cast<char>(c);
    } else if (c < 0x800) {
      buffer[used++] = static_cast<char>(0xC0 | (c >> 6));
      buffer[used++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      buffer[used++] = static_cast<char>(0xE0 | (c >> 12));
      buffer[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buffer[used++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      buffer[used++] = static_cast<char>(0xF0 | (c >> 18));
      buffer[used++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      buffer[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buffer[used++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (const char16_t* p = text; *p; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    put(c);
  }
  if (used) emit(buffer, used);
}

void setDebugSink(DebugSink s) { sink.store(s); }

}  // namespace host
