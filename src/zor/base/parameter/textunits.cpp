/*
 * Measures, cuts and case-maps text character by character. sequenceAt decodes one UTF-8 sequence
 * and serves both the narrow cut and mapCase, so both treat a byte that begins no valid sequence
 * alone, as one character. The wide cut only checks for a surrogate pair at the cut.
 */
#include "zor/base/parameter/textunits.h"

#include "host/utf8.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// The byte count of the valid UTF-8 sequence at text[i], with its code point in `c`; 0 when the byte
// begins none (a stray continuation byte, a truncated, overlong or surrogate form, beyond U+10FFFF).
std::size_t sequenceAt(const std::string& text, std::size_t i, char32_t& c) {
  // Example: E2 82 AC. E2 gives count 3 and c 0x2; the two continuation bytes make 0x82, then
  // 0x20AC. That is at least 0x800, so 3 is returned.
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t count;
  char32_t smallest;
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    count = 2, smallest = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, smallest = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, smallest = 0x10000, c = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < count) return 0;
  for (std::size_t k = 1; k < count; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // smallest rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (c < smallest || c > 0x10FFFF || host::isSurrogate(c)) return 0;
  return count;
}

template <char16_t (*map)(char16_t)>
std::string mapCase(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  char bytes[4];
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const std::size_t count = sequenceAt(text, i, c);
    // map takes one UTF-16 unit, so four-byte characters are copied unchanged.
    if (count == 0 || c > 0xFFFF) {
      const std::size_t kept = count == 0 ? 1 : count;
      result.append(text, i, kept);
      i += kept;
      continue;
    }
    result.append(bytes, host::encodeUtf8(map(static_cast<char16_t>(c)), bytes));
    i += count;
  }
  return result;
}

char16_t upper(char16_t c) { return StringConverter::toUpper(c); }
char16_t lower(char16_t c) { return StringConverter::toLower(c); }

}  // namespace

bool isSurrogatePairAt(const WString& text, std::size_t i) {
  return i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 &&
         text[i + 1] < 0xE000;
}

bool truncateToUnits(WString& text, std::uint32_t limit) {
  if (text.size() <= limit) return false;
  std::size_t cut = limit;
  // Example: limit 3 on "ab" plus a pair. The high surrogate at 2 would be kept alone, so the cut
  // moves to 2.
  if (cut > 0 && isSurrogatePairAt(text, cut - 1)) --cut;
  text.erase(cut);
  return true;
}

bool truncateToUnits(std::string& text, std::uint32_t limit) {
  // No character takes fewer bytes than units.
  if (text.size() <= limit) return false;
  std::uint64_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const std::size_t count = sequenceAt(text, i, c);
    // Example: limit 2 on "a" and a four-byte character. units reaches 3 at byte 1, so only "a" is
    // left.
    units += count == 4 ? 2 : 1;
    if (units > limit) {
      text.erase(i);
      return true;
    }
    i += count == 0 ? 1 : count;
  }
  return false;
}

std::string toUpperUtf8(const std::string& text) { return mapCase<upper>(text); }
std::string toLowerUtf8(const std::string& text) { return mapCase<lower>(text); }

}  // namespace zor::base
