// Extracts every entry of a ZIP archive, also one appended to another file, into a folder through
// the framework's ZIP code, as the installer does with its payload.
//
//   zipextract <archive> <folder> [password]
#include <cstdio>
#include <string>

#include "host/drives.h"
#include "zor/base/io/filestream.h"
#include "zor/base/storage/storable.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/util/zipfile.h"
#include "zor/util/zipfileparser.h"

using namespace zor;

namespace {

os::WindowsPath windowsPath(const std::string& hostPath) {
  return os::WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: zipextract <archive> <folder> [password]\n");
    return 2;
  }
  try {
    base::SmartPointer<base::FileStream> archive(new base::FileStream);
    archive->open(windowsPath(argv[1]), 1);
    base::SmartPointer<util::Zipfile> zip(new util::Zipfile(archive, false));
    util::ZipPassword password = argc == 4 ? base::toAsciiBytes(StringConverter::toWString(std::string(argv[3])))
                                           : util::ZipPassword();
    os::WindowsPath folder = windowsPath(argv[2]);
    std::uint32_t files = 0;
    os::WindowsPath made;  // the last folder created: entries come in path order
    for (util::RecursiveZipfileParser entries(zip, os::WindowsPath(), WString()); entries.isValid(); entries.next()) {
      os::WindowsPath target = folder / entries.current();
      if (entries.isDirectory()) {
        os::FileSystem::createPath(target);
        continue;
      }
      os::WindowsPath parent;
      parent.assignParent(target);
      if (parent != made) {
        os::FileSystem::createPath(parent);
        made = parent;
      }
      zip->open(entries.current(), 1, password);
      base::SmartPointer<util::ZipfileStream> entry(new util::ZipfileStream(zip));
      base::SmartPointer<base::FileStream> file(new base::FileStream);
      file->open(target, 4);
      base::copyStream(*entry, *file, 4096);
      file->close();
      entry->close();
      ++files;
    }
    std::printf("%u files extracted\n", files);
    return 0;
  } catch (const Exception& exception) {
    std::fprintf(stderr, "zipextract: %s\n", StringConverter::toString(exception.getReasonText()).c_str());
    return 1;
  }
}
