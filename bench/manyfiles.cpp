// Creates files in one folder through the framework's file stream, as the installer writes its
// payload, and prints the microseconds the loop took.
//
//   manyfiles <folder> <count> [bytes per file]
// The names are "File00000.txt" upwards; each file holds the given number of bytes (default 100).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/drives.h"
#include "zor/base/io/filestream.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

using namespace zor;

namespace {

bool parseCount(const char* text, std::uint32_t& value) {
  try {
    value = StringConverter::stringToUInt(text, false);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// "File" and the number with five digits at least.
WString fileName(std::uint32_t number) {
  WString digits = StringConverter::toWString(number);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), u'0');
  return u"File" + digits + u".txt";
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t count = 0;
  std::uint32_t bytes = 100;
  if (argc < 3 || argc > 4 || !parseCount(argv[2], count) || (argc == 4 && !parseCount(argv[3], bytes))) {
    std::fprintf(stderr, "usage: manyfiles <folder> <count> [bytes per file]\n");
    return 2;
  }
  try {
    os::WindowsPath folder(StringConverter::toWString(host::toWindowsPath(argv[1])));
    std::vector<std::uint8_t> content(bytes, static_cast<std::uint8_t>('x'));
    auto start = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < count; ++i) {
      base::FileStream file;
      file.open(folder / fileName(i), os::FileBase::modeTruncate);
      file.write(content.data(), bytes);
      file.close();
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%s\n", StringConverter::uintToString(static_cast<std::uint32_t>(elapsed.count())).c_str());
    return 0;
  } catch (const Exception& exception) {
    std::fprintf(stderr, "manyfiles: %s\n", StringConverter::toString(exception.getReasonText()).c_str());
    return 1;
  }
}
