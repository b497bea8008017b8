/*
 * Sends text to the sink set by setDebugSink, or else to descriptor 2, writing the rest after a
 * partial write and giving up on an error. The wide form converts UTF-16 to UTF-8 in a fixed stack
 * buffer, flushing it when another code point might not fit.
 */
#include "host/debugoutput.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "host/utf8.h"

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
  const std::size_t count = std::char_traits<char16_t>::length(text);
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = codePointAt(text, count, i);
    if (isSurrogate(c)) c = 0xFFFD;
    // Four bytes is the longest UTF-8 form of one code point, so encoding never runs past the
    // buffer.
    if (used + 4 > sizeof buffer) {
      emit(buffer, used);
      used = 0;
    }
    used += encodeUtf8(c, buffer + used);
  }
  if (used) emit(buffer, used);
}

void setDebugSink(DebugSink s) { sink.store(s); }

}  // namespace host
