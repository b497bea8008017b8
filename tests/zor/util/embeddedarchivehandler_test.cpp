/*
 * Tests a read-only archive handler that serves entries from a table in memory, each entry
 * pointing at bytes, their size, a method code and a name. The fixture builds one table with
 * stored, deflated and unknown-method entries, plus a name that differs from another only in case,
 * and hands it to an EmbeddedArchiveHandler. Tests then look entries up, read and inflate them,
 * list them through parsers, extract them to files and visit them. Lookups ignore case and
 * separator and the first match wins, listings follow table order, and writing calls change
 * nothing.
 */
#include "zor/util/embeddedarchivehandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tempdrive.h"
#include "zor/os/filesystem.h"
#include "zor/util/ziptest.h"
#include "zor/util/zipstream.h"

namespace zor::util {
namespace {

using base::MemoryStream;
using base::SmartPointer;
using test::contentsOf;
using test::expectUtilFailure;
using test::raised;
using test::readAll;
using test::sampleData;

// Deflates data through a ZipStream into a memory stream and answers the memory stream's bytes,
// read after the zip stream is closed.
std::string deflated(const std::string& data) {
  SmartPointer<MemoryStream> out(new MemoryStream(4096));
  SmartPointer<ZipStream> zip(new ZipStream(out, ZipStream::modeDeflate));
  zip->write(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
  zip->close();
  return contentsOf(*out);
}

// Both helpers point into a string's own buffer, so a table built from them is valid only while
// those strings live unchanged.
const std::uint8_t* bytes(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }
std::uint32_t sizeOf(const std::string& text) { return static_cast<std::uint32_t>(text.size()); }

// A table with stored and deflated entries, a directory, a duplicate name and an unknown method.
class EmbeddedArchiveTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so about_, second_ and top_ exist before entries_
  // points into them, and entries_ exists before handler_ takes its table; method 0 holds plain
  // bytes, 1 holds the deflated big_ of 20000 bytes, and 7 is a method the handler refuses.
  EmbeddedArchiveTest()
      : big_(sampleData(20000, true)),
        packed_(deflated(big_)),
        entries_{{bytes(about_), sizeOf(about_), 0, u"icons/About_LA.png"},
                 {bytes(packed_), sizeOf(packed_), 1, u"icons/Big_LN.png"},
                 {bytes(top_), sizeOf(top_), 0, u"Top_LA.png"},
                 {bytes(top_), sizeOf(top_), 0, u"Top_SN.png"},
                 {bytes(second_), sizeOf(second_), 0, u"ICONS/ABOUT_LA.PNG"},
                 {bytes(top_), sizeOf(top_), 7, u"Odd.bin"},
                 {bytes(top_), sizeOf(top_), 0, u"icons/deep/Inner_LA.png"}},
        handler_(table()) {}

  EmbeddedArchiveTable table() const { return {entries_.data(), static_cast<std::uint32_t>(entries_.size())}; }

  // Each pass calls dropIfExhausted before comparing with a default-constructed iterator, so the
  // loop ends when the parser runs out.
  std::vector<WString> listing(const WString& directory, const WString& pattern, bool recursive) {
    std::vector<WString> paths;
    os::DirectoryIterator end;
    for (os::DirectoryIterator it = handler_.createParser(os::WindowsPath(directory), pattern, recursive);
         (it.dropIfExhausted(), it != end); it.next()) {
      paths.push_back(it.getPath().getText());
    }
    return paths;
  }

  std::string about_ = "about bytes";
  std::string second_ = "shadowed";
  std::string top_ = "top";
  std::string big_;
  std::string packed_;
  std::vector<EmbeddedArchiveEntry> entries_;
  EmbeddedArchiveHandler handler_;
};

// The upper-case duplicate later in the table is never read: every spelling gives about_. icons is
// neither an entry nor a directory, and a bare About_LA.png does not match the entry below icons.
TEST_F(EmbeddedArchiveTest, FindsEntriesWithEitherSeparatorAndAnyCaseFirstMatchWinning) {
  for (const char16_t* path : {u"icons\\About_LA.png", u"ICONS/about_la.png", u"icons/About_LA.png"}) {
    EXPECT_TRUE(handler_.exists(os::WindowsPath(path))) << test::narrow(path);
    EXPECT_EQ(readAll(*handler_.openReadStream(os::WindowsPath(path))), about_);
  }
  EXPECT_FALSE(handler_.exists(os::WindowsPath(u"icons")));
  EXPECT_FALSE(handler_.exists(os::WindowsPath(u"About_LA.png")));
  EXPECT_FALSE(handler_.isDirectory(os::WindowsPath(u"icons")));
}

TEST_F(EmbeddedArchiveTest, InflatesDeflatedEntries) {
  EXPECT_EQ(readAll(*handler_.openReadStream(os::WindowsPath(u"icons\\Big_LN.png")), 1000), big_);
  MemoryStream target(4096);
  handler_.extractToStream(os::WindowsPath(u"icons\\Big_LN.png"), target);
  EXPECT_EQ(contentsOf(target), big_);
}

// A missing name gives MSG_FileNotFound quoting it; Odd.bin exists but has method 7, so opening it
// gives MSG_TypeNotSupported.
TEST_F(EmbeddedArchiveTest, RefusesAbsentEntriesAndUnknownMethods) {
  expectUtilFailure(raised([&] { handler_.openReadStream(os::WindowsPath(u"icons\\None.png")); }), MSG_FileNotFound,
                    "File 'icons\\None.png' not found.");
  expectUtilFailure(raised([&] { handler_.openStream(os::WindowsPath(u"Odd.bin"), 1); }), MSG_TypeNotSupported,
                    "Type not supported.");
}

// Writing modes and createStream answer an invalid stream instead of raising, the calls after them
// leave the table as it was, and the handler has no file or root path on disk.
TEST_F(EmbeddedArchiveTest, WritingOperationsDoNothing) {
  const os::WindowsPath about(u"icons\\About_LA.png");
  for (std::int32_t mode : {2, 3, 4, 5}) EXPECT_FALSE(handler_.openStream(about, mode).isValid()) << mode;
  EXPECT_FALSE(handler_.createStream(about).isValid());
  handler_.remove(about);
  handler_.move(about, os::WindowsPath(u"moved.png"));
  handler_.removeDirectory(os::WindowsPath(u"icons"));
  handler_.commit();
  EXPECT_TRUE(handler_.exists(about));
  EXPECT_FALSE(handler_.exists(os::WindowsPath(u"moved.png")));
  EXPECT_TRUE(handler_.getFilePath(about).getText().empty());
  EXPECT_TRUE(handler_.getRootPath().getText().empty());
}

TEST_F(EmbeddedArchiveTest, ListsEntriesInTableOrder) {
  EXPECT_EQ(listing(u"", u"*_LA.png", false), (std::vector<WString>{u"Top_LA.png"}));
  // Without recursion only names with no separator match at the root, in table order; Odd.bin is
  // listed even though its method is unknown.
  EXPECT_EQ(listing(u"", u"", false), (std::vector<WString>{u"Top_LA.png", u"Top_SN.png", u"Odd.bin"}));
  EXPECT_EQ(listing(u"icons", u"", false),
            (std::vector<WString>{u"icons\\About_LA.png", u"icons\\Big_LN.png", u"icons\\ABOUT_LA.PNG"}));
  // The trailing separator is accepted and the pattern matches in any case, so both ABOUT_LA.PNG
  // and the deeper Inner_LA.png appear; results use backslashes whatever the table used.
  EXPECT_EQ(listing(u"icons\\", u"*_la.png", true),
            (std::vector<WString>{u"icons\\About_LA.png", u"icons\\ABOUT_LA.PNG", u"icons\\deep\\Inner_LA.png"}));
  EXPECT_TRUE(listing(u"none", u"", true).empty());
}

// Equality follows the position in the table: after b advances the two differ until a advances
// too.
TEST_F(EmbeddedArchiveTest, ParsersAreEqualAtTheSameEntry) {
  EmbeddedArchiveParser a(table(), os::WindowsPath(u""), u"", false);
  EmbeddedArchiveParser b(table(), os::WindowsPath(u""), u"", false);
  EXPECT_TRUE(a.equals(b));
  b.next();
  EXPECT_FALSE(a.equals(b));
  a.next();
  EXPECT_TRUE(a.equals(b));
}

class EmbeddedExtractTest : public EmbeddedArchiveTest {
 protected:
  zor::test::TempDrive drive_;
};

// extractToFile creates out\a\b on drive C; mayOverwrite then replaces the file, and
// mayNotOverwrite on an existing file raises MSG_FileAlreadyExists and leaves it holding top_.
TEST_F(EmbeddedExtractTest, ExtractsToANewFileBelowNewDirectoriesAndHonoursThePolicy) {
  const os::WindowsPath target(u"C:\\out\\a\\b\\big.png");
  handler_.extractToFile(os::WindowsPath(u"icons/Big_LN.png"), target, os::FileSystem::mayNotOverwrite);
  EXPECT_EQ(zor::test::TempDrive::readFile(drive_.driveC() + "/out/a/b/big.png"), big_);

  handler_.extractToFile(os::WindowsPath(u"Top_LA.png"), target, os::FileSystem::mayOverwrite);
  EXPECT_EQ(zor::test::TempDrive::readFile(drive_.driveC() + "/out/a/b/big.png"), top_);

  expectUtilFailure(raised([&] {
                      handler_.extractToFile(os::WindowsPath(u"Top_SN.png"), target, os::FileSystem::mayNotOverwrite);
                    }),
                    MSG_FileAlreadyExists, "File 'C:\\out\\a\\b\\big.png' already exists.");
  EXPECT_EQ(zor::test::TempDrive::readFile(drive_.driveC() + "/out/a/b/big.png"), top_);
}

// Hands out what it is given.
class RecordingVisitor : public ArchiveVisitor {
 public:
  void visitPath(void*, const os::WindowsPath&, std::int32_t) override { ++paths; }
  void visitStream(base::StreamBase& stream, const os::WindowsFileProperties& properties, void* argument,
                   std::int32_t option) override {
    content = readAll(stream);
    normal = (properties.getAttributes() == os::WindowsFileProperties::attributeNormal);
    seenArgument = argument;
    seenOption = option;
  }
  int paths = 0;
  std::string content;
  bool normal = false;
  void* seenArgument = nullptr;
  std::int32_t seenOption = 0;
};

// visitEntry finds the lower-case name and passes its stream on with normal attributes and the
// caller's argument and option; paths staying 0 shows that neither call reached visitPath on the
// visitor.
TEST_F(EmbeddedArchiveTest, VisitsAnEntryThroughItsStreamWithDefaultProperties) {
  RecordingVisitor visitor;
  int argument = 0;
  handler_.visitEntry(os::WindowsPath(u"top_la.png"), visitor, &argument, 3);
  handler_.visitPath(visitor, &argument, os::WindowsPath(u"top_la.png"), 3);
  EXPECT_EQ(visitor.content, top_);
  EXPECT_TRUE(visitor.normal);
  EXPECT_EQ(visitor.seenArgument, &argument);
  EXPECT_EQ(visitor.seenOption, 3);
  EXPECT_EQ(visitor.paths, 0);
}

}  // namespace
}  // namespace zor::util
