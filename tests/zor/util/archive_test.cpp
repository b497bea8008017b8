// The archive facade over ZIP files and directories: its flags, the manifest, stored objects, and
// what closing and committing make permanent.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>

#include "support/logcapture.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/records.h"
#include "zor/os/filesystem.h"
#include "zor/base/codec/textwriter.h"
#include "zor/base/codec/utf16encoder.h"
#include "zor/base/io/memorystream.h"
#include "zor/util/archivetest.h"
#include "zor/util/zipfilehandler.h"

namespace zor::util {
namespace {

using base::Array;
using base::SmartPointer;
using os::WindowsPath;
using test::ArchiveTest;
using test::expectUtilFailure;
using test::listed;
using test::readEntry;
using test::sampleTree;
using test::writeEntry;
using zor::test::raised;

// The name of the manifest entry inside an archive, used to check for it and to write an edited
// copy of it.
const WString kManifest = u"__manifest__.xml";

// Every zip archive in these tests is built here, so the constructor arguments other than path and
// flags are the same throughout.
SmartPointer<Archive> zipArchive(const WindowsPath& path, std::uint32_t flags) {
  return SmartPointer<Archive>(new ZipArchive(path, flags, false));
}

// --- The manifest -------------------------------------------------------------------------------------

class ManifestTest : public ArchiveTest {};

TEST_F(ManifestTest, ANewManifestIsWrittenWithTheRunningVersionsWhenTheArchiveCloses) {
  // This time is taken before the archive is created, so the stored creation time must not be
  // earlier than it.
  AnsiTime before;
  {
    // The archive lives in its own scope and is released before the same file is reopened
    // read-only.
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    // createManifest gives the archive a manifest in memory, and it reaches the file when the
    // archive closes.
    archive->createManifest();
    ASSERT_NE(archive->getManifest(), nullptr);
    archive->close();
  }
  SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
  ASSERT_TRUE(archive->loadManifest());
  ArchiveManifest& manifest = *archive->getManifest();
  EXPECT_GE(manifest.getCreationTime().getTime(), before.getTime());
  EXPECT_GE(manifest.getModificationTime().getTime(), manifest.getCreationTime().getTime());
  // With no object written, the stored target data version stays at the first release, while the
  // SCD is the running current version.
  EXPECT_EQ(manifest.getDataVrm(), firstReleaseVrmbc);
  EXPECT_EQ(manifest.getScdVersion(), currentDataVrmbc);
  const SoftwareModuleList& modules = manifest.getModules();
  // The module list copies the running program's module table, compared here by size and by its
  // first entry.
  ASSERT_EQ(modules.size(), SoftwareModuleTable::allModules().size());
  EXPECT_EQ(modules[0].getId(), SoftwareModuleTable::allModules()[0].getId());
  EXPECT_EQ(modules[0].getVersion(), SoftwareModuleTable::allModules()[0].getVersion());
}

TEST_F(ManifestTest, WithoutAManifestEntryLoadingFindsNoneAndClosingWritesNone) {
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    writeEntry(*archive, u"data.txt", "data");
    // A new archive has no manifest entry, so loading reports false and getManifest stays null.
    EXPECT_FALSE(archive->loadManifest());
    EXPECT_EQ(archive->getManifest(), nullptr);
    // Without a created or loaded manifest, writeManifest writes nothing, as the missing entry
    // after reopening shows.
    archive->writeManifest();
    archive->close();
  }
  SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
  EXPECT_FALSE(archive->exists(WindowsPath(kManifest)));
  EXPECT_TRUE(archive->exists(WindowsPath(u"data.txt")));
}

TEST_F(ManifestTest, TheStoredTargetVersionFollowsTheNewestObjectAndTheArchiveDataVersion) {
  // The note makes this tree need noteVersion, which is newer than the first release a plain tree
  // needs.
  SmartPointer<Array> withNote = sampleTree(u"x", 1);
  withNote->addStorable(u"note", SmartPointer<base::Storable>(new base::test::Note(u"n")), base::undefinedIid);
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    archive->createManifest();
    // writeObject returns the version the object needs and raises the manifest's data version to
    // it when that version is higher.
    EXPECT_EQ(archive->writeObject(WindowsPath(u"plain.xml"), sampleTree(u"p", 2)), firstReleaseVrmbc);
    EXPECT_EQ(archive->getManifest()->getDataVrm(), firstReleaseVrmbc);
    EXPECT_EQ(archive->writeObject(WindowsPath(u"note.xml"), withNote), noteVersion);
    EXPECT_EQ(archive->getManifest()->getDataVrm(), noteVersion);
    // An older object leaves it.
    archive->writeObject(WindowsPath(u"plain2.xml"), sampleTree(u"q", 3));
    // The stored value is the maximum over all objects written, so the older tree written last
    // does not lower it.
    EXPECT_EQ(archive->getManifest()->getDataVrm(), noteVersion);
    archive->close();
  }
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
    ASSERT_TRUE(archive->loadManifest());
    EXPECT_EQ(archive->getManifest()->getDataVrm(), noteVersion);
  }
  // The archive's own data version counts when it is the greater one.
  SmartPointer<Archive> archive = zipArchive(path("b.zip"), archiveflag::create);
  archive->setDataVrm(Vrmbc(1, 4, 0, 3));
  archive->createManifest();
  archive->close();
  archive = zipArchive(path("b.zip"), archiveflag::readOnly);
  ASSERT_TRUE(archive->loadManifest());
  EXPECT_EQ(archive->getManifest()->getDataVrm(), Vrmbc(1, 4, 0, 3));
}

// A manifest array as other writers store it.
SmartPointer<Array> storedManifest(bool withScd) {
  // Some parts are left out on purpose: the modification time is text, the first module's vrm has
  // only version and release, the second module is empty, and scdVersion is added only on request.
  SmartPointer<Array> array(new Array());
  array->addWString(u"modificationTime", u"1000", base::undefinedIid);
  SmartPointer<Array> modules(new Array());
  // Both module arrays are added without names, into a list that allows duplicate ids.
  modules->allowDuplicateIds();
  SmartPointer<Array> module(new Array());
  module->addUInt(u"moduleId", 2, base::undefinedIid);
  SmartPointer<Array> vrm(new Array());
  vrm->addUChar(u"version", 1, base::undefinedIid);
  vrm->addUChar(u"release", 4, base::undefinedIid);
  module->addArray(u"vrm", vrm, base::undefinedIid);
  modules->addArray(module, base::undefinedIid);
  modules->addArray(SmartPointer<Array>(new Array()), base::undefinedIid);
  array->addArray(u"modules", modules, base::undefinedIid);
  SmartPointer<Array> data(new Array());
  data->addUChar(u"version", 1, base::undefinedIid);
  data->addUChar(u"release", 2, base::undefinedIid);
  data->addUChar(u"modification", 3, base::undefinedIid);
  data->addUChar(u"build", 4, base::undefinedIid);
  array->addArray(u"dataVrm", data, base::undefinedIid);
  if (withScd) {
    SmartPointer<Array> scd(new Array());
    scd->addUChar(u"version", 1, base::undefinedIid);
    array->addArray(u"scdVersion", scd, base::undefinedIid);
  }
  return array;
}

TEST_F(ManifestTest, ReadsPackedTimesMissingPartsAndAMissingScdVersion) {
  // 2009-03-17 14:25:36: seconds 36, minutes 25, hours 14, day 17, month 2 (0-based), year 39.
  const std::uint32_t packed = 36 * 2 + 25 * 120 + 14 * 7200 + 16 * 172800 + 2 * 5356800 + 39u * 64281600;
  ArchiveManifest manifest;
  SmartPointer<Array> stored = storedManifest(false);
  stored->addUInt(u"creationTime", packed, base::undefinedIid);
  manifest.read(*stored, false);
  const AnsiTime& created = manifest.getCreationTime();
  EXPECT_EQ(created.getYear(), 2009);
  EXPECT_EQ(created.getMonth(), 3);
  EXPECT_EQ(created.getDay(), 17);
  EXPECT_EQ(created.getHour(), 14);
  EXPECT_EQ(created.getMinute(), 25);
  EXPECT_EQ(created.getSecond(), 36);
  // A text time is taken as a plain number, here 1000.
  EXPECT_EQ(manifest.getModificationTime().getTime(), 1000);
  ASSERT_EQ(manifest.getModules().size(), 2u);
  EXPECT_EQ(manifest.getModules()[0].getId(), 2);
  // Missing modification and build parts read as zero.
  EXPECT_EQ(manifest.getModules()[0].getVersion(), Vrmbc(1, 4, 0, 0));
  // An empty module entry reads with id 0.
  EXPECT_EQ(manifest.getModules()[1].getId(), 0);
  EXPECT_EQ(manifest.getDataVrm(), Vrmbc(1, 2, 3, 4));
  // Without scdVersion, the SCD falls back to the stored target data version, 1.2.3.4.
  EXPECT_EQ(manifest.getScdVersion(), Vrmbc(1, 2, 3, 4));

  stored = storedManifest(true);
  stored->addWString(u"creationTime", u"1234567890", base::undefinedIid);
  manifest.read(*stored, false);
  // The same field given as text holds the plain time number.
  EXPECT_EQ(manifest.getCreationTime().getTime(), 1234567890);
  // An scdVersion with only its version part reads as 1.0.0.0.
  EXPECT_EQ(manifest.getScdVersion(), Vrmbc(1, 0, 0, 0));
}

TEST_F(ManifestTest, ATimeThatIsNoNumberIsRefused) {
  // A word, a minus sign, trailing letters and an empty text each make read raise.
  for (const WString& text : {WString(u"soon"), WString(u"-5"), WString(u"12x"), WString()}) {
    ArchiveManifest manifest;
    SmartPointer<Array> stored = storedManifest(true);
    stored->addWString(u"creationTime", text, base::undefinedIid);
    EXPECT_TRUE(raised([&] { manifest.read(*stored, false); })) << test::narrow(text);
  }
}

TEST_F(ManifestTest, DumpNamesTimesModulesAndVersions) {
  ArchiveManifest manifest;
  SmartPointer<Array> stored = storedManifest(true);
  stored->addWString(u"creationTime", u"0", base::undefinedIid);
  manifest.read(*stored, false);
  // 4096 bytes is the stream's starting capacity.
  base::SmartPointer<base::MemoryStream> stream(new base::MemoryStream(4096));
  {
    base::TextWriter writer(base::StreamPointer(stream.getBody()));
    manifest.dump(writer);
  }
  // The writer writes UTF-16, so the byte size is halved to count char16_t units.
  WString text(reinterpret_cast<const char16_t*>(stream->getBuffer()), stream->getSize() / 2);
  // The dump opens with the class name, and each item sits on its own line ending in CRLF.
  EXPECT_EQ(text.find(u"ArchiveManifest\r\nCreation Time: "), 0u);
  EXPECT_NE(text.find(u"\r\nModification Time: "), WString::npos);
  // Each module is listed on a line that starts with "- ".
  EXPECT_NE(text.find(u"\r\nModules:\r\n- \uE000Orva: "), WString::npos);
  // Versions are written as four dotted parts, with the target version line before the SCD line.
  EXPECT_NE(text.find(u"\r\nStored Target Data Version (STD): 1.2.3.4\r\n"), WString::npos);
  EXPECT_NE(text.find(u"\r\nStored Current Data Version (SCD): 1.0.0.0\r\n"), WString::npos);
}

// The document with the attribute `name` of its data element set to `value`; the document is the
// UTF-16 text the writer writes.
std::string withDataAttribute(const std::string& document, const std::u16string& name, const std::u16string& value) {
  // The document is UTF-16, so its bytes are copied into half as many char16_t units.
  std::u16string text(document.size() / 2, u'\0');
  std::memcpy(text.data(), document.data(), text.size() * 2);
  const std::size_t data = text.find(u"<data ");
  // The match plus the name's length plus 3 (for the space, "=" and the quote) lands on the
  // value's first character. For "ver" that is 6 past the match.
  const std::size_t start = text.find(u" " + name + u"=\"", data) + name.size() + 3;
  const std::size_t end = text.find(u'"', start);
  // The check requires that "<data " was found and that the closing quote lies before that
  // element's ">", so only an attribute of the data element is replaced.
  EXPECT_TRUE(data != std::u16string::npos && end != std::u16string::npos && end < text.find(u'>', data));
  text.replace(start, end - start, value);
  // The edited text goes back to the byte form that archive entries take.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// The manifest of an archive written by a newer program (a target version this program does not
// know) or by a much older one (a current version below the oldest convertible) is read as it
// stands, while the same document read as any other object is refused as incompatible.
TEST_F(ManifestTest, ManifestsOfNewerAndMuchOlderProgramsAreReadAsTheyStand) {
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    archive->createManifest();
    // The version is set after createManifest and still reaches the file, as the unchanged "ver"
    // in the second case shows.
    archive->setDataVrm(Vrmbc(1, 5, 0, 1));
    archive->close();
  }
  // The manifest entry is read as raw bytes so its data element can be edited.
  const std::string written = readEntry(*zipArchive(path("a.zip"), archiveflag::readOnly), kManifest);
  const struct {
    const char* name;
    std::u16string attribute;
    std::u16string value;
  } cases[] = {{"newer target version", u"ver", u"1.5.0.1"}, {"much older current version", u"scd", u"0.54.0.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SmartPointer<Archive> archive = zipArchive(path("b.zip"), archiveflag::create);
      // The edited manifest is stored as an ordinary entry beside one data entry.
      writeEntry(*archive, kManifest, withDataAttribute(written, c.attribute, c.value));
      writeEntry(*archive, u"data.txt", "data");
      archive->close();
    }
    SmartPointer<Archive> archive = zipArchive(path("b.zip"), archiveflag::readOnly);
    ASSERT_TRUE(archive->loadManifest());
    // Both cases load. The target version is kept as stored, and the SCD is the running current
    // version whatever the document says.
    EXPECT_EQ(archive->getManifest()->getDataVrm(), Vrmbc(1, 5, 0, 1));
    EXPECT_EQ(archive->getManifest()->getScdVersion(), currentDataVrmbc);

    // Read through the general object path, the same document is refused, and the cause carried
    // inside names the version mismatch.
    std::optional<Exception> refused = raised([&] { archive->readObject(WindowsPath(kManifest), 0, nullptr, {}, {}); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->getReason(), &base::MSG_UnableToConstructData);
    ASSERT_NE(refused->getCause(), nullptr);
    EXPECT_EQ(refused->getCause()->getReason(), &base::MSG_IncompatibleDataVersion);
  }
}

// --- Objects --------------------------------------------------------------------------------------

TEST_F(ArchiveTest, StoredObjectsReadBackFromZipAndDirectoryArchives) {
  // The directory must exist before a FileArchive is built over it.
  zor::test::TempDrive::makeDirectory(host("dir"));
  std::vector<SmartPointer<Archive>> archives{zipArchive(path("a.zip"), archiveflag::create),
                                              SmartPointer<Archive>(new FileArchive(path("dir"), 0))};
  for (const SmartPointer<Archive>& archive : archives) {
    SmartPointer<Array> tree = sampleTree(u"stored", 7);
    tree->addStorable(u"note", SmartPointer<base::Storable>(new base::test::Note(u"text", 3)), base::undefinedIid);
    // A name with a backslash puts the object one level down in both kinds of archive.
    archive->writeObject(WindowsPath(u"sub\\tree.xml"), tree);
    archive->close();
  }
  archives = {zipArchive(path("a.zip"), archiveflag::readOnly),
              SmartPointer<Archive>(new FileArchive(path("dir"), archiveflag::readOnly))};
  for (const SmartPointer<Archive>& archive : archives) {
    SmartPointer<Array> read = archive->readObject(WindowsPath(u"sub\\tree.xml"), 0, nullptr, {}, {});
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read->getWString(u"name"), u"stored");
    EXPECT_EQ(read->getInt(u"count"), 7);
    // The note comes back as its own type with both fields, so the stored object was rebuilt as a
    // Note.
    auto* note = dynamic_cast<base::test::Note*>(read->getStorable(u"note").getBody());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, u"text");
    EXPECT_EQ(note->count, 3);
  }
}

// --- Closing and committing ----------------------------------------------------------------------

TEST_F(ArchiveTest, ReopeningAnArchiveWritableKeepsItsEntriesAndReplacesItsManifest) {
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    archive->createManifest();
    writeEntry(*archive, u"first.txt", "first");
    archive->close();
  }
  // This is kept to check that the later writable opens leave the creation time alone.
  AnsiTime created;
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
    ASSERT_TRUE(archive->loadManifest());
    created = archive->getManifest()->getCreationTime();
  }
  // The archive is reopened with two writable flag sets, and each writes one entry named after its
  // flags in decimal, giving second0 and second4.
  for (std::uint32_t flags : {0x00u, 0x04u}) {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), flags);
    // A manifest created on a reopened archive replaces the stored one but keeps its creation
    // time.
    archive->createManifest();
    writeEntry(*archive, u"second" + StringConverter::toWString(flags) + u".txt", "second");
    archive->close();
  }
  SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
  EXPECT_EQ(listed(archive->list(WindowsPath(), true)),
            (std::vector<std::string>{"__manifest__.xml", "first.txt", "second0.txt", "second4.txt"}));
  base::MemoryStream first(64);
  archive->extractToStream(WindowsPath(u"first.txt"), first);
  // Earlier entries survive each rewrite with their contents.
  EXPECT_EQ(test::contentsOf(first), "first");
  ASSERT_TRUE(archive->loadManifest());
  EXPECT_EQ(archive->getManifest()->getCreationTime().getTime(), created.getTime());
  // When an unzip tool is present, it also checks the finished file.
  if (test::haveTool("unzip")) {
    EXPECT_EQ(test::run("unzip -tq '" + host("a.zip") + "'"), 0);
  }
}

TEST_F(ArchiveTest, CommitReachesOnlyShadowArchivesOthersAreCompleteWhenClosed) {
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    writeEntry(*archive, u"one.txt", "1");
    archive->commit();
    // The file is built beside the archive's path and takes its place when the archive closes.
    EXPECT_FALSE(zor::test::TempDrive::exists(host("a.zip")));
    archive->close();
  }
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::shadowCopy);
    writeEntry(*archive, u"two.txt", "2");
    archive->commit();
    // A second reader sees the committed entry while the writer is still open.
    SmartPointer<Archive> reader = zipArchive(path("a.zip"), archiveflag::readOnly);
    EXPECT_TRUE(reader->exists(WindowsPath(u"two.txt")));
    writeEntry(*archive, u"three.txt", "3");
    archive->close();  // without commit on close: the last change is dropped
  }
  SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
  // Only the committed entries are listed.
  EXPECT_EQ(listed(archive->list(WindowsPath(), true)), (std::vector<std::string>{"one.txt", "two.txt"}));
  EXPECT_EQ(readEntry(*archive, u"one.txt"), "1");
}

TEST_F(ArchiveTest, CommitOnCloseWritesTheManifestOfADirectArchiveToo) {
  // With commitOnClose, closing writes the manifest whether or not a shadow copy is used.
  for (std::uint32_t flags : {archiveflag::create | archiveflag::commitOnClose,
                              archiveflag::create | archiveflag::commitOnClose | archiveflag::shadowCopy}) {
    {
      SmartPointer<Archive> archive = zipArchive(path("a.zip"), flags);
      archive->createManifest();
      archive->close();
    }
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
    EXPECT_TRUE(archive->loadManifest()) << flags;
  }
}

TEST_F(ArchiveTest, ShadowAndDirectArchivesGiveTheSameArchive) {
  // Both archives get the same application id, manifest, entries and object before closing.
  auto fill = [](Archive& archive) {
    archive.setApplicationId(2);
    archive.createManifest();
    writeEntry(archive, u"a.txt", "alpha");
    writeEntry(archive, u"sub\\b.txt", std::string(10000, 'b'));
    archive.writeObject(WindowsPath(u"sub\\deeper\\tree.xml"), sampleTree(u"tree", 1));
    archive.close();
  };
  fill(*zipArchive(path("direct.zip"), archiveflag::create));
  fill(*zipArchive(path("shadow.zip"), archiveflag::create | archiveflag::shadowCopy | archiveflag::commitOnClose));
  SmartPointer<Archive> direct = zipArchive(path("direct.zip"), archiveflag::readOnly);
  SmartPointer<Archive> shadow = zipArchive(path("shadow.zip"), archiveflag::readOnly);
  const std::vector<std::string> entries = listed(direct->list(WindowsPath(), true));
  // A recursive listing gives backslash paths relative to the archive's root.
  EXPECT_EQ(entries, (std::vector<std::string>{"__manifest__.xml", "a.txt", "sub\\b.txt", "sub\\deeper\\tree.xml"}));
  EXPECT_EQ(listed(shadow->list(WindowsPath(), true)), entries);
  // A flat listing of "sub" must match between the two as well.
  EXPECT_EQ(listed(shadow->list(WindowsPath(u"sub"), false)), listed(direct->list(WindowsPath(u"sub"), false)));
  for (const std::string& entry : entries) {
    // The manifest's bytes are left out here because its recorded times depend on when each
    // archive was written. Its versions are compared below.
    if (entry == "__manifest__.xml") continue;
    EXPECT_EQ(readEntry(*shadow, StringConverter::toWString(entry)), readEntry(*direct, StringConverter::toWString(entry)))
        << entry;
  }
  auto& zip = dynamic_cast<ZipArchive&>(*direct);
  // test() checks the zip's own integrity. The shadow archive is also opened for writing, and its
  // working copy must pass the same check and give the same CRC for the large entry.
  EXPECT_TRUE(zip.test());
  SmartPointer<Archive> working = zipArchive(path("shadow.zip"), archiveflag::shadowCopy);
  auto& workingZip = dynamic_cast<ZipArchive&>(*working);
  EXPECT_TRUE(workingZip.test());
  EXPECT_EQ(workingZip.getCrc(WindowsPath(u"sub\\b.txt")), zip.getCrc(WindowsPath(u"sub\\b.txt")));
  EXPECT_NE(zip.getCrc(WindowsPath(u"a.txt")), 0u);
  ASSERT_TRUE(direct->loadManifest());
  ASSERT_TRUE(shadow->loadManifest());
  EXPECT_EQ(direct->getManifest()->getDataVrm(), shadow->getManifest()->getDataVrm());
  EXPECT_EQ(direct->getManifest()->getScdVersion(), shadow->getManifest()->getScdVersion());
}

TEST_F(ArchiveTest, AFailedCloseReachesTheCallerAndLeavesNoHalfArchive) {
  zor::test::TempDrive::makeDirectory(host("gone"));
  // The directory is created here and removed below, so closing has nowhere to put the file.
  SmartPointer<Archive> archive = zipArchive(test::windowsPath(host("gone/a.zip")), archiveflag::create);
  archive->createManifest();
  writeEntry(*archive, u"data.txt", "data");
  std::filesystem::remove_all(host("gone"));
  // The failure reaches the caller as an exception, the archive is closed afterwards, and the
  // removed directory is not recreated.
  EXPECT_TRUE(raised([&] { archive->close(); }));
  EXPECT_FALSE(archive->isOpen());
  EXPECT_FALSE(zor::test::TempDrive::exists(host("gone")));
}

TEST_F(ArchiveTest, AReleasedArchiveWritesAFailedCloseToTheLog) {
  zor::test::TempDrive::makeDirectory(host("gone"));
  zor::test::LogCapture log;
  {
    SmartPointer<Archive> archive = zipArchive(test::windowsPath(host("gone/a.zip")), archiveflag::create);
    writeEntry(*archive, u"data.txt", "data");
    std::filesystem::remove_all(host("gone"));
  }
  // Released without close, the archive cannot raise its failure, which becomes exactly one Error
  // log item.
  ASSERT_EQ(log.items().size(), 1u);
  EXPECT_EQ(log.items()[0]->getType(), logtype::Error);
}

TEST_F(ArchiveTest, AnArchiveReleasedByAFailureIsAbandonedNotCompleted) {
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    writeEntry(*archive, u"old.txt", "old");
    archive->close();
  }
  EXPECT_TRUE(raised([&] {
    // The archive is created over an existing file, and the raised exception releases it before
    // any close.
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::create);
    archive->createManifest();
    writeEntry(*archive, u"half.txt", "half");
    raise(MSG_CorruptZipFile, FNC_write, CLS_Zipfile, "test", 1);
  }));
  SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::readOnly);
  // The old archive stays unchanged, and no other file is left in the test directory.
  EXPECT_EQ(listed(archive->list(WindowsPath(), true)), std::vector<std::string>{"old.txt"});
  EXPECT_EQ(test::filesBelow(dir_), std::vector<std::string>{"a.zip"});
}

TEST_F(ArchiveTest, TheEmbeddedArchiveReadsItsTable) {
  static const std::uint8_t bytes[] = {'p', 'n', 'g'};
  // The table holds a single stored entry of three bytes under a forward-slash path.
  static const EmbeddedArchiveEntry entries[] = {{bytes, 3, EmbeddedArchiveEntry::methodStored, u"icons/About_LA.png"}};
  SmartPointer<Archive> archive(new EmbeddedArchive(EmbeddedArchiveTable{entries, 1}));
  // The embedded archive reports a fixed path text instead of a file path.
  EXPECT_EQ(archive->getPath().getText(), u"Embedded Archive");
  // Lookup ignores case and treats backslash and slash alike, so "ICONS\\about_la.png" finds
  // "icons/About_LA.png".
  EXPECT_EQ(readEntry(*archive, u"ICONS\\about_la.png"), "png");
  // createParser matches a pattern within one directory and yields the name in backslash form.
  EXPECT_EQ(listed(archive->createParser(WindowsPath(u"icons"), u"*_LA.png", false)),
            std::vector<std::string>{"icons\\About_LA.png"});
  archive->close();
  EXPECT_FALSE(archive->isOpen());
}

TEST_F(ArchiveTest, CompanyDataAndDocumentsDirectories) {
  const WString common = os::FileSystem::getCommonAppDataDirectory().getText();
  // Ids 1 and 2 map to two different subdirectories of the common application-data directory.
  EXPECT_EQ(getCompanyDataDirectory(2).getText(), common + u"\\Orvanta");
  EXPECT_EQ(getCompanyDataDirectory(1).getText(), common + u"\\Torvel");
  // The documents directory is passed through unchanged from the file system.
  EXPECT_EQ(getMyDocumentsDirectory().getText(), os::FileSystem::getMyDocumentsDirectory().getText());
  EXPECT_FALSE(getMyDocumentsDirectory().getText().empty());
}

// --- The flags ------------------------------------------------------------------------------------

// What an archive opened with some flags allows ("ok" or the refusal's text) and what stays after it
// closes.
struct FlagCase {
  const char* kind;  // "zip" or "dir"
  std::uint32_t flags;
  // Whether isOpen is true right after construction.
  bool open;
  const char* read;    // of the existing entry "old.txt"
  const char* write;   // of the new entry "new.txt"
  const char* remove;  // of "old.txt"
  bool newKept;        // "new.txt" is in the archive after close
  bool oldKept;        // "old.txt" still is
};

// These are the texts an operation reports, and kOk marks that no exception was raised.
const char* const kOk = "ok";
const char* const kClosed = "Archive is closed.";
const char* const kNoWrite = "No write access.";
const char* const kDirect = "Entries of a zip archive opened without a shadow copy can not be copied, moved or removed.";
const char* const kNotFound = "File 'old.txt' not found.";

// Exceptions of any other type pass through and fail the test.
std::string outcome(const std::function<void()>& operation) {
  try {
    operation();
    return kOk;
  } catch (const Exception& failure) {
    return test::reasonText(failure);
  }
}

// "fails" stands for a failure of the file system, whose text names a temporary path.
void expectOutcome(const std::string& actual, const std::string& expected) {
  if (expected == "fails") {
    EXPECT_NE(actual, kOk);
  } else {
    EXPECT_EQ(actual, expected);
  }
}

class FlagMatrix : public ArchiveTest, public ::testing::WithParamInterface<FlagCase> {
 protected:
  SmartPointer<Archive> open(std::uint32_t flags) {
    // The parameter chooses a zip file or a directory archive, both under the test's directory.
    if (std::string(GetParam().kind) == "zip") return zipArchive(path("a.zip"), flags);
    return SmartPointer<Archive>(new FileArchive(path("dir"), flags));
  }
};

TEST_P(FlagMatrix, AllowsAndKeepsWhatTheFlagsSay) {
  const FlagCase& expected = GetParam();
  // The directory is created for every case, and a zip case leaves it unused.
  zor::test::TempDrive::makeDirectory(host("dir"));
  {
    // The archive is seeded with flags 0, which both kinds accept as a writable open.
    SmartPointer<Archive> archive = open(0);
    writeEntry(*archive, u"old.txt", "old");
    archive->close();
  }
  SmartPointer<Archive> archive = open(expected.flags);
  EXPECT_EQ(archive->isOpen(), expected.open);
  expectOutcome(outcome([&] {
                  base::MemoryStream target(64);
                  archive->extractToStream(WindowsPath(u"old.txt"), target);
                  EXPECT_EQ(test::contentsOf(target), "old");
                }),
                expected.read);
  expectOutcome(outcome([&] { writeEntry(*archive, u"new.txt", "new"); }), expected.write);
  // The removal goes through the archive's handler.
  expectOutcome(outcome([&] { archive->checkHandler().remove(WindowsPath(u"old.txt")); }), expected.remove);
  archive->close();
  EXPECT_FALSE(archive->isOpen());
  // After close, every access reports the closed archive.
  EXPECT_EQ(outcome([&] { archive->exists(WindowsPath(u"old.txt")); }), kClosed);

  // The archive is reopened read-only to see what the flags kept.
  archive = open(archiveflag::readOnly);
  EXPECT_EQ(archive->exists(WindowsPath(u"new.txt")), expected.newKept);
  EXPECT_EQ(archive->exists(WindowsPath(u"old.txt")), expected.oldKept);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FlagMatrix,
    ::testing::Values(
        FlagCase{"zip", 0x00, true, kOk, kOk, kDirect, true, true},
        FlagCase{"zip", 0x01, true, kOk, kNoWrite, kNoWrite, false, true},
        FlagCase{"zip", 0x02, true, kOk, kOk, kOk, false, true},
        FlagCase{"zip", 0x03, true, kOk, kNoWrite, kNoWrite, false, true},
        FlagCase{"zip", 0x04, true, kOk, kOk, kDirect, true, true},
        FlagCase{"zip", 0x06, true, kOk, kOk, kOk, true, false},
        FlagCase{"zip", 0x08, true, kNotFound, kOk, kDirect, true, false},
        FlagCase{"zip", 0x09, false, kClosed, kClosed, kClosed, false, true},
        FlagCase{"zip", 0x0A, true, "fails", kOk, "fails", false, true},
        FlagCase{"zip", 0x0E, true, "fails", kOk, "fails", true, false},
        FlagCase{"zip", 0x10, false, kClosed, kClosed, kClosed, false, true},
        FlagCase{"dir", 0x00, true, kOk, kOk, kOk, true, false},
        FlagCase{"dir", 0x01, true, kOk, kNoWrite, kNoWrite, false, true},
        FlagCase{"dir", 0x02, true, kOk, kOk, kOk, false, true},
        FlagCase{"dir", 0x03, false, kClosed, kClosed, kClosed, false, true},
        FlagCase{"dir", 0x06, true, kOk, kOk, kOk, true, true},
        FlagCase{"dir", 0x09, false, kClosed, kClosed, kClosed, false, true},
        FlagCase{"dir", 0x10, false, kClosed, kClosed, kClosed, false, true}),
    [](const ::testing::TestParamInfo<FlagCase>& info) {
      // The suffix is the flags in decimal, so the zip row with 0x0E becomes "zip_14".
      return std::string(info.param.kind) + "_" + std::to_string(info.param.flags);
    });

}  // namespace
}  // namespace zor::util

namespace zor::util {
namespace {

// Old data read from an archive without a conversion handler of the caller's: converted by one that
// names the entry and the archive, reported to developers only.
TEST(ArchiveConversionTest, OldDataIsConvertedAndReportedWithTheArchiveAndEntry) {
  // This test holds its own drive because it does not derive from ArchiveTest.
  zor::test::TempDrive drive;
  // A substitute registry holding the base transitions, closed after registration, together with
  // the registered class factory, lets old data be converted on read.
  base::VersionTransitionRegistry::Substitute registry;
  const std::span<base::VersionTransition> table = base::baseTransitionTable();
  registry.tables().registerTransitions(table.data(), static_cast<std::int32_t>(table.size()));
  registry.tables().closeRegistration(false);
  base::registerClassFactory();

  // The file is a settings document saved by an older version, and the check below demands that it
  // is present and not empty.
  std::ifstream file(std::filesystem::path(ZOR_TEST_DATA_DIR) / "xml" / "settings-1.4.0.25.xml", std::ios::binary);
  const std::string old((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(old.empty());
  const std::string host = drive.base() + "/old.zip";
  const WindowsPath path = test::windowsPath(host);
  {
    SmartPointer<Archive> archive(new ZipArchive(path, archiveflag::create, false));
    writeEntry(*archive, u"settings.xml", old);
    archive->close();
  }
  // Log capture starts after writing, so only items produced by reading are seen.
  zor::test::LogCapture log;
  SmartPointer<Archive> archive(new ZipArchive(path, archiveflag::readOnly, false));
  // No conversion handler is passed, so the archive converts the old data itself.
  SmartPointer<Array> read = archive->readObject(WindowsPath(u"settings.xml"), 0, nullptr, {}, {});
  // The converted data holds an emptyAllowed field under logging.
  EXPECT_TRUE(read->getStorable(u"logging")->toArray()->contains(u"emptyAllowed"));
  const LogItemBase* converted = nullptr;
  for (const auto& item : log.items()) {
    if (item->getReason() == &base::MSG_FileConverted) converted = item.get();
  }
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->getType(), logtype::DeveloperOnly);
  // The reason text names the entry and, in parentheses, the archive's path.
  EXPECT_NE(converted->getReasonText().find(u"settings.xml (" + path.getText() + u")"), WString::npos);
}

}  // namespace
}  // namespace zor::util
