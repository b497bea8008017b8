#include "zor/util/zipformat.h"

#include "zor/base/io/streambase.h"
#include "zor/stringconverter.h"

namespace zor::util::zipformat {

std::uint32_t readAt(base::StreamBase& stream, std::uint32_t position, std::uint8_t* buffer, std::uint32_t count) {
  stream.setPosition(position);
  std::uint32_t total = 0;
  while (total < count) {
    std::uint32_t got = stream.read(buffer + total, count - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

DosDateTime toDosDateTime(const AnsiTime& time) {
  int year = time.getYear();
  if (year < 1980) return {static_cast<std::uint16_t>((0 << 9) | (1 << 5) | 1), 0};
  if (year > 2107) {
    return {static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31),
            static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29)};
  }
  auto date = static_cast<std::uint16_t>(((year - 1980) << 9) | (time.getMonth() << 5) | time.getDay());
  auto clock = static_cast<std::uint16_t>((time.getHour() << 11) | (time.getMinute() << 5) | (time.getSecond() / 2));
  return {date, clock};
}

AnsiTime fromDosDateTime(std::uint16_t date, std::uint16_t time) {
  AnsiTime result;
  result.setDateTime(time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2, 1980 + (date >> 9), (date >> 5) & 0x0F,
                     date & 0x1F);
  return result;
}

std::string toEntryName(const os::WindowsPath& path) {
  AutoPointer<os::PathParts> parts = path.getParts();
  std::string name = StringConverter::toString(parts->directory + parts->name + parts->extension);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.compare(0, 2, "./") == 0) name.erase(0, 2);
  return name;
}

os::WindowsPath fromEntryName(const std::string& name, bool& isDirectory) {
  std::string text = name;
  isDirectory = !text.empty() && text.back() == '/';
  if (isDirectory) text.pop_back();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  os::WindowsPath path;
  path.setText(StringConverter::toWString(text));
  return path;
}

}  // namespace zor::util::zipformat
