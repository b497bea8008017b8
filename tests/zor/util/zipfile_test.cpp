#include "zor/util/zipfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include "support/logcapture.h"
#include "support/timebound.h"
#include "zor/util/ziptest.h"
#include "zor/util/crc32.h"
#include "zor/util/zipcryptokeys.h"
#include "zor/util/zipfileparser.h"
#include "zor/util/zipformat.h"

namespace zor::util {
namespace {

using base::MemoryStream;
using base::SmartPointer;
using os::WindowsFileProperties;
using os::WindowsPath;
using test::expectUtilFailure;
using test::raised;
using test::sampleData;

const ZipPassword kNone;
const ZipPassword kPassword = test::bytesOf("0123456789abcdef0123456789ABCDEF");

SmartPointer<MemoryStream> streamWith(const std::string& data) {
  SmartPointer<MemoryStream> stream(new MemoryStream(4096));
  if (!data.empty()) {
    stream->write(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
  }
  return stream;
}

WindowsFileProperties propertiesAt(std::int64_t time, std::uint32_t attributes = 0x20) {
  WindowsFileProperties properties;
  properties.setLastWriteTime(AnsiTime(time));
  properties.setAttributes(attributes);
  return properties;
}

void addEntry(Zipfile& zip, const WString& path, const std::string& data, const ZipPassword& password,
              const WindowsFileProperties& properties = propertiesAt(1600000000)) {
  zip.openWriteStream(WindowsPath(path), password, properties);
  // In uneven pieces, as a copy from another stream would.
  for (std::size_t at = 0; at < data.size(); at += 3000) {
    auto n = static_cast<std::uint32_t>(std::min<std::size_t>(3000, data.size() - at));
    zip.write(reinterpret_cast<const std::uint8_t*>(data.data() + at), n);
  }
  zip.closeStream();
}

std::string readEntry(Zipfile& zip, const WString& path, const ZipPassword& password) {
  zip.open(WindowsPath(path), 1, password);
  std::string out;
  std::uint8_t buffer[4096];
  for (std::uint32_t got; (got = zip.read(buffer, sizeof buffer)) != 0;) out.append(reinterpret_cast<char*>(buffer), got);
  zip.closeStream();
  return out;
}

std::uint16_t get16(const std::string& bytes, std::size_t at) {
  return zipformat::get16(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
}
std::uint32_t get32(const std::string& bytes, std::size_t at) {
  return zipformat::get32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
}
void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Offset of the central record of `name` in an archive without a comment.
std::size_t centralRecordOf(const std::string& archive, const std::string& name) {
  std::size_t at = get32(archive, archive.size() - 22 + 16);
  while (get32(archive, at) == zipformat::centralHeaderSignature) {
    std::uint16_t n = get16(archive, at + 28);
    if (archive.compare(at + 46, n, name) == 0) return at;
    at += 46 + n + get16(archive, at + 30) + get16(archive, at + 32);
  }
  ADD_FAILURE() << "no central record of " << name;
  return 0;
}

// An archive with a stored-size text entry "a.txt" and a larger one "data.bin".
struct Sample {
  std::string text = "hello, world\n";
  std::string data = sampleData(70000, true);
  std::string build(const ZipPassword& password) {
    SmartPointer<MemoryStream> stream = streamWith("");
    {
      SmartPointer<Zipfile> zip(new Zipfile(stream, false));
      addEntry(*zip, u"a.txt", text, password);
      addEntry(*zip, u"data.bin", data, password);
    }
    return test::contentsOf(*stream);
  }
};

TEST(ZipfileTest, RoundTripOfPlainEncryptedAndEmptyEntries) {
  SmartPointer<MemoryStream> stream = streamWith("");
  std::string big = sampleData(200000, false, 7);
  std::string text = sampleData(10000, true, 8);
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    addEntry(*zip, u"FILE00001", text, kPassword);
    addEntry(*zip, u"FILE00002", big, kNone);
    addEntry(*zip, u"__info__", "<script/>", kPassword);
    addEntry(*zip, u"empty", "", kNone);
    addEntry(*zip, u"empty.enc", "", kPassword);
    addEntry(*zip, u"sub\\dir\\Text.txt", text, kNone);
    EXPECT_EQ(zip->getEntryCount(), 6u);
    zip->commit();
  }
  SmartPointer<Zipfile> zip(new Zipfile(stream, false));
  ASSERT_EQ(zip->getEntryCount(), 6u);
  // Path order without regard to case: "_" sorts before letters.
  std::vector<std::string> paths;
  for (std::uint32_t i = 0; i < 6; ++i) paths.push_back(test::narrow(zip->getEntryPath(i).getText()));
  EXPECT_EQ(paths, (std::vector<std::string>{"__info__", "empty", "empty.enc", "FILE00001", "FILE00002",
                                              "sub\\dir\\Text.txt"}));
  EXPECT_EQ(readEntry(*zip, u"file00001", kPassword), text);
  EXPECT_EQ(readEntry(*zip, u"FILE00002", kNone), big);
  EXPECT_EQ(readEntry(*zip, u"__info__", kPassword), "<script/>");
  EXPECT_EQ(readEntry(*zip, u"empty", kNone), "");
  EXPECT_EQ(readEntry(*zip, u"empty.enc", kPassword), "");
  EXPECT_EQ(readEntry(*zip, u"SUB\\DIR\\text.txt", kNone), text);
  EXPECT_TRUE(zip->test(kPassword));
  EXPECT_TRUE(zip->checkPasswords(kPassword, false));
  EXPECT_TRUE(zip->isEncrypted(WindowsPath(u"__info__")));
  EXPECT_FALSE(zip->isEncrypted(WindowsPath(u"FILE00002")));
  EXPECT_EQ(zip->getCrc(WindowsPath(u"FILE00002")), updateCrc32(crc32Initial, big.data(), 200000));
  EXPECT_EQ(zip->getCrc(WindowsPath(u"empty")), 0u);
}

TEST(ZipfileTest, EntryStreamReadsTheOpenEntry) {
  Sample sample;
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(sample.build(kNone)), false));
  zip->open(WindowsPath(u"data.bin"), 1, kNone);
  SmartPointer<ZipfileStream> entry(new ZipfileStream(zip));
  EXPECT_TRUE(entry->isOpen());
  EXPECT_EQ(entry->getSize(), sample.data.size());
  std::uint8_t buffer[100];
  EXPECT_EQ(entry->read(buffer, 100), 100u);
  EXPECT_EQ(entry->getPosition(), 100u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 100), sample.data.substr(0, 100));
  EXPECT_EQ(test::readAll(*entry), sample.data.substr(100));
  entry->close();
  EXPECT_FALSE(entry->isOpen());
  EXPECT_EQ(zip->getState(), 0u);
}

TEST(ZipfileTest, WrittenLayoutWithAndWithoutPassword) {
  Sample sample;
  std::string plain = sample.build(kNone);
  // Local header: version 10, flags 0, deflate, CRC and sizes patched, no extra field.
  EXPECT_EQ(get32(plain, 0), zipformat::localHeaderSignature);
  EXPECT_EQ(get16(plain, 4), 10);
  EXPECT_EQ(get16(plain, 6), 0);
  EXPECT_EQ(get16(plain, 8), 8);
  EXPECT_EQ(get32(plain, 14), updateCrc32(0, sample.text.data(), 13));
  EXPECT_EQ(get32(plain, 22), 13u);
  EXPECT_EQ(get16(plain, 26), 5);
  EXPECT_EQ(get16(plain, 28), 0);
  EXPECT_EQ(plain.substr(30, 5), "a.txt");
  std::size_t central = centralRecordOf(plain, "a.txt");
  EXPECT_EQ(get16(plain, central + 4), 0);  // made by
  EXPECT_EQ(get32(plain, central + 38), 0x20u);  // the attribute word
  EXPECT_EQ(get32(plain, central + 42), 0u);
  EXPECT_EQ(get32(plain, central + 20), get32(plain, 18));

  std::string encrypted = sample.build(kPassword);
  EXPECT_EQ(get16(encrypted, 6), 9);
  EXPECT_EQ(get32(encrypted, 14), 0u);
  EXPECT_EQ(get32(encrypted, 18), 0u);
  EXPECT_EQ(get32(encrypted, 22), 0u);
  central = centralRecordOf(encrypted, "a.txt");
  std::uint32_t compressed = get32(encrypted, central + 20);
  EXPECT_EQ(compressed, get32(plain, 18) + 12);  // the header counts
  // The descriptor (CRC, sizes, no signature) follows the data.
  std::size_t descriptor = 30 + 5 + compressed;
  EXPECT_EQ(get32(encrypted, descriptor), get32(encrypted, central + 16));
  EXPECT_EQ(get32(encrypted, descriptor + 4), compressed);
  EXPECT_EQ(get32(encrypted, descriptor + 8), 13u);
  EXPECT_EQ(get32(encrypted, descriptor + 12), zipformat::localHeaderSignature);
  EXPECT_EQ(get32(encrypted, centralRecordOf(encrypted, "data.bin") + 42), descriptor + 12);
  // The end record: both counts, size and offset of the directory, no comment.
  std::size_t end = encrypted.size() - 22;
  EXPECT_EQ(get32(encrypted, end), zipformat::endRecordSignature);
  EXPECT_EQ(get16(encrypted, end + 8), 2);
  EXPECT_EQ(get16(encrypted, end + 10), 2);
  EXPECT_EQ(get32(encrypted, end + 16), centralRecordOf(encrypted, "a.txt"));
  EXPECT_EQ(get32(encrypted, end + 12), end - get32(encrypted, end + 16));
}

TEST(ZipfileTest, TwoEncryptionsOfTheSameDataDifferAndBothDecrypt) {
  Sample sample;
  std::string first = sample.build(kPassword);
  std::string second = sample.build(kPassword);
  EXPECT_NE(first.substr(35, 12), second.substr(35, 12));  // random header bytes
  for (const std::string& archive : {first, second}) {
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
    EXPECT_EQ(readEntry(*zip, u"data.bin", kPassword), sample.data);
  }
}

TEST(ZipfileTest, NamesTimesAndProperties) {
  SmartPointer<MemoryStream> stream = streamWith("");
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    // 2020-09-13 12:34:57 UTC; the test process runs in UTC.
    addEntry(*zip, u"C:.\\a\\b.txt", "x", kNone, propertiesAt(1600000497, 0x21));
    addEntry(*zip, u"old", "y", kNone, propertiesAt(0));
  }
  std::string archive = test::contentsOf(*stream);
  EXPECT_EQ(archive.substr(30, 7), "a/b.txt");
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  WindowsFileProperties properties;
  zip->getFileProperties(WindowsPath(u"a\\b.txt"), properties);
  AnsiTime time;
  properties.getLastWriteTime(time);
  EXPECT_EQ(time.toIsoString(), u"\uE0002020-09-13T12:34:56");
  properties.getLastAccessTime(time);
  EXPECT_EQ(time.toIsoString(), u"\uE0002020-09-13T12:34:56");
  EXPECT_EQ(properties.getAttributes(), 0x21u);
  zip->getFileProperties(WindowsPath(u"old"), properties);
  properties.getLastWriteTime(time);
  EXPECT_EQ(time.toIsoString(), u"\uE0001980-01-01T00:00:00");

  for (auto& call : std::vector<std::function<void()>>{
           [&] { zip->getCrc(WindowsPath(u"missing")); },
           [&] { zip->getFileProperties(WindowsPath(u"missing"), properties); },
           [&] { zip->isEncrypted(WindowsPath(u"missing")); },
           [&] { zip->open(WindowsPath(u"missing"), 1, kNone); }}) {
    expectUtilFailure(raised(call), MSG_FileNotFound, "File 'missing' not found.");
  }
  expectUtilFailure(raised([&] { zip->open(WindowsPath(u"old"), 2, kNone); }), MSG_UnableToOpenFile,
                    "Unable to open file 'old'.");
  expectUtilFailure(raised([&] { zip->openWriteStream(WindowsPath(u"OLD"), kNone, WindowsFileProperties()); }),
                    MSG_FileAlreadyExists, "File 'OLD' already exists.");
}

TEST(ZipfileTest, StoredDirectoryNameMarksADirectory) {
  bool isDirectory = false;
  EXPECT_EQ(zipformat::fromEntryName("dir/sub/", isDirectory).getText(), u"dir\\sub");
  EXPECT_TRUE(isDirectory);
  EXPECT_EQ(zipformat::fromEntryName("dir/file", isDirectory).getText(), u"dir\\file");
  EXPECT_FALSE(isDirectory);
  EXPECT_EQ(zipformat::toEntryName(WindowsPath(u".\\a\\b")), "a/b");
  EXPECT_EQ(zipformat::toEntryName(WindowsPath(u"D:\\x\\y")), "/x/y");
}

TEST(ZipfileTest, DosTimesAreClampedToTheirRange) {
  auto dos = zipformat::toDosDateTime(AnsiTime(2145916799));  // 2037-12-31 23:59:59
  EXPECT_EQ(dos.date, ((2037 - 1980) << 9) | (12 << 5) | 31);
  EXPECT_EQ(dos.time, (23 << 11) | (59 << 5) | 29);
  dos = zipformat::toDosDateTime(AnsiTime(315532799));  // 1979-12-31 23:59:59
  EXPECT_EQ(dos.date, (1 << 5) | 1);
  EXPECT_EQ(dos.time, 0);
}

TEST(ZipfileTest, NamesBeyondAsciiCarryTheUtf8Flag) {
  SmartPointer<MemoryStream> stream = streamWith("");
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    addEntry(*zip, u"caf\u00E9\\na\u00EFve.txt", "x", kNone);
    addEntry(*zip, u"plain.txt", "y", kPassword);
    addEntry(*zip, u"\u65E5\u672C.txt", "z", kPassword);
  }
  std::string archive = test::contentsOf(*stream);
  struct Row {
    std::string name;
    std::uint16_t flags;
    std::uint16_t madeBy;  // NTFS 2.0 with a UTF-8 name, which unzip reads as it is
  } rows[] = {{"caf\xC3\xA9/na\xC3\xAFve.txt", 0x0800, 0x0B14},
              {"plain.txt", 9, 0},
              {"\xE6\x97\xA5\xE6\x9C\xAC.txt", 0x0809, 0x0B14}};
  for (const Row& row : rows) {
    std::size_t central = centralRecordOf(archive, row.name);
    EXPECT_EQ(get16(archive, central + 4), row.madeBy) << row.name;
    EXPECT_EQ(get16(archive, central + 8), row.flags) << row.name;
    EXPECT_EQ(get16(archive, get32(archive, central + 42) + 6), row.flags) << row.name;  // the local header
  }
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  EXPECT_EQ(readEntry(*zip, u"CAF\u00C9\\NA\u00CFVE.TXT", kNone), "x");
  EXPECT_EQ(readEntry(*zip, u"\u65E5\u672C.txt", kPassword), "z");
  EXPECT_TRUE(zip->test(kPassword));
}

TEST(ZipfileTest, NamesAreUtf8WhenValidElseCodePage437) {
  struct Row {
    const char* bytes;
    const char16_t* text;
  } rows[] = {
      {"plain/name.txt", u"plain/name.txt"},
      {"caf\xC3\xA9", u"caf\u00E9"},                  // UTF-8, also without the flag
      {"caf\x82 na\x8Bve", u"caf\u00E9 na\u00EFve"},  // code page 437
      {"\xE9t\xE9", u"\u0398t\u0398"},                // Latin-1 bytes: not UTF-8, read as code page 437
      {"\xC0\xAF", u"\u2514\u00BB"},                   // an overlong "/" is not UTF-8
      {"\xED\xA0\x80", u"\u03C6\u00E1\u00C7"},        // nor is a surrogate
      {"\xB0\xFF", u"\u2591\u00A0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(zipformat::decodeEntryName(row.bytes), row.text) << row.bytes;
  }

  // One such name leaves the rest of the archive readable.
  Sample sample;
  std::string archive = sample.build(kNone);
  std::string latin = "\xE0.txt";  // as long as "a.txt"
  archive.replace(centralRecordOf(archive, "a.txt") + 46, 5, latin);
  archive.replace(30, 5, latin);
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  ASSERT_EQ(zip->getEntryCount(), 2u);
  EXPECT_EQ(zip->getEntryPath(0).getText(), u"data.bin");
  EXPECT_EQ(zip->getEntryPath(1).getText(), u"\u03B1.txt");
  EXPECT_EQ(readEntry(*zip, u"\u03B1.txt", kNone), sample.text);
  EXPECT_EQ(readEntry(*zip, u"data.bin", kNone), sample.data);
}

// End record search.

TEST(ZipfileTest, EndRecordIsFoundBehindACommentAndTrailingBytes) {
  Sample sample;
  std::string archive = sample.build(kNone);
  // A comment of 3 UTF-16 units.
  std::string commented = archive;
  put16(commented, commented.size() - 2, 6);
  commented += std::string("C\0o\0m\0", 6);
  // Bytes after the end record, more than one window of them.
  std::string trailing = archive + std::string(9000, 'T');
  for (const std::string& bytes : {commented, trailing}) {
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(bytes), false));
    EXPECT_EQ(zip->getEntryCount(), 2u);
    EXPECT_EQ(readEntry(*zip, u"data.bin", kNone), sample.data);
  }
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(commented), false));
  EXPECT_EQ(zip->getDirectory().getComment(), u"Com");
}

// Counts, sizes and offsets that a ZIP64 record holds: refused, not read as the 16 or 32 bits the
// classic records show.
TEST(ZipfileTest, ValuesHeldInZip64RecordsAreRefused) {
  Sample sample;
  const std::string archive = sample.build(kNone);
  const std::size_t end = archive.size() - 22;
  const std::string locator = std::string("PK\6\7", 4) + std::string(16, '\0');
  struct Case {
    const char* name;
    std::size_t field;  // of the end record
    bool wide;
    bool comment;
  } cases[] = {
      {"entries on this disk", 8, false, false},
      {"total entries", 10, false, false},
      {"directory size", 12, true, false},
      {"directory offset, behind a comment", 16, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = archive.substr(0, end) + locator + archive.substr(end);
    std::size_t at = end + locator.size() + c.field;
    if (c.wide) {
      put32(damaged, at, zipformat::zip64Value);
    } else {
      put16(damaged, at, zipformat::zip64Count);
    }
    if (c.comment) {
      put16(damaged, damaged.size() - 2, 3);
      damaged += "odd";
    }
    expectUtilFailure(raised([&] { SmartPointer<Zipfile> zip(new Zipfile(streamWith(damaged), false)); }),
                      MSG_ArchiveTooBig, "The archive is too big for the zip format.");
  }

  // An entry whose size stands in a ZIP64 extra field: listing and lookup refuse it.
  std::string wide = archive;
  std::size_t central = centralRecordOf(wide, "data.bin");
  std::string extra = std::string("\1\0\x08\0", 4) + std::string(8, '\x01');
  wide.insert(central + 46 + 8, extra);
  put16(wide, central + 30, static_cast<std::uint16_t>(extra.size()));
  put32(wide, central + 24, zipformat::zip64Value);
  put32(wide, wide.size() - 22 + 12, get32(wide, wide.size() - 22 + 12) + static_cast<std::uint32_t>(extra.size()));
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(wide), false));
  expectUtilFailure(raised([&] { zip->getEntryPath(0); }), MSG_ArchiveTooBig,
                    "The archive is too big for the zip format.");
  zip = SmartPointer<Zipfile>(new Zipfile(streamWith(wide), false));
  expectUtilFailure(raised([&] { zip->test(kNone); }), MSG_ArchiveTooBig, "The archive is too big for the zip format.");

  // The same largest value without a ZIP64 field is taken as it is.
  std::string plain = archive;
  put32(plain, centralRecordOf(plain, "data.bin") + 24, zipformat::zip64Value);
  zip = SmartPointer<Zipfile>(new Zipfile(streamWith(plain), false));
  EXPECT_EQ(zip->findEntry(WindowsPath(u"data.bin"))->uncompressedSize, zipformat::zip64Value);
  EXPECT_FALSE(zip->test(kNone));
}

TEST(ZipfileTest, AStreamWithoutAnArchiveIsTheWrongFormat) {
  for (const std::string& bytes : {std::string("PK"), std::string(21, 'x'), sampleData(20000, false),
                                   std::string("PK\5\6") + std::string(18, '\0') + std::string(100, 'y')}) {
    expectUtilFailure(raised([&] { SmartPointer<Zipfile> zip(new Zipfile(streamWith(bytes), false)); }),
                      MSG_WrongFormat, "Wrong format.");
  }
}

TEST(ZipfileTest, AppendedArchiveWithAbsoluteOffsetsIsRead) {
  Sample sample;
  std::string stub = sampleData(100000, false, 3);
  SmartPointer<MemoryStream> stream = streamWith(stub);
  {
    // Created behind the bytes of the stub: every offset counts from the start of the stream.
    SmartPointer<Zipfile> zip(new Zipfile(stream, true));
    addEntry(*zip, u"__info__", sample.text, kPassword);
    addEntry(*zip, u"FILE00001", sample.data, kPassword);
  }
  std::string bytes = test::contentsOf(*stream);
  EXPECT_EQ(bytes.substr(0, stub.size()), stub);
  EXPECT_EQ(get32(bytes, centralRecordOf(bytes, "__info__") + 42), stub.size());
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(bytes), false));
  EXPECT_EQ(readEntry(*zip, u"FILE00001", kPassword), sample.data);
  EXPECT_EQ(readEntry(*zip, u"__info__", kPassword), sample.text);
}

TEST(ZipfileTest, TheLastOfSeveralEndRecordsWins) {
  // An archive, then a second archive with another entry behind it, then trailing bytes: the
  // search meets the second end record first and the first one must not shadow it.
  SmartPointer<MemoryStream> stream = streamWith("");
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    addEntry(*zip, u"first", "1", kNone);
  }
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, true));
    addEntry(*zip, u"second", "2", kNone);
  }
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(test::contentsOf(*stream) + "tail"), false));
  ASSERT_EQ(zip->getEntryCount(), 1u);
  EXPECT_EQ(readEntry(*zip, u"second", kNone), "2");
}

TEST(ZipfileTest, AnEndRecordInsideTheCommentIsNotTakenForTheArchivesOwn) {
  // The end record claims a longer comment than follows it, and what follows is a copy of an end
  // record that ends the stream: it must not be taken for the end record, since a comment could not
  // follow it or its directory is not there; nor after an entry is added.
  const struct {
    const char* what;
    std::uint32_t directoryOffset;
    std::uint16_t commentLength;
  } copies[] = {
      {"claims a comment", 100, 0xAC00},
      {"directory beyond the stream", 6426624, 0},
      {"no directory at its offset", 100, 0},
  };
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.what);
    Sample sample;
    std::string archive = sample.build(kNone);
    std::string fake = archive.substr(archive.size() - 22);
    put32(fake, 16, copy.directoryOffset);
    put16(fake, 20, copy.commentLength);
    put16(archive, archive.size() - 2, 0xFFFF);
    archive += fake;
    SmartPointer<MemoryStream> stream = streamWith(archive);
    {
      SmartPointer<Zipfile> zip(new Zipfile(stream, false));
      ASSERT_EQ(zip->getEntryCount(), 2u);
      addEntry(*zip, u"new", "n", kNone);
    }
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(test::contentsOf(*stream)), false));
    ASSERT_EQ(zip->getEntryCount(), 3u);
    EXPECT_EQ(readEntry(*zip, u"new", kNone), "n");
    EXPECT_EQ(readEntry(*zip, u"a.txt", kNone), sample.text);
  }
}

// An empty directory has no record at its offset: the end record of an empty archive with a
// comment, as Python writes one and as removing the last entry leaves one, is the archive's when it
// counts no entries, its directory size is 0, its directory does not lie behind it and its comment
// ends the stream. A copy of one inside another archive's comment is the archive's only then, as
// other readers take the last end record too.
TEST(ZipfileTest, AnEmptyArchiveWithACommentIsReadAsEmpty) {
  auto emptyRecord = [](std::uint32_t directorySize, std::uint32_t directoryOffset, std::uint16_t commentLength) {
    std::string record;
    zipformat::RecordWriter(record).u32(zipformat::endRecordSignature).u16(0).u16(0).u16(0).u16(0);
    zipformat::RecordWriter(record).u32(directorySize).u32(directoryOffset).u16(commentLength);
    return record;
  };
  Sample sample;
  const std::string archive = sample.build(kNone);
  const auto position = static_cast<std::uint32_t>(archive.size());  // of a copy in the comment
  // The sample with a comment that holds a copy claiming `claimed` bytes of comment, and 6 bytes.
  auto inComment = [&](std::uint32_t directorySize, std::uint32_t directoryOffset, std::uint16_t claimed) {
    std::string commented = archive + emptyRecord(directorySize, directoryOffset, claimed) + "copied";
    put16(commented, archive.size() - 2, 22 + 6);
    return commented;
  };
  const std::string note = "nothing here";
  const auto length = static_cast<std::uint16_t>(note.size());
  const std::string stub(5000, 'x');
  const auto behind = static_cast<std::uint32_t>(stub.size());
  const struct {
    const char* name;
    std::string file;
    std::uint32_t entries;
    std::string comment;  // of an empty archive
  } cases[] = {
      {"an empty archive with a comment", emptyRecord(0, 0, length) + note, 0, note},
      {"the same behind other bytes", stub + emptyRecord(0, 0, length) + note, 0, note},
      {"behind other bytes, its directory at its own place", stub + emptyRecord(0, behind, length) + note, 0, note},
      {"a copy in a comment, its comment ending the stream", inComment(0, position, 6), 0, "copied"},
      {"a copy in a comment, its comment ending sooner", inComment(0, position, 5), 2, ""},
      {"a copy in a comment, its comment running beyond the stream", inComment(0, position, 7), 2, ""},
      {"a copy in a comment, its directory behind it", inComment(0, position + 1, 6), 2, ""},
      {"a copy in a comment, its directory size not 0", inComment(46, 0, 6), 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<MemoryStream> stream = streamWith(c.file);
    {
      SmartPointer<Zipfile> zip(new Zipfile(stream, false));
      ASSERT_EQ(zip->getEntryCount(), c.entries);
      EXPECT_TRUE(zip->test(kNone));
      if (c.entries != 0) {
        EXPECT_EQ(readEntry(*zip, u"data.bin", kNone), sample.data);
        continue;
      }
      EXPECT_FALSE(RecursiveZipfileParser(zip, WindowsPath(), WString()).isValid());
      EXPECT_EQ(zip->getDirectory().getCommentBytes(), c.comment);
      addEntry(*zip, u"new", "n", kNone);
    }
    // An entry added to it keeps the comment.
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(test::contentsOf(*stream)), false));
    ASSERT_EQ(zip->getEntryCount(), 1u);
    EXPECT_EQ(readEntry(*zip, u"new", kNone), "n");
    EXPECT_EQ(zip->getDirectory().getCommentBytes(), c.comment);
  }
}

TEST(ZipfileTest, LookupReadsTheDirectoryOnlyAsFarAsNeeded) {
  SmartPointer<MemoryStream> stream = streamWith("");
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    for (int i = 0; i < 50; ++i) addEntry(*zip, u"e" + StringConverter::toWString(std::int32_t{100 + i}), "x", kNone);
  }
  SmartPointer<Zipfile> zip(new Zipfile(stream, false));
  EXPECT_EQ(zip->getDirectory().getLoadedCount(), 0u);
  ASSERT_NE(zip->findEntry(WindowsPath(u"E102")), nullptr);
  EXPECT_EQ(zip->getDirectory().getLoadedCount(), 3u);
  EXPECT_EQ(zip->findEntry(WindowsPath(u"e101"))->path.getText(), u"e101");
  EXPECT_EQ(zip->getDirectory().getLoadedCount(), 3u);
  EXPECT_EQ(zip->findEntry(WindowsPath(u"nothing")), nullptr);
  EXPECT_EQ(zip->getDirectory().getLoadedCount(), 50u);
  EXPECT_EQ(zip->indexOf(WindowsPath(u"e120")), 20u);
}

// Faults of damaged or foreign archives.

TEST(ZipfileTest, ExtractionChecksCrcAndSize) {
  Sample sample;
  for (const ZipPassword& password : {kNone, kPassword}) {
    std::string archive = sample.build(password);
    std::size_t central = centralRecordOf(archive, "data.bin");
    struct Case {
      const char* name;
      std::size_t field;
      std::int64_t delta;
      const MessageRecord* message;
    } cases[] = {
        {"crc", 16, 1, &MSG_CrcError},
        {"size too big", 24, 1, &MSG_SizeMismatch},
        {"size too small", 24, -1, &MSG_SizeMismatch},
        {"size far too small", 24, -60000, &MSG_SizeMismatch},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::string damaged = archive;
      put32(damaged, central + c.field, static_cast<std::uint32_t>(get32(damaged, central + c.field) + c.delta));
      SmartPointer<Zipfile> zip(new Zipfile(streamWith(damaged), false));
      auto failure = raised([&] { readEntry(*zip, u"data.bin", password); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason(), c.message) << test::reasonText(*failure);
      EXPECT_FALSE(zip->test(password));
      EXPECT_EQ(readEntry(*zip, u"a.txt", password), sample.text);  // the others still read
    }
    std::string damaged = archive;
    put32(damaged, central + 16, get32(damaged, central + 16) ^ 1);
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(damaged), false));
    expectUtilFailure(raised([&] { readEntry(*zip, u"data.bin", password); }), MSG_CrcError,
                      "CRC error in file 'data.bin'.");
  }
}

// A one-entry archive of a stored (method 0) entry "s.txt" holding `data`, with the CRC and the
// sizes the directory and the local header declare, and an extra field of `localExtra` bytes in
// the local header only.
std::string storedArchive(const std::string& data, std::uint32_t crc, std::uint32_t compressed,
                          std::uint32_t uncompressed, std::uint16_t localExtra = 0) {
  const std::string name = "s.txt";
  std::string archive;
  zipformat::RecordWriter records(archive);
  records.u32(zipformat::localHeaderSignature).u16(10).u16(0).u16(zipformat::methodStored).u16(0).u16(0x21);
  records.u32(crc).u32(compressed).u32(uncompressed).u16(static_cast<std::uint16_t>(name.size())).u16(localExtra);
  records.bytes(name).bytes(std::string(localExtra, 'x')).bytes(data);
  auto central = static_cast<std::uint32_t>(archive.size());
  records.u32(zipformat::centralHeaderSignature).u16(10).u16(10).u16(0).u16(zipformat::methodStored).u16(0).u16(0x21);
  records.u32(crc).u32(compressed).u32(uncompressed).u16(static_cast<std::uint16_t>(name.size()));
  records.u16(0).u16(0).u16(0).u16(0).u32(0x20).u32(0).bytes(name);
  auto size = static_cast<std::uint32_t>(archive.size()) - central;
  records.u32(zipformat::endRecordSignature).u16(0).u16(0).u16(1).u16(1).u32(size).u32(central).u16(0);
  return archive;
}

// Stored entries are checked like deflated ones: CRC, declared size and the data actually there.
TEST(ZipfileTest, StoredEntriesAreCheckedByCrcAndSize) {
  const std::string data = sampleData(5000, true, 3);
  const auto crc = updateCrc32(crc32Initial, data.data(), static_cast<std::uint32_t>(data.size()));
  const auto n = static_cast<std::uint32_t>(data.size());
  struct Case {
    const char* name;
    std::uint32_t crc;
    std::uint32_t compressed;
    std::uint32_t uncompressed;
    const MessageRecord* message;  // none: the entry reads back
  } cases[] = {
      {"sound", crc, n, n, nullptr},
      {"crc", crc ^ 1, n, n, &MSG_CrcError},
      {"declared bigger than the data", crc, n - 10, n, &MSG_SizeMismatch},
      {"declared smaller than the data", crc, n, n - 10, &MSG_SizeMismatch},
      {"size beyond the archive", crc, n + 1000, n + 1000, &MSG_SizeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(storedArchive(data, c.crc, c.compressed, c.uncompressed)), false));
    if (c.message == nullptr) {
      EXPECT_EQ(readEntry(*zip, u"s.txt", kNone), data);
      EXPECT_TRUE(zip->test(kNone));
      continue;
    }
    auto failure = raised([&] { readEntry(*zip, u"s.txt", kNone); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), c.message) << test::reasonText(*failure);
    EXPECT_FALSE(zip->test(kNone));
  }
}

// The data follow the local header's own extra field, which may be longer than the central one.
TEST(ZipfileTest, DataAreFoundBehindALongerLocalExtraField) {
  const std::string data = sampleData(20000, false, 4);
  const auto crc = updateCrc32(crc32Initial, data.data(), static_cast<std::uint32_t>(data.size()));
  const auto n = static_cast<std::uint32_t>(data.size());
  // Data within the first block read, across its end, and behind it.
  for (std::uint16_t extra : {0, 100, 50000, 65000}) {
    SCOPED_TRACE(extra);
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(storedArchive(data, crc, n, n, extra)), false));
    EXPECT_EQ(readEntry(*zip, u"s.txt", kNone), data);
    EXPECT_TRUE(zip->test(kNone));
  }
}

TEST(ZipfileTest, CorruptOrTruncatedDataIsAnError) {
  Sample sample;
  std::string archive = sample.build(kNone);
  std::size_t central = centralRecordOf(archive, "data.bin");
  std::uint32_t local = get32(archive, central + 42);

  std::string flipped = archive;
  flipped[local + 30 + 8 + 100] = static_cast<char>(flipped[local + 30 + 8 + 100] ^ 0x55);
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(flipped), false));
  auto failure = raised([&] { readEntry(*zip, u"data.bin", kNone); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->getReason() == &MSG_CorruptZipFile || failure->getReason() == &MSG_CrcError)
      << test::reasonText(*failure);

  // The compressed data cut short: the deflate data end before their end marker.
  std::string truncated = archive;
  put32(truncated, central + 20, get32(truncated, central + 20) / 2);
  zip = SmartPointer<Zipfile>(new Zipfile(streamWith(truncated), false));
  expectUtilFailure(raised([&] { readEntry(*zip, u"data.bin", kNone); }), MSG_CorruptZipFile, "Corrupt zip file.");
}

TEST(ZipfileTest, InflateStopsAtTheDeclaredSize) {
  // 10 MB of zeros that the directory declares as 1000 bytes.
  SmartPointer<MemoryStream> stream = streamWith("");
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    addEntry(*zip, u"bomb", std::string(10000000, '\0'), kNone);
  }
  std::string archive = test::contentsOf(*stream);
  put32(archive, centralRecordOf(archive, "bomb") + 24, 1000);
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  zip->open(WindowsPath(u"bomb"), 1, kNone);
  std::uint8_t buffer[4096];
  std::uint32_t total = 0;
  auto failure = raised([&] {
    for (std::uint32_t got; (got = zip->read(buffer, sizeof buffer)) != 0;) total += got;
  });
  expectUtilFailure(failure, MSG_SizeMismatch, "The size of file 'bomb' does not match its directory entry.");
  EXPECT_LE(total, 1000u);
}

TEST(ZipfileTest, PasswordsAreChecked) {
  Sample sample;
  std::string archive = sample.build(kPassword);
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  expectUtilFailure(raised([&] { zip->open(WindowsPath(u"a.txt"), 1, kNone); }), MSG_NoPassword, "No password.");
  EXPECT_TRUE(zip->checkPasswords(kPassword, true));

  // A wrong password fails the check byte, except by chance in 1 of 256 headers; such an entry
  // then fails as corrupt data or by its CRC.
  int badPassword = 0;
  for (int i = 0; i < 20; ++i) {
    std::string again = sample.build(kPassword);
    SmartPointer<Zipfile> other(new Zipfile(streamWith(again), false));
    auto failure = raised([&] { readEntry(*other, u"data.bin", test::bytesOf("wrong")); });
    ASSERT_TRUE(failure.has_value());
    if (failure->getReason() == &MSG_BadPassword) {
      ++badPassword;
      EXPECT_EQ(test::reasonText(*failure), "Bad password.");
    } else {
      EXPECT_TRUE(failure->getReason() == &MSG_CorruptZipFile || failure->getReason() == &MSG_CrcError ||
                  failure->getReason() == &MSG_SizeMismatch);
    }
    EXPECT_FALSE(other->checkPasswords(test::bytesOf("wrong"), false) &&
                 other->checkPasswords(test::bytesOf("wrong2"), false));
  }
  EXPECT_GE(badPassword, 18);
}

TEST(ZipfileTest, UnknownMethodIsRefused) {
  Sample sample;
  std::string archive = sample.build(kNone);
  put16(archive, centralRecordOf(archive, "a.txt") + 10, 14);  // LZMA
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  expectUtilFailure(raised([&] { readEntry(*zip, u"a.txt", kNone); }), MSG_UnsupportedMethod,
                    "Compression method 14 of file 'a.txt' is not supported.");
  EXPECT_EQ(readEntry(*zip, u"data.bin", kNone), sample.data);
}

TEST(ZipfileTest, TestComparesLocalHeadersOfPlainEntries) {
  Sample sample;
  std::string archive = sample.build(kNone);
  std::uint32_t local = get32(archive, centralRecordOf(archive, "data.bin") + 42);
  std::string damaged = archive;
  put32(damaged, local + 14, get32(damaged, local + 14) + 1);
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(damaged), false));
  EXPECT_FALSE(zip->test(kNone));
  EXPECT_EQ(readEntry(*zip, u"data.bin", kNone), sample.data);  // reading goes by the directory

  // Streamed entries (descriptor flag) may carry zeros in the local header.
  std::string streamed = archive;
  for (std::uint32_t at : {0u, local}) {
    put16(streamed, at + 6, 8);
    put32(streamed, at + 14, 0);
    put32(streamed, at + 18, 0);
    put32(streamed, at + 22, 0);
  }
  for (const char* name : {"a.txt", "data.bin"}) put16(streamed, centralRecordOf(streamed, name) + 8, 8);
  zip = SmartPointer<Zipfile>(new Zipfile(streamWith(streamed), false));
  EXPECT_TRUE(zip->test(kNone));

  // A local header that is not one.
  std::string moved = archive;
  put32(moved, centralRecordOf(moved, "a.txt") + 42, 1);
  zip = SmartPointer<Zipfile>(new Zipfile(streamWith(moved), false));
  EXPECT_FALSE(zip->test(kNone));
  expectUtilFailure(raised([&] { readEntry(*zip, u"a.txt", kNone); }), MSG_WrongFormat, "Wrong format.");
}

// test answers false for damage of any kind, and writes why to the log.
TEST(ZipfileTest, TestAnswersFalseForAnyDamageAndLogsWhy) {
  Sample sample;
  const std::string plain = sample.build(kNone);
  const std::string encrypted = sample.build(kPassword);
  auto dataOf = [](const std::string& archive) {
    std::size_t local = get32(archive, centralRecordOf(archive, "data.bin") + 42);
    return local + 30 + 8;  // behind the name; no extra field
  };
  auto flip = [](std::string archive, std::size_t at) {
    archive[at] = static_cast<char>(archive[at] ^ 0x5A);
    return archive;
  };
  struct Case {
    const char* name;
    std::string archive;
    ZipPassword password;
    const char16_t* failing;
    std::vector<const MessageRecord*> causes;  // the possible reasons
  } cases[] = {
      {"plain data", flip(plain, dataOf(plain) + 200), kNone, u"data.bin",
       {&MSG_CorruptZipFile, &MSG_CrcError, &MSG_SizeMismatch}},
      {"encrypted data", flip(encrypted, dataOf(encrypted) + 200), kPassword, u"data.bin",
       {&MSG_CorruptZipFile, &MSG_CrcError, &MSG_SizeMismatch}},
      {"encryption header", flip(encrypted, dataOf(encrypted) + 11), kPassword, u"data.bin", {&MSG_BadPassword}},
      {"local header", flip(plain, dataOf(plain) - 8 - 16), kNone, u"data.bin", {&MSG_LocalHeaderMismatch}},
      {"wrong password", encrypted, test::bytesOf("wrong"), u"a.txt",
       {&MSG_BadPassword, &MSG_CorruptZipFile, &MSG_CrcError, &MSG_SizeMismatch}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(c.archive), false));
    zor::test::LogCapture log;
    EXPECT_FALSE(zip->test(c.password));
    ASSERT_EQ(log.items().size(), 1u);
    const LogItemBase& item = *log.items()[0];
    EXPECT_EQ(item.getReason(), &MSG_TestFailed);
    EXPECT_EQ(zor::test::argumentsOf(item), std::vector<WString>{u"\uE000" + WString(c.failing)});
    ASSERT_NE(item.getCause(), nullptr);
    EXPECT_NE(std::find(c.causes.begin(), c.causes.end(), item.getCause()->getReason()), c.causes.end());
    EXPECT_EQ(zip->getState(), 0u);
    EXPECT_EQ(readEntry(*zip, u"a.txt", c.password == kNone ? kNone : kPassword), sample.text);
  }

  // Without a password there is nothing to test with: the caller hears of it.
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(encrypted), false));
  expectUtilFailure(raised([&] { zip->test(kNone); }), MSG_NoPassword, "No password.");
}

TEST(ZipfileTest, AnOddCommentIsKeptByteForByte) {
  Sample sample;
  std::string archive = sample.build(kNone);
  put16(archive, archive.size() - 2, 5);
  archive += "note\n";
  SmartPointer<MemoryStream> stream = streamWith(archive);
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    EXPECT_EQ(zip->getDirectory().getCommentBytes(), "note\n");
    EXPECT_EQ(zip->getDirectory().getComment(), std::u16string(u"\u6f6e\u6574"));  // the whole UTF-16 units
    addEntry(*zip, u"new", "n", kNone);
  }
  std::string rewritten = test::contentsOf(*stream);
  ASSERT_EQ(rewritten.substr(rewritten.size() - 5), "note\n");
  std::size_t end = rewritten.size() - 5 - 22;
  EXPECT_EQ(get32(rewritten, end), zipformat::endRecordSignature);
  EXPECT_EQ(get16(rewritten, end + 20), 5);
  SmartPointer<Zipfile> zip(new Zipfile(stream, false));
  EXPECT_EQ(zip->getEntryCount(), 3u);
  EXPECT_EQ(zip->getDirectory().getCommentBytes(), "note\n");
}

// Adding to an existing archive.

TEST(ZipfileTest, AddingKeepsThePreviousDirectoryUntilTheNewOneIsWritten) {
  Sample sample;
  SmartPointer<MemoryStream> stream = streamWith(sample.build(kNone));
  std::string before = test::contentsOf(*stream);
  SmartPointer<Zipfile> zip(new Zipfile(stream, false));
  addEntry(*zip, u"FILE00002", "two", kNone);
  addEntry(*zip, u"FILE00001", "one", kPassword);
  addEntry(*zip, u"__info__", "info", kNone);

  // Interrupted here: the stream holds the old archive unchanged and the new entries behind it.
  std::string interrupted = test::contentsOf(*stream);
  EXPECT_EQ(interrupted.substr(0, before.size()), before);
  SmartPointer<Zipfile> old(new Zipfile(streamWith(interrupted), false));
  EXPECT_EQ(old->getEntryCount(), 2u);
  EXPECT_EQ(readEntry(*old, u"data.bin", kNone), sample.data);
  EXPECT_TRUE(old->test(kNone));

  zip->commit();
  SmartPointer<Zipfile> all(new Zipfile(stream, false));
  ASSERT_EQ(all->getEntryCount(), 5u);
  std::vector<std::string> paths;
  for (std::uint32_t i = 0; i < 5; ++i) paths.push_back(test::narrow(all->getEntryPath(i).getText()));
  EXPECT_EQ(paths, (std::vector<std::string>{"__info__", "a.txt", "data.bin", "FILE00001", "FILE00002"}));
  EXPECT_EQ(readEntry(*all, u"FILE00001", kPassword), "one");
  EXPECT_EQ(readEntry(*all, u"data.bin", kNone), sample.data);
  EXPECT_TRUE(all->test(kPassword));
}

TEST(ZipfileTest, ForeignExtraFieldsAndCommentsAreNotCarriedIntoANewDirectory) {
  Sample sample;
  std::string archive = sample.build(kNone);
  // Give "a.txt" a central extra field and a file comment, as another producer would.
  std::size_t central = centralRecordOf(archive, "a.txt");
  std::size_t insertAt = central + 46 + 5;
  archive.insert(insertAt, std::string("\x55\x54\x05\x00\x03\x01\x02\x03\x04", 9) + "note");
  put16(archive, central + 30, 9);
  put16(archive, central + 32, 4);
  std::size_t end = archive.size() - 22;
  put32(archive, end + 12, get32(archive, end + 12) + 13);
  SmartPointer<MemoryStream> stream = streamWith(archive);
  {
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    EXPECT_EQ(zip->findEntry(WindowsPath(u"a.txt"))->extraLength, 9);
    EXPECT_EQ(readEntry(*zip, u"data.bin", kNone), sample.data);  // the next record is found behind them
    addEntry(*zip, u"new", "n", kNone);
  }
  std::string rewritten = test::contentsOf(*stream);
  std::size_t directory = get32(rewritten, rewritten.size() - 22 + 16);
  std::size_t record = directory;
  while (rewritten.compare(record + 46, 5, "a.txt") != 0) record += 46 + get16(rewritten, record + 28);
  EXPECT_EQ(get16(rewritten, record + 30), 0);
  EXPECT_EQ(get16(rewritten, record + 32), 0);
  SmartPointer<Zipfile> zip(new Zipfile(stream, false));
  EXPECT_TRUE(zip->test(kNone));
  EXPECT_EQ(readEntry(*zip, u"a.txt", kNone), sample.text);
}

TEST(ZipfileTest, CountsAndSizesBeyondTheFormatAreRefused) {
  // A directory of 65535 entries (the local headers are not needed to add).
  std::string archive;
  zipformat::RecordWriter records(archive);
  for (std::uint32_t i = 0; i < zipformat::maximumEntries; ++i) {
    std::string name = "n" + std::to_string(i);
    records.u32(zipformat::centralHeaderSignature).u16(0).u16(10).u16(0).u16(0).u16(0).u16(0x21).u32(0).u32(0).u32(0);
    records.u16(static_cast<std::uint16_t>(name.size())).u16(0).u16(0).u16(0).u16(0).u32(0).u32(0).bytes(name);
  }
  auto size = static_cast<std::uint32_t>(archive.size());
  records.u32(zipformat::endRecordSignature).u16(0).u16(0).u16(0xFFFF).u16(0xFFFF).u32(size).u32(0).u16(0);
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  expectUtilFailure(raised([&] { zip->openWriteStream(WindowsPath(u"one more"), kNone, WindowsFileProperties()); }),
                    MSG_TooManyEntries, "Too many entries for the zip format.");
  EXPECT_EQ(zip->getEntryCount(), 0xFFFFu);

  SmartPointer<Zipfile> fresh(new Zipfile(streamWith(""), false));
  fresh->openWriteStream(WindowsPath(u"big"), kNone, WindowsFileProperties());
  fresh->getCurrentEntry()->uncompressedSize = 0xFFFFFF00u;  // as after writing almost 4 GiB
  std::uint8_t bytes[0x100] = {};
  fresh->write(bytes, 0xFF);
  expectUtilFailure(raised([&] { fresh->write(bytes, 1); }), MSG_ArchiveTooBig,
                    "The archive is too big for the zip format.");
}

// An archive of `count` empty stored entries "f00000", "f00001", ... without ZIP64 records, whose end
// record counts `recorded` entries; its directory size and offset are right.
std::string manyEntries(std::uint32_t count, std::uint16_t recorded) {
  std::string archive, directory;
  archive.reserve(count * 36 + count * 52 + 22);
  directory.reserve(count * 52);
  zipformat::RecordWriter local(archive), central(directory);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    const std::string name = "f" + std::string(5 - number.size(), '0') + number;
    const auto offset = static_cast<std::uint32_t>(archive.size());
    local.u32(zipformat::localHeaderSignature).u16(10).u16(0).u16(0).u16(0).u16(0x21).u32(0).u32(0).u32(0);
    local.u16(6).u16(0).bytes(name);
    central.u32(zipformat::centralHeaderSignature).u16(0).u16(10).u16(0).u16(0).u16(0).u16(0x21).u32(0).u32(0).u32(0);
    central.u16(6).u16(0).u16(0).u16(0).u16(0).u32(0x20).u32(offset).bytes(name);
  }
  const auto offset = static_cast<std::uint32_t>(archive.size());
  const auto size = static_cast<std::uint32_t>(directory.size());
  archive += directory;
  zipformat::RecordWriter(archive).u32(zipformat::endRecordSignature).u16(0).u16(0).u16(recorded).u16(recorded);
  zipformat::RecordWriter(archive).u32(size).u32(offset).u16(0);
  return archive;
}

// A producer that writes more than 65,535 entries without ZIP64 records leaves only the low 16 bits
// of the count in the end record. The directory's size shows the records beyond: all are read, as
// other readers read them; also when the count is neither their number nor that less a multiple of
// 65,536, as long as the directory size ends right behind them. Else the archive is refused.
TEST(ZipfileTest, ACountThatWrappedBeyond65535IsTakenFromTheDirectory) {
  std::string archive = manyEntries(65540, 4);
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
  EXPECT_EQ(zip->getEntryCount(), 65540u);
  EXPECT_NE(zip->findEntry(WindowsPath(u"f65539")), nullptr);
  EXPECT_EQ(zip->getEntryPath(65539).getText(), u"f65539");
  EXPECT_TRUE(zip->test(kNone));
  // Such an archive can be read, not rewritten: its end record could not count its entries.
  EXPECT_EQ(zip->removeEntry(WindowsPath(u"f00000")), 1u);
  expectUtilFailure(raised([&] { zip->commit(); }), MSG_TooManyEntries, "Too many entries for the zip format.");

  put16(archive, archive.size() - 12, 5);
  zip = SmartPointer<Zipfile>(new Zipfile(streamWith(archive), false));
  EXPECT_EQ(zip->getEntryCount(), 65540u);
  put32(archive, archive.size() - 10, get32(archive, archive.size() - 10) + 1);
  expectUtilFailure(raised([&] { SmartPointer<Zipfile> refused(new Zipfile(streamWith(archive), false)); }),
                    MSG_EntryCountMismatch,
                    "The end record of the archive counts 5 entries, its central directory holds 65540.");

  // A count that wrapped to 0 (65,536 entries) is no empty archive either.
  zip = SmartPointer<Zipfile>(new Zipfile(streamWith(manyEntries(65536, 0)), false));
  EXPECT_EQ(zip->getEntryCount(), 65536u);
}

// The end record counts in 16 bits. A producer that writes more than 65,535 entries without ZIP64
// records leaves only the low bits (it wraps) or the largest count (it clamps), another one simply a
// wrong count. Records beyond the count are read whenever the count wrapped or the directory size
// ends exactly behind them, as other readers read them; else the archive is refused: never are
// fewer entries listed than the directory holds.
TEST(ZipfileTest, AllRecordsOfTheDirectoryAreReadOrTheArchiveIsRefused) {
  const struct {
    const char* name;
    std::uint32_t records;
    std::uint16_t counted;
    std::int32_t sizeError;  // added to the directory size field
    std::uint32_t listed;    // 0: refused
  } cases[] = {
      {"right count", 10, 10, 0, 10},
      {"right count, wrong size", 10, 10, 7, 10},
      {"count too small, size right", 10, 5, 0, 10},
      {"count too small, size wrong", 10, 5, -46, 0},
      {"count too small, size too large", 10, 5, 1, 0},
      {"wrapped count, wrong size", 65540, 4, 100, 65540},
      {"clamped count", 65540, 65535, 0, 65540},
      {"clamped count, wrong size", 65540, 65535, 46, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string archive = manyEntries(c.records, c.counted);
    put32(archive, archive.size() - 10, get32(archive, archive.size() - 10) + static_cast<std::uint32_t>(c.sizeError));
    if (c.listed == 0) {
      expectUtilFailure(
          raised([&] { SmartPointer<Zipfile> refused(new Zipfile(streamWith(archive), false)); }),
          MSG_EntryCountMismatch,
          "The end record of the archive counts " + std::to_string(c.counted) +
              " entries, its central directory holds " + std::to_string(c.records) + ".");
      continue;
    }
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(archive), false));
    EXPECT_EQ(zip->getEntryCount(), c.listed);
    const std::string last = std::to_string(c.records - 1);
    const WString lastName = StringConverter::toWString("f" + std::string(5 - last.size(), '0') + last);
    EXPECT_NE(zip->findEntry(WindowsPath(lastName)), nullptr);
    EXPECT_EQ(zip->getEntryPath(c.records - 1).getText(), lastName);
    EXPECT_TRUE(zip->test(kNone));
    if (c.records < zipformat::maximumEntries) {
      // Adding to it keeps every entry.
      addEntry(*zip, u"new.txt", "new", kNone);
      zip->commit();
      SmartPointer<Zipfile> read(new Zipfile(zip->getStream(), false));
      EXPECT_EQ(read->getEntryCount(), c.records + 1);
      EXPECT_TRUE(read->test(kNone));
    } else {
      // Such an archive can be read, not rewritten: its end record could not count its entries.
      expectUtilFailure(raised([&] { zip->openWriteStream(WindowsPath(u"new.txt"), kNone, propertiesAt(1600000000)); }),
                        MSG_TooManyEntries, "Too many entries for the zip format.");
      if (c.records > zipformat::maximumEntries + 1) {
        EXPECT_EQ(zip->removeEntry(WindowsPath(u"f00000")), 1u);
        expectUtilFailure(raised([&] { zip->commit(); }), MSG_TooManyEntries, "Too many entries for the zip format.");
      }
    }
  }
}

// A walk of the records that breaks inside the directory (at a gap, at a damaged record) with
// records behind the break beyond the count would list fewer entries than the directory holds, and
// an entry added would leave the others unreferenced: the archive is refused. The directory ends at
// its size, or at the end record where the size runs beyond it. What producers put behind the
// records (a digital signature record, the ZIP64 end records), and bytes that hold no record, read
// as before.
TEST(ZipfileTest, RecordsBehindABreakOfTheDirectoryAreNeverLeftOut) {
  // Ten entries counted `counted`, `bytes` inserted into the directory behind its first `records`
  // records (of 52 bytes each); the directory size counts them.
  auto inserted = [](std::uint16_t counted, std::uint32_t records, const std::string& bytes) {
    std::string archive = manyEntries(10, counted);
    const std::size_t end = archive.size() - 22;
    archive.insert(get32(archive, end + 16) + records * 52, bytes);
    put32(archive, archive.size() - 10, get32(archive, archive.size() - 10) + static_cast<std::uint32_t>(bytes.size()));
    return archive;
  };
  const std::string gap(16, '\0');
  std::string brokenSixth = manyEntries(10, 5);
  brokenSixth[get32(brokenSixth, brokenSixth.size() - 6) + 5 * 52] = 'X';
  std::string sizeBeyondTheEnd = inserted(5, 5, gap);
  put32(sizeBeyondTheEnd, sizeBeyondTheEnd.size() - 10, 0x10000000);
  // A digital signature record whose data happen to hold a central record signature.
  std::string signature;
  zipformat::RecordWriter(signature).u32(zipformat::digitalSignatureSignature).u16(50);
  zipformat::RecordWriter(signature).u32(zipformat::centralHeaderSignature).bytes(std::string(46, '\x11'));
  // The ZIP64 end record and its locator, with the values of the end record.
  std::string zip64;
  zipformat::RecordWriter(zip64).u32(0x06064b50).u32(44).u32(0).u16(45).u16(45).u32(0).u32(0);
  zipformat::RecordWriter(zip64).u32(10).u32(0).u32(10).u32(0).u32(520).u32(0).u32(360).u32(0);
  zipformat::RecordWriter(zip64).u32(zipformat::zip64LocatorSignature).u32(0).u32(880).u32(0).u32(1);

  const struct {
    const char* name;
    std::string archive;
    std::uint16_t counted;
    std::uint32_t held;  // in the refusal; 0: the archive reads
  } cases[] = {
      {"16 zero bytes behind the fifth record", inserted(5, 5, gap), 5, 10},
      {"the sixth record's signature broken", brokenSixth, 5, 9},
      {"the gap, the size running beyond the end record", sizeBeyondTheEnd, 5, 10},
      {"the gap, a count between the records before and all", inserted(8, 5, gap), 8, 10},
      {"a digital signature record behind the records", inserted(10, 10, signature), 10, 0},
      {"the ZIP64 end records behind the records, in the size", inserted(10, 10, zip64), 10, 0},
      {"an end record behind the records, in the size", inserted(10, 10, manyEntries(10, 10).substr(880)), 10, 0},
      {"bytes without a record behind the records", inserted(10, 10, std::string(30, '\0')), 10, 0},
      {"a size that matches the records", manyEntries(10, 10), 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.held != 0) {
      expectUtilFailure(raised([&] { SmartPointer<Zipfile> refused(new Zipfile(streamWith(c.archive), false)); }),
                        MSG_EntryCountMismatch,
                        "The end record of the archive counts " + std::to_string(c.counted) +
                            " entries, its central directory holds " + std::to_string(c.held) + ".");
      continue;
    }
    SmartPointer<Zipfile> zip(new Zipfile(streamWith(c.archive), false));
    ASSERT_EQ(zip->getEntryCount(), 10u);
    EXPECT_EQ(zip->getEntryPath(9).getText(), u"f00009");
    EXPECT_TRUE(zip->test(kNone));
    addEntry(*zip, u"new.txt", "new", kNone);
    zip->commit();
    SmartPointer<Zipfile> read(new Zipfile(zip->getStream(), false));
    EXPECT_EQ(read->getEntryCount(), 11u);
    EXPECT_TRUE(read->test(kNone));
  }

  // A count that covers the records behind the break lists them all: the first one missing fails
  // when it is read.
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(inserted(10, 5, gap)), false));
  EXPECT_EQ(zip->getEntryCount(), 10u);
  expectUtilFailure(raised([&] { zip->getEntryPath(9); }), MSG_WrongFormat, "Wrong format.");
}

// The end record search tries every candidate with a few small reads and walks the records of the
// one it takes once: planted end records and central headers cost time linear in the file size.
TEST(ZipfileTest, PlantedEndRecordsAreRefusedInLinearTime) {
  // 20,000 central headers, then 20,000 end records counting 1 entry of a directory at 0 whose size
  // reaches far beyond the file (1.36 MB).
  auto planted = [](std::uint32_t directoryOffset, bool trailingByte) {
    const std::uint32_t count = 20000;
    std::string file;
    file.reserve(count * (46 + 22) + 1);
    zipformat::RecordWriter out(file);
    for (std::uint32_t i = 0; i < count; ++i) {
      out.u32(zipformat::centralHeaderSignature).u16(0).u16(10).u16(0).u16(0).u16(0).u16(0);
      out.u32(0).u32(0).u32(0).u16(0).u16(0).u16(0).u16(0).u16(0).u32(0).u32(0);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      out.u32(zipformat::endRecordSignature).u16(0).u16(0).u16(1).u16(1).u32(0xFFFFFFF0u).u32(directoryOffset).u16(0);
    }
    if (trailingByte) file += 'x';
    return file;
  };
  const struct {
    const char* name;
    std::string file;
    const MessageRecord* message;
  } cases[] = {
      {"the last record ends the file", planted(0, false), &MSG_EntryCountMismatch},
      {"the records are searched", planted(0, true), &MSG_EntryCountMismatch},
      {"no record points at a directory", planted(1, true), &MSG_WrongFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<MemoryStream> stream = streamWith(c.file);
    const auto started = std::chrono::steady_clock::now();
    std::optional<Exception> refused = raised([&] { SmartPointer<Zipfile> zip(new Zipfile(stream, false)); });
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->getReason(), c.message) << test::reasonText(*refused);
    EXPECT_LT(took, zor::test::timeBound(std::chrono::milliseconds(50)));
  }
}

// A memory stream that counts its reads and its moves of position.
class CountingStream : public MemoryStream {
 public:
  explicit CountingStream(const std::string& data) : MemoryStream(4096) {
    MemoryStream::write(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
  }
  void setPosition(std::uint32_t position) override {
    ++moves;
    MemoryStream::setPosition(position);
  }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    ++reads;
    return MemoryStream::read(buffer, count);
  }
  std::uint32_t reads = 0;
  std::uint32_t moves = 0;
};

// End record candidates are judged from the bytes the search has read, and a directory offset is
// probed once: a stream packed with candidates costs a read or two per window of 4096 bytes, not
// one per candidate.
TEST(ZipfileTest, PackedEndRecordCandidatesCostAFewReadsPerWindow) {
  // End records `spacing` bytes apart, each running into the next: signature, both disk numbers 0,
  // the counts; the next record's disk numbers are the directory offset (0) of this one.
  auto packed = [](std::uint32_t size, std::uint16_t total) {
    std::string unit;
    zipformat::RecordWriter(unit).u32(zipformat::endRecordSignature).u16(0).u16(0).u16(7).u16(total);
    std::string file;
    while (file.size() < size) file += unit;
    return file;
  };
  // `front`, bytes of filler and end records whose directories all differ, each at one of those
  // bytes.
  auto distinct = [](std::uint32_t count, const std::string& front) {
    std::string file = front + std::string(count, 'x');
    for (std::uint32_t i = 0; i < count; ++i) {
      zipformat::RecordWriter(file).u32(zipformat::endRecordSignature).u16(0).u16(0).u16(1).u16(1).u32(46).u32(
          static_cast<std::uint32_t>(front.size()) + i).u16(0);
    }
    return file;
  };
  std::string signatures;
  while (signatures.size() < 100000) signatures += "PK\5\6";
  Sample sample;
  const std::string archive = sample.build(kNone);
  const struct {
    const char* name;
    std::string file;
    std::uint32_t entries;  // 0: "Wrong format."
    std::uint32_t probes;   // reads of directories in front of the windows
  } cases[] = {
      {"nothing but end record signatures", signatures, 0, 0},
      {"end records 12 bytes apart of a directory at 0", packed(100000, 7), 0, 0},
      {"the same counting 0xFFFF, with a look for the ZIP64 locator", packed(100000, 0xFFFF), 0, 0},
      {"an archive behind which the signatures follow", archive + signatures, 2, 0},
      // Each costs a read: the search gives up after 16,384 of them, and before that finds the
      // archive as ever.
      {"end records of directories that all differ", distinct(40000, ""), 0, 16384},
      {"an archive behind a few thousand of them", distinct(4000, archive), 2, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<CountingStream> stream(new CountingStream(c.file));
    if (c.entries == 0) {
      expectUtilFailure(raised([&] { SmartPointer<Zipfile> zip(new Zipfile(stream, false)); }), MSG_WrongFormat,
                        "Wrong format.");
    } else {
      SmartPointer<Zipfile> zip(new Zipfile(stream, false));
      EXPECT_EQ(zip->getEntryCount(), c.entries);
    }
    const std::uint32_t windows = static_cast<std::uint32_t>(c.file.size() / 4096 + 1);
    EXPECT_LE(stream->reads, 2 * windows + c.probes);
    EXPECT_LE(stream->moves, 2 * windows + c.probes);
  }
}

// Records behind a break of the directory are counted from windows of the read-ahead buffer, as
// the records before it: a directory whose records each stand behind a byte of gap costs a few
// reads per window. Once the records behind the break are more than the end record counts, the
// count stops: the refusal names the records counted up to there.
TEST(ZipfileTest, RecordsBehindABreakCostAFewReadsPerWindow) {
  // One stored entry, then `records` central records of 47 bytes, each followed by a byte of gap,
  // that the directory size takes in; the end record counts `counted`.
  auto gapped = [](std::uint32_t records, std::uint16_t counted) {
    std::string file;
    zipformat::RecordWriter out(file);
    out.u32(zipformat::localHeaderSignature).u16(10).u16(0).u16(0).u16(0).u16(0x21).u32(0).u32(0).u32(0);
    out.u16(1).u16(0).bytes("a");
    const auto offset = static_cast<std::uint32_t>(file.size());
    for (std::uint32_t i = 0; i < records; ++i) {
      out.u32(zipformat::centralHeaderSignature).u16(0).u16(10).u16(0).u16(0).u16(0).u16(0x21).u32(0).u32(0).u32(0);
      out.u16(1).u16(0).u16(0).u16(0).u16(0).u32(0x20).u32(0).bytes(i == 0 ? "a" : "b").bytes(std::string(1, '\0'));
    }
    const auto size = static_cast<std::uint32_t>(file.size()) - offset;
    out.u32(zipformat::endRecordSignature).u16(0).u16(0).u16(counted).u16(counted).u32(size).u32(offset).u16(0);
    return file;
  };
  const std::uint32_t records = 20000;
  const struct {
    const char* name;
    std::uint16_t counted;
    std::uint32_t held;  // in the refusal; 0: the archive opens
    std::uint32_t reads;  // at most; 0: two per window
  } cases[] = {
      {"all counted: every record is walked", records, 0, 0},
      {"one counted: the count stops at the first record behind the break", 1, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = gapped(records, c.counted);
    SmartPointer<CountingStream> stream(new CountingStream(file));
    if (c.held != 0) {
      expectUtilFailure(raised([&] { SmartPointer<Zipfile> zip(new Zipfile(stream, false)); }),
                        MSG_EntryCountMismatch,
                        "The end record of the archive counts " + std::to_string(c.counted) +
                            " entries, its central directory holds " + std::to_string(c.held) + ".");
    } else {
      SmartPointer<Zipfile> zip(new Zipfile(stream, false));
      EXPECT_EQ(zip->getEntryCount(), records);
    }
    const auto windows = static_cast<std::uint32_t>(file.size() / 4096 + 1);
    EXPECT_LE(stream->reads, c.reads != 0 ? c.reads : 2 * windows);
  }
}

// The end record and the ZIP64 locator in front of it at every position against the borders of the
// windows the search reads, the directory in the window or in front of it: the archive opens, or is
// refused as too big for the format, as anywhere else.
TEST(ZipfileTest, AnEndRecordAcrossAWindowBorderIsJudgedAsAnyOther) {
  Sample sample;
  const struct {
    const char* name;
    std::string archive;
    std::uint32_t entries;
  } cases[] = {
      {"a small directory", sample.build(kNone), 2},
      {"a directory larger than a window", manyEntries(150, 150), 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same archive counting 0xFFFF entries in a ZIP64 record whose locator stands in front.
    const std::size_t end = c.archive.size() - 22;
    std::string zip64 = c.archive.substr(0, end) + std::string("PK\6\7", 4) + std::string(16, '\0') + c.archive.substr(end);
    put16(zip64, zip64.size() - 12, zipformat::zip64Count);
    for (std::uint32_t first : {4040u, 8136u}) {
      for (std::uint32_t trailing = first; trailing < first + 60; ++trailing) {
        SCOPED_TRACE(trailing);
        const std::string tail(trailing, 'T');
        SmartPointer<Zipfile> zip(new Zipfile(streamWith(c.archive + tail), false));
        EXPECT_EQ(zip->getEntryCount(), c.entries);
        expectUtilFailure(raised([&] { SmartPointer<Zipfile> refused(new Zipfile(streamWith(zip64 + tail), false)); }),
                          MSG_ArchiveTooBig, "The archive is too big for the zip format.");
      }
    }
  }
}

// A stream that takes `limit` bytes, then refuses every write as a full disk would.
class FullStream : public MemoryStream {
 public:
  explicit FullStream(std::uint32_t limit) : MemoryStream(4096), limit_(limit) {}
  using MemoryStream::write;
  void write(const std::uint8_t* bytes, std::uint32_t count) override {
    if (getPosition() + std::uint64_t{count} > limit_) raise(MSG_ZipStreamError, FNC_write, CLS_Zipfile, "test", 1);
    MemoryStream::write(bytes, count);
  }
  std::uint32_t limit_;
};

// The archive the stream holds, read anew: it lists `names` in this order and tests clean.
SmartPointer<Zipfile> rereadHolding(MemoryStream& stream, const std::vector<std::string>& names) {
  SmartPointer<Zipfile> read(new Zipfile(streamWith(test::contentsOf(stream)), false));
  EXPECT_EQ(read->getEntryCount(), names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(test::narrow(read->getEntryPath(i).getText()), names[i]);
  }
  EXPECT_TRUE(read->test(kPassword));
  return read;
}

// Entries removed one by one, each removal written: the archive read anew lists what is left, at last
// nothing, and keeps its comment. An archive opened anew for each removal writes the shorter
// directory behind the old one; one archive that writes the removals one after the other must not
// leave the tail of the longer directory it wrote before behind the shorter one.
TEST(ZipfileTest, RemovedEntriesStayRemovedUpToTheLast) {
  const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
  for (const std::string& comment : {std::string(), std::string("notes\n")}) {
    for (const bool reopened : {true, false}) {
      SCOPED_TRACE(std::string(comment.empty() ? "no comment, " : "a comment, ") +
                   (reopened ? "opened for each removal" : "one archive removing all"));
      SmartPointer<MemoryStream> stream = streamWith("");
      {
        SmartPointer<Zipfile> zip(new Zipfile(stream, false));
        for (const std::string& name : names) addEntry(*zip, StringConverter::toWString(name), name, kPassword);
      }
      std::string archive = test::contentsOf(*stream);
      put16(archive, archive.size() - 2, static_cast<std::uint16_t>(comment.size()));
      stream = streamWith(archive + comment);
      SmartPointer<Zipfile> zip;
      for (std::size_t removed = 1; removed <= names.size(); ++removed) {
        if (reopened || !zip.isValid()) zip = SmartPointer<Zipfile>(new Zipfile(stream, false));
        EXPECT_EQ(zip->removeEntry(WindowsPath(StringConverter::toWString(names[removed - 1]))), 1u);
        zip->commit();
        const std::vector<std::string> left(names.begin() + static_cast<std::ptrdiff_t>(removed), names.end());
        SmartPointer<Zipfile> read = rereadHolding(*stream, left);
        EXPECT_EQ(read->getDirectory().getCommentBytes(), comment);
      }
    }
  }
}

// An entry whose writing fails leaves the archive: the entry that outgrows the format, the one whose
// bytes the stream refuses, and the one whose writer is interrupted by a failure of its own (its
// entry stream goes while the exception unwinds). The entries before it stay, the caller may add
// more, and the archive tests clean; closing the failed entry does not bring it back.
TEST(ZipfileTest, AnEntryThatCanNotBeCompletedLeavesTheArchive) {
  const std::string data = sampleData(100000, false, 5);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  const auto size = static_cast<std::uint32_t>(data.size());
  const struct {
    const char* name;
    std::uint32_t limit;  // of the stream's size; 0: none
    std::function<void(Zipfile&)> fail;
  } cases[] = {
      {"the entry outgrows the format", 0,
       [&](Zipfile& zip) {
         zip.write(bytes, size);
         zip.getCurrentEntry()->uncompressedSize = 0xFFFFFF00u;  // as after writing almost 4 GiB
         expectUtilFailure(raised([&] { zip.write(bytes, size); }), MSG_ArchiveTooBig,
                           "The archive is too big for the zip format.");
       }},
      {"the stream refuses its bytes", 60000,
       [&](Zipfile& zip) {
         expectUtilFailure(raised([&] { zip.write(bytes, size); }), MSG_ZipStreamError, "Zip stream error.");
       }},
      {"its writer fails", 0,
       [&](Zipfile& zip) {
         EXPECT_TRUE(raised([&] {
           base::StreamPointer entry(new ZipfileStream(SmartPointer<Zipfile>(&zip)));
           entry->write(bytes, size);
           raise(MSG_CorruptZipFile, FNC_read, CLS_Zipfile, "test", 2);  // the source it copies from
         }));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<MemoryStream> stream(c.limit == 0 ? new MemoryStream(4096) : new FullStream(0xFFFFFFFFu));
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    addEntry(*zip, u"before.txt", "before", kNone);
    if (c.limit != 0) static_cast<FullStream&>(*stream).limit_ = c.limit;
    zip->openWriteStream(WindowsPath(u"big.bin"), kPassword, propertiesAt(1600000000));
    c.fail(*zip);
    EXPECT_EQ(zip->getState(), 0u);
    zip->closeStream();
    EXPECT_EQ(zip->findEntry(WindowsPath(u"big.bin")), nullptr);
    expectUtilFailure(raised([&] { zip->write(bytes, 1); }), MSG_ZipStreamError, "Zip stream error.");
    if (c.limit != 0) static_cast<FullStream&>(*stream).limit_ = 0xFFFFFFFFu;
    addEntry(*zip, u"after.txt", "after", kPassword);
    zip->commit();

    SmartPointer<Zipfile> read = rereadHolding(*stream, {"after.txt", "before.txt"});
    EXPECT_EQ(readEntry(*read, u"after.txt", kPassword), "after");
  }
}

// An entry whose local header or encryption header the stream refuses (a full disk as the entry
// starts) leaves the archive as it was before it: a later entry and the directory go behind.
TEST(ZipfileTest, AnEntryWhoseHeaderCanNotBeWrittenLeavesTheArchive) {
  const struct {
    const char* name;
    std::uint32_t room;  // bytes the stream still takes when the entry starts
    const ZipPassword* password;
  } cases[] = {
      {"the local header", 0, &kNone},
      {"the local header of an encrypted entry", 39, &kPassword},
      {"the encryption header", 30 + 10, &kPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<FullStream> stream(new FullStream(0xFFFFFFFFu));
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    addEntry(*zip, u"before.txt", "before", kNone);
    addEntry(*zip, u"second.txt", "second", kPassword);
    stream->limit_ = stream->getSize() + c.room;
    expectUtilFailure(raised([&] { zip->openWriteStream(WindowsPath(u"failed.txt"), *c.password,
                                                        propertiesAt(1600000000)); }),
                      MSG_ZipStreamError, "Zip stream error.");
    EXPECT_EQ(zip->getState(), 0u);
    EXPECT_EQ(zip->findEntry(WindowsPath(u"failed.txt")), nullptr);
    EXPECT_EQ(zip->getEntryCount(), 2u);
    stream->limit_ = 0xFFFFFFFFu;
    addEntry(*zip, u"after.txt", "after", kNone);
    zip->commit();

    SmartPointer<Zipfile> read = rereadHolding(*stream, {"after.txt", "before.txt", "second.txt"});
    EXPECT_EQ(readEntry(*read, u"after.txt", kNone), "after");
  }
}

TEST(ZipfileTest, WritingNeedsAnEntryOpenForWriting) {
  Sample sample;
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(sample.build(kNone)), false));
  std::uint8_t byte = 0;
  expectUtilFailure(raised([&] { zip->write(&byte, 1); }), MSG_ZipStreamError, "Zip stream error.");
  zip->open(WindowsPath(u"a.txt"), 1, kNone);
  expectUtilFailure(raised([&] { zip->write(&byte, 1); }), MSG_ZipStreamError, "Zip stream error.");
}

// Listings.

TEST(ZipfileParserTest, ListsRecursivelyAndByDirectory) {
  SmartPointer<Zipfile> zip(new Zipfile(streamWith(""), false));
  for (const char16_t* path : {u"top.txt", u"dir\\a.xml", u"dir\\b.txt", u"dir\\sub\\c.xml", u"dir\\sub\\deep\\d.xml",
                               u"dir x\\e.xml", u"dirz.xml", u"other\\f.xml"}) {
    addEntry(*zip, path, "x", kNone);
  }
  auto list = [](os::DirectoryParser&& parser) {
    std::vector<std::string> found;
    for (; parser.isValid(); parser.next()) {
      found.push_back(test::narrow(parser.current().getText()) + (parser.isDirectory() ? "/" : ""));
    }
    return found;
  };
  EXPECT_EQ(list(RecursiveZipfileParser(zip, WindowsPath(u"dir"), u"*.xml")),
            (std::vector<std::string>{"dir\\a.xml", "dir\\sub\\c.xml", "dir\\sub\\deep\\d.xml"}));
  EXPECT_EQ(list(RecursiveZipfileParser(zip, WindowsPath(u"DIR\\SUB"), u"")),
            (std::vector<std::string>{"dir\\sub\\c.xml", "dir\\sub\\deep\\d.xml"}));
  EXPECT_EQ(list(RecursiveZipfileParser(zip, WindowsPath(), u"*.txt")),
            (std::vector<std::string>{"dir\\b.txt", "top.txt"}));
  EXPECT_TRUE(list(RecursiveZipfileParser(zip, WindowsPath(u"none"), u"")).empty());
  EXPECT_EQ(list(ZipfileParser(zip, WindowsPath(u"dir"), u"")),
            (std::vector<std::string>{"dir\\a.xml", "dir\\b.txt", "dir\\sub/", "dir\\sub\\deep/"}));
  EXPECT_EQ(list(ZipfileParser(zip, WindowsPath(u"dir"), u"*.xml")), (std::vector<std::string>{"dir\\a.xml"}));

  RecursiveZipfileParser first(zip, WindowsPath(u"dir"), u"");
  RecursiveZipfileParser second(zip, WindowsPath(u"dir"), u"*.txt");
  EXPECT_FALSE(first.equals(second));
  first.next();
  EXPECT_TRUE(first.equals(second));
}

TEST(ZipfileParserPattern, MatchesTheEntryTextAgainstTheWildcardPattern) {
  struct Row {
    const char16_t* entry;
    const char16_t* pattern;
    bool matches;
  } rows[] = {
      {u"readme.txt", u"*.txt", true},   {u"README.TXT", u"*.txt", true}, {u"readme.txt", u"*.doc", false},
      {u"a.b", u"?.?", true},            {u"ab", u"?", false},            {u"anything", u"*", true},
      {u"", u"*", true},                 {u"x", u"", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ZipfileParser::matchesPattern(os::WindowsPath(row.entry), os::WindowsPath(row.pattern)), row.matches)
        << std::string(row.entry, row.entry + std::char_traits<char16_t>::length(row.entry)) << " / "
        << std::string(row.pattern, row.pattern + std::char_traits<char16_t>::length(row.pattern));
  }
}

}  // namespace
}  // namespace zor::util
