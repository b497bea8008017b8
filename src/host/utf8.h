// UTF-16 text turned into UTF-8 one code point at a time.
#pragma once

#include <cstddef>

namespace host {

inline bool isSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }

// The code point that starts at text[i] (i < count). A surrogate pair is joined, and i moves on to
// its second unit; a lone surrogate is answered as it is (see isSurrogate).
inline char32_t codePointAt(const char16_t* text, std::size_t count, std::size_t& i) {
  char32_t c = text[i];
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    ++i;
  }
  return c;
}

// Puts the UTF-8 form of `c` (at most U+10FFFF) at `out`, which has room for 4 bytes; answers the
// number of bytes put.
inline std::size_t encodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace host
