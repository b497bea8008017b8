/*
 * Splits text for an attached debugger into zero-terminated pieces of at most 1023 characters and
 * hands each piece to the host's debug output, for narrow and UTF-16 text alike.
 */
#include "zor/os/win32/debugoutput.h"

#include <algorithm>

#include "host/debugoutput.h"

namespace zor::os {

namespace {

constexpr std::size_t kPiece = 1023;

template <typename Char>
void sendInPieces(const Char* text, std::size_t count) {
  // One spare slot holds the terminating zero; a count of 2500 goes out as pieces of 1023, 1023
  // and 454.
  Char piece[kPiece + 1];
  while (count > 0) {
    std::size_t n = std::min(count, kPiece);
    std::copy(text, text + n, piece);
    piece[n] = 0;
    host::debugOutput(piece);
    text += n;
    count -= n;
  }
}

}  // namespace

void outputDebugText(const char* text, std::size_t count) { sendInPieces(text, count); }
void outputDebugText(const char16_t* text, std::size_t count) { sendInPieces(text, count); }

}  // namespace zor::os
