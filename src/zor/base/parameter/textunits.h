// Texts measured, cut and case-mapped character by character: a surrogate pair or a UTF-8 sequence is
// never split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zor/types.h"

namespace zor::base {

// Parameters count the length of a text in UTF-16 units, whatever its width: a narrow (UTF-8) text
// counts one unit for each sequence of up to three bytes, two for a four-byte sequence (a character
// beyond U+FFFF, a surrogate pair in wide text) and one for each byte that begins no valid sequence.
// A cut keeps the first `limit` units; a character that would only partly fit is dropped whole, so
// the result may be one unit shorter. Answers whether the text was cut.
bool truncateToUnits(WString& text, std::uint32_t limit);
bool truncateToUnits(std::string& text, std::uint32_t limit);

// Whether text[i] and text[i + 1] form a surrogate pair.
bool isSurrogatePairAt(const WString& text, std::size_t i);

// A copy of the narrow text with each character below U+10000 mapped as the wide case mapping maps it;
// other characters and bytes that begin no valid sequence are copied unchanged.
std::string toUpperUtf8(const std::string& text);
std::string toLowerUtf8(const std::string& text);

}  // namespace zor::base
