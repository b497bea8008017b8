// The ZIP reader on a hostile archive: opened in memory and behind a stub, listed, looked up, every
// entry read with and without the password, tested, its passwords checked; then an entry appended
// (to the archive, and as a new archive behind it) and everything read again.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "zor/base/io/memorystream.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/util/zipfile.h"
#include "zor/util/zipfileparser.h"

namespace {

using zor::WString;
using zor::base::ConstMemoryStream;
using zor::base::MemoryStream;
using zor::base::SmartPointer;
using zor::base::StreamBase;
using zor::fuzz::attempt;
using zor::fuzz::require;
using zor::os::WindowsPath;
using zor::util::ZipEntry;
using zor::util::Zipfile;
using zor::util::ZipPassword;

// The password of the encrypted seeds.
const ZipPassword kPassword = {'f', 'u', 'z', 'z'};
const ZipPassword kNone;

// Inflating is bounded by the declared sizes, and overlapping entries may declare 4 GiB each:
// reading stops after this many bytes per input, so that a run stays short.
constexpr std::uint64_t kReadBudget = 32u << 20;
// Listing and lookups stop after this many entries.
constexpr std::uint32_t kEntryLimit = 2000;

// Reads the open entry (from the Zipfile or its entry stream) to its end, within the budget; the
// content when it ended.
template <class Source>
bool readOpenEntry(Source& source, std::uint64_t& budget, std::string* content = nullptr) {
  std::uint8_t buffer[4096];
  for (;;) {
    if (budget == 0) return false;
    std::uint32_t got = source.read(buffer, sizeof buffer);
    if (got == 0) return true;
    budget -= std::min<std::uint64_t>(budget, got);
    if (content != nullptr) content->append(reinterpret_cast<const char*>(buffer), got);
  }
}

void listing(const SmartPointer<Zipfile>& zip, const WindowsPath& directory, const WString& pattern, bool recursive) {
  attempt([&] {
    std::uint32_t steps = 0;
    if (recursive) {
      for (zor::util::RecursiveZipfileParser parser(zip, directory, pattern); parser.isValid() && steps < kEntryLimit;
           parser.next(), ++steps) {
        require(zor::os::isInsideDirectory(directory, parser.current()), "a listed entry lies below the directory");
      }
    } else {
      for (zor::util::ZipfileParser parser(zip, directory, pattern); parser.isValid() && steps < kEntryLimit;
           parser.next(), ++steps) {
        (void)parser.current();
        (void)parser.isDirectory();
      }
    }
  });
}

// Everything a reader of the archive does with it.
void walk(const SmartPointer<Zipfile>& zip, std::uint64_t& budget) {
  Zipfile& archive = *zip;
  const std::uint32_t count = std::min(archive.getEntryCount(), kEntryLimit);
  std::vector<WindowsPath> paths;
  attempt([&] {
    for (std::uint32_t i = 0; i < count; ++i) paths.push_back(archive.getEntryPath(i));
  });

  listing(zip, WindowsPath(), WString(), true);
  listing(zip, WindowsPath(), u"*.xml", false);
  if (!paths.empty()) {
    WindowsPath parent;
    parent.assignParent(paths.back());
    listing(zip, parent, WString(), false);
    listing(zip, parent, u"*", true);
  }

  std::uint64_t declared = 0;
  for (std::uint32_t i = 0; i < paths.size(); ++i) {
    const WindowsPath& path = paths[i];
    ZipEntry* entry = archive.findEntry(path);
    require(entry != nullptr && entry->path.compareText(path.getText()) == 0, "every listed path is found");
    require(archive.indexOf(path) <= i, "a path sorts at or before its index");
    declared += entry->uncompressedSize;
    attempt([&] {
      (void)archive.getCrc(path);
      (void)archive.isEncrypted(path);
      zor::os::WindowsFileProperties properties;
      archive.getFileProperties(path, properties);
    });
    // By lookup, as the archive handler opens an entry, and through the entry stream.
    attempt([&] {
      archive.open(path, 1, kPassword);
      SmartPointer<zor::util::ZipfileStream> stream(new zor::util::ZipfileStream(zip));
      (void)stream->getSize();
      readOpenEntry(*stream, budget);
    });
  }
  // Every record by its index, also those whose path an earlier one shadows.
  for (std::uint32_t i = 0; i < paths.size(); ++i) {
    for (const ZipPassword* password : {&kNone, &kPassword}) {
      attempt([&] {
        ZipEntry* entry = archive.getDirectory().getEntry(i);
        if (entry == nullptr) return;
        archive.openReadStream(*entry, *password);
        readOpenEntry(archive, budget);
        archive.closeStream();
      });
    }
  }

  attempt([&] { archive.checkPasswords(kPassword, true); });
  attempt([&] { archive.checkPasswords(kPassword, false); });
  attempt([&] { archive.checkPasswords({'x'}, false); });
  // test reads every entry whole: only when what the archive declares fits into the budget.
  if (declared <= budget) {
    budget -= declared;
    attempt([&] { archive.test(kNone); });
    attempt([&] { archive.test(kPassword); });
  }
}

// Opens the archive in the stream and walks it; false when it does not open.
bool openAndWalk(const SmartPointer<StreamBase>& stream, std::uint64_t& budget) {
  SmartPointer<Zipfile> zip;
  if (!attempt([&] { zip = SmartPointer<Zipfile>(new Zipfile(stream, false)); })) return false;
  walk(zip, budget);
  return true;
}

std::string contentsOf(MemoryStream& stream) {
  return stream.getBuffer() == nullptr ? std::string()
                                       : std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.getSize());
}

// Adds an entry as the archive handler writes one (to the archive, or as a new archive behind
// the bytes with `create`), then reads the result again. An entry that was added must read back.
void appendAndReread(const std::uint8_t* data, std::size_t size, bool create, const ZipPassword& password,
                     std::uint64_t& budget) {
  SmartPointer<MemoryStream> stream(new MemoryStream(4096));
  stream->write(data, static_cast<std::uint32_t>(size));
  const WindowsPath added(u"added\\by the fuzzer.txt");
  const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 300));
  std::uint32_t endRecord = 0;
  bool written = attempt([&] {
    SmartPointer<Zipfile> zip(new Zipfile(stream, create));
    zor::os::WindowsFileProperties properties;
    properties.setLastWriteTime(zor::AnsiTime(1600000000));
    properties.setAttributes(0x20);
    zip->openWriteStream(added, password, properties);
    zip->write(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
    zip->commit();
    endRecord = zip->getDirectory().getEndRecordPosition();
  });
  if (!written) return;

  // The new end record is the last one: the archive opens and holds the new entry. Unless the
  // comment it carries over holds an end record of its own: which of the two is the archive's is
  // then a matter of reading, for any reader.
  const std::string bytes = contentsOf(*stream);
  const bool ambiguous = bytes.find("PK\x05\x06", endRecord + 20) != std::string::npos;
  SmartPointer<StreamBase> copy(new MemoryStream(4096));
  copy->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  SmartPointer<Zipfile> zip;
  const bool opened = attempt([&] { zip = SmartPointer<Zipfile>(new Zipfile(copy, false)); });
  require(opened || ambiguous, "an appended archive opens");
  if (!opened) return;
  std::string back;
  std::uint64_t unlimited = ~std::uint64_t{0};
  const bool readBack = attempt([&] {
    zip->open(added, 1, password);
    readOpenEntry(*zip, unlimited, &back);
  });
  require((readBack && back == text) || ambiguous, "an appended entry reads back");
  if (create) require(zip->getEntryCount() == 1, "a new archive holds its own entry only");
  walk(zip, budget);
}

// The stub in front of the archive: bytes of a program image, without any ZIP signature, longer
// than one window of the end record search.
const std::string& stub() {
  static const std::string bytes = [] {
    std::string text = "MZ";
    std::uint32_t state = 12345;
    while (text.size() < 5000) {
      state = state * 1103515245u + 12345u;
      text.push_back(static_cast<char>('a' + (state >> 16) % 15));  // never 'P'
    }
    return text;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  std::uint64_t budget = kReadBudget;

  SmartPointer<StreamBase> memory(new ConstMemoryStream(data, static_cast<std::uint32_t>(size)));
  const bool opened = openAndWalk(memory, budget);

  SmartPointer<StreamBase> behind(new MemoryStream(4096));
  behind->write(reinterpret_cast<const std::uint8_t*>(stub().data()), static_cast<std::uint32_t>(stub().size()));
  behind->write(data, static_cast<std::uint32_t>(size));
  openAndWalk(behind, budget);

  if (opened) {
    appendAndReread(data, size, false, kNone, budget);
    appendAndReread(data, size, false, kPassword, budget);
  }
  appendAndReread(data, size, true, kPassword, budget);
  return 0;
}
