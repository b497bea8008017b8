// Extracts every entry of a ZIP archive, also one appended to another file, into a folder through
// the framework's ZIP code: the folders first, then the files on worker threads that read the
// archive side by side.
//
//   zipextract <archive> <folder> [password]
// ZOR_EXTRACT_THREADS sets the number of threads (default: one per processor the process may run on).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/drives.h"
#include "zor/base/io/filestream.h"
#include "zor/base/storage/storable.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/util/positionedfilestream.h"
#include "zor/util/zipextractor.h"
#include "zor/util/zipfile.h"

using namespace zor;

namespace {

os::WindowsPath windowsPath(const std::string& hostPath) {
  return os::WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath)));
}

// Each file goes to its path below the folder; the first failure stops the extraction.
class FolderTarget : public util::ZipExtractor::Target {
 public:
  explicit FolderTarget(os::WindowsPath folder) : folder_(std::move(folder)) {}

  base::SmartPointer<base::StreamBase> open(std::uint32_t, const util::ZipEntry& entry) override {
    base::SmartPointer<base::FileStream> file(new base::FileStream);
    file->open(folder_ / entry.path, 4);
    return file;
  }

  bool finished(std::uint32_t, const util::ZipEntry& entry, const Exception* failure) override {
    if (failure == nullptr) {
      ++files_;
      return true;
    }
    std::fprintf(stderr, "zipextract: %s: %s\n", StringConverter::toString(entry.path.getText()).c_str(),
                 StringConverter::toString(failure->getReasonText()).c_str());
    return false;
  }

  std::uint32_t getFiles() const { return files_; }

 private:
  os::WindowsPath folder_;
  std::uint32_t files_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: zipextract <archive> <folder> [password]\n");
    return 2;
  }
  try {
    base::SmartPointer<util::PositionedFileStream> archive(new util::PositionedFileStream);
    archive->open(windowsPath(argv[1]));
    base::SmartPointer<util::Zipfile> zip(new util::Zipfile(archive, false));
    util::ZipPassword password = argc == 4 ? base::toAsciiBytes(StringConverter::toWString(std::string(argv[3])))
                                           : util::ZipPassword();
    os::WindowsPath folder = windowsPath(argv[2]);

    // The folders, in path order, each created once; then the files.
    std::vector<const util::ZipEntry*> files;
    os::WindowsPath made;
    zip->getDirectory().readAll();
    for (std::uint32_t i = 0; i < zip->getEntryCount(); ++i) {
      const util::ZipEntry* entry = zip->getDirectory().getEntry(i);
      os::WindowsPath target = folder / entry->path;
      if (entry->isDirectory) {
        os::FileSystem::createPath(target);
        made = target;
        continue;
      }
      os::WindowsPath parent;
      parent.assignParent(target);
      if (parent != made) {
        os::FileSystem::createPath(parent);
        made = parent;
      }
      files.push_back(entry);
    }

    const char* threads = std::getenv("ZOR_EXTRACT_THREADS");
    util::ZipExtractor extractor(zip, password,
                                 threads != nullptr ? StringConverter::stringToUInt(threads, false) : 0);
    FolderTarget target(folder);
    if (!extractor.extract(files, target)) return 1;
    std::printf("%u files extracted on %u threads\n", target.getFiles(),
                extractor.getThreadCount(static_cast<std::uint32_t>(files.size())));
    return 0;
  } catch (const Exception& exception) {
    std::fprintf(stderr, "zipextract: %s\n", StringConverter::toString(exception.getReasonText()).c_str());
    return 1;
  }
}
