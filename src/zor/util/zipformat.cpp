/*
 * Converts between ZIP record fields and the program's types: positioned reads from a stream,
 * MS-DOS date and time words, and entry names in both directions, with a byte-table fallback when
 * a stored name is not UTF-8. The functions are independent and keep no state. The little-endian
 * get16 helper from the header is used to walk extra-field blocks.
 */
#include "zor/util/zipformat.h"

#include <algorithm>

#include "zor/base/io/streambase.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/util/positionedfilestream.h"

namespace zor::util::zipformat {

namespace {

// Code page 437 from 0x80 on.
constexpr char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

std::uint32_t readAt(base::StreamBase& stream, std::uint32_t position, std::uint8_t* buffer, std::uint32_t count) {
  // A PositionedFileStream answers the read itself. Any other stream is moved with setPosition and
  // then read in a loop, because one read may return fewer bytes than asked.
  if (auto* file = dynamic_cast<PositionedFileStream*>(&stream)) return file->readAt(position, buffer, count);
  stream.setPosition(position);
  std::uint32_t total = 0;
  while (total < count) {
    std::uint32_t got = stream.read(buffer + total, count - total);
    // A read of 0 marks the end of the stream, so the result may be below count.
    if (got == 0) break;
    total += got;
  }
  return total;
}

DosDateTime toDosDateTime(const AnsiTime& time) {
  int year = time.getYear();
  // Seven bits hold the year offset from 1980, so only 1980 to 2107 fit. Earlier years become
  // month 1, day 1 of 1980 with a zero time word.
  if (year < 1980) return {static_cast<std::uint16_t>((0 << 9) | (1 << 5) | 1), 0};
  if (year > 2107) {
    return {static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31),
            static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29)};
  }
  // The year offset starts at bit 9, the month at bit 5 and the day fills the low five bits; for
  // 2024 the year field is 44, giving 44 << 9 = 22528 before month and day are added. The time
  // keeps seconds halved in five bits, so 45 seconds is stored as 22.
  auto date = static_cast<std::uint16_t>(((year - 1980) << 9) | (time.getMonth() << 5) | time.getDay());
  auto clock = static_cast<std::uint16_t>((time.getHour() << 11) | (time.getMinute() << 5) | (time.getSecond() / 2));
  return {date, clock};
}

AnsiTime fromDosDateTime(std::uint16_t date, std::uint16_t time) {
  AnsiTime result;
  // Arguments go hour, minute, second, year, month, day. A stored 22 comes back as 44 seconds, so
  // odd seconds read back one lower.
  result.setDateTime(time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2, 1980 + (date >> 9), (date >> 5) & 0x0F,
                     date & 0x1F);
  return result;
}

std::string toEntryName(const os::WindowsPath& path) {
  AutoPointer<os::PathParts> parts = path.getParts();
  // Only the directory, name and extension parts are joined, so any other part of the path is not
  // stored.
  std::string name = StringConverter::toString(parts->directory + parts->name + parts->extension);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Only one leading "./" is removed, so "./a/b" becomes "a/b"; a name shorter than two bytes
  // simply fails the comparison.
  if (name.compare(0, 2, "./") == 0) name.erase(0, 2);
  return name;
}

bool needsUtf8Flag(const std::string& name) {
  // Pure ASCII reads the same under UTF-8 and under the code page table, so only a byte of 0x80 or
  // above calls for the flag.
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

WString decodeEntryName(const std::string& name) {
  try {
    // StringConverter raises on bytes that are not valid UTF-8, and that exception is what selects
    // the byte-table path.
    return StringConverter::toWString(name);
  } catch (const Exception&) {
    // Not UTF-8: a name of the format's own code page.
  }
  WString text;
  text.reserve(name.size());
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    // Each byte maps to one character: bytes below 0x80 are kept and the others index the table at
    // byte minus 0x80, so the text has exactly as many characters as the name has bytes.
    text.push_back(byte < 0x80 ? static_cast<char16_t>(byte) : kCodePage437[byte - 0x80]);
  }
  return text;
}

const std::uint8_t* findExtraBlock(const std::uint8_t* extra, std::uint32_t length, std::uint16_t id,
                                   std::uint16_t& size) {
  // Each block is a 2-byte id, a 2-byte size and that many data bytes. With length 12 and one
  // block of id 1 and size 8, the first pass returns extra + 4 with size 8; had the size been 9, 0
  // + 4 + 9 = 13 exceeds 12 and the search stops.
  for (std::uint32_t at = 0; at + 4 <= length;) {
    std::uint16_t blockSize = get16(extra + at + 2);
    // A block running past the end stops the search rather than being skipped, since no later
    // block can be located after it.
    if (at + 4 + blockSize > length) break;
    if (get16(extra + at) == id) {
      size = blockSize;
      return extra + at + 4;
    }
    at += 4 + blockSize;
  }
  // size is cleared so callers never see a leftover value when null is returned.
  size = 0;
  return nullptr;
}

os::WindowsPath fromEntryName(const std::string& name, bool& isDirectory) {
  std::string text = name;
  // An empty name is not a directory and yields an empty path; only one trailing "/" is dropped.
  isDirectory = !text.empty() && text.back() == '/';
  if (isDirectory) text.pop_back();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  os::WindowsPath path;
  // Separators are swapped before decoding; both are ASCII, so either decoding keeps them as they
  // are.
  path.setText(decodeEntryName(text));
  return path;
}

}  // namespace zor::util::zipformat
