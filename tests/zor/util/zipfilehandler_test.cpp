// The handlers behind ZIP archives: the direct one, which reads in place and appends, and the shadow
// one, which works on a private extracted copy; hostile entry names, passwords per entry and
// archives appended to other files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "zor/base/io/filestream.h"
#include "zor/os/filesystem.h"
#include "zor/util/archivetest.h"
#include "zor/util/zipfilehandler.h"

namespace zor::util {
namespace {

using base::SmartPointer;
using base::StreamPointer;
using os::WindowsPath;
using test::ArchiveTest;
using test::expectUtilFailure;
using test::listed;
using test::RawEntry;
using test::readEntry;
using test::writeEntry;
using zor::test::raised;
using zor::test::TempDrive;

// Shared by the password tests below; archives made with it are expected to refuse both the empty
// password and the "wrong" one.
const ZipPassword kPassword = test::bytesOf("0123456789ABCDEF0123456789abcdef");

// Every test builds its ZipArchive here; the optional arguments follow the constructor: password,
// then append mode, then single-password mode.
SmartPointer<Archive> zipArchive(const WindowsPath& path, std::uint32_t flags,
                                 const ZipPassword& password = ZipPassword(), bool appendMode = false,
                                 bool singlePassword = false) {
  return SmartPointer<Archive>(new ZipArchive(path, flags, password, appendMode, singlePassword));
}

// Whether the entry is stored encrypted, as the archive file says.
bool encrypted(const std::string& hostPath, const WString& entry) {
  // Opens the host file with a raw Zipfile rather than an Archive, so the answer comes from what
  // was written to disk.
  SmartPointer<base::FileStream> stream(new base::FileStream());
  stream->open(test::windowsPath(hostPath), 1);
  Zipfile zipfile(StreamPointer(stream.getBody()), false);
  return zipfile.isEncrypted(WindowsPath(entry));
}

// Adds only makeArchive; path, host, drive_ and tempEntries come from ArchiveTest.
class ZipHandlerTest : public ArchiveTest {
 protected:
  // An archive with "a.txt", "sub\b.txt" and a manifest.
  void makeArchive(const std::string& name, const ZipPassword& password = ZipPassword()) {
    // create without shadowCopy selects the direct handler. With a password, both entries are
    // expected encrypted and the manifest plain.
    SmartPointer<Archive> archive = zipArchive(path(name), archiveflag::create, password);
    archive->createManifest();
    writeEntry(*archive, u"a.txt", "alpha");
    writeEntry(*archive, u"sub\\b.txt", "beta");
    // Each test reopens the file afterwards through a new Archive or Zipfile.
    archive->close();
  }
};

// --- The direct handler -------------------------------------------------------------------------------

TEST_F(ZipHandlerTest, ADirectHandlerReadsInPlaceAndRefusesWhatItCannotDo) {
  makeArchive("a.zip");
  // Flags 0: writable and without a shadow copy, so this is the direct handler.
  SmartPointer<Archive> writable = zipArchive(path("a.zip"), 0);
  ArchiveHandler& handler = writable->checkHandler();
  // On this writable direct handler, opening an existing entry in mode 1 or 2 is expected to fail
  // as an append, and mode 4 as a clash with the name; reading goes through openReadStream
  // instead. On the read-only archive below, mode 1 reads.
  expectUtilFailure(raised([&] { handler.openStream(WindowsPath(u"a.txt"), 1); }), MSG_CanNotAppendToFile,
                    "Can not append to file.");
  expectUtilFailure(raised([&] { handler.openStream(WindowsPath(u"a.txt"), 2); }), MSG_CanNotAppendToFile,
                    "Can not append to file.");
  expectUtilFailure(raised([&] { handler.openStream(WindowsPath(u"a.txt"), 4); }), MSG_FileAlreadyExists,
                    "File 'a.txt' already exists.");
  EXPECT_EQ(test::readAll(*handler.openReadStream(WindowsPath(u"a.txt"))), "alpha");
  EXPECT_TRUE(handler.isDirectory(WindowsPath(u"sub")));
  // An empty path is the root. "sub" counts as a directory although only "sub\b.txt" was written;
  // a file or an unknown name does not.
  EXPECT_TRUE(handler.isDirectory(WindowsPath()));
  EXPECT_FALSE(handler.isDirectory(WindowsPath(u"a.txt")));
  EXPECT_FALSE(handler.isDirectory(WindowsPath(u"nothing")));
  // These are the four changes that rewrite entries. Each runs against both handlers to show which
  // refusal it meets.
  const std::vector<std::function<void(ArchiveHandler&)>> changes{
      [](ArchiveHandler& h) { h.copy(WindowsPath(u"a.txt"), WindowsPath(u"c.txt"), 0); },
      [](ArchiveHandler& h) { h.move(WindowsPath(u"a.txt"), WindowsPath(u"c.txt")); },
      [](ArchiveHandler& h) { h.remove(WindowsPath(u"a.txt")); },
      [](ArchiveHandler& h) { h.removeDirectory(WindowsPath(u"sub")); }};
  for (const auto& change : changes) {
    // The writable direct handler refuses all four with the shadow-copy message rather than a
    // write-access one.
    expectUtilFailure(raised([&] { change(handler); }), MSG_NotSupportedByDirectZip,
                      "Entries of a zip archive opened without a shadow copy can not be copied, moved or removed.");
  }
  writable->close();

  SmartPointer<Archive> readOnly = zipArchive(path("a.zip"), archiveflag::readOnly);
  ArchiveHandler& reader = readOnly->checkHandler();
  EXPECT_EQ(test::readAll(*reader.openStream(WindowsPath(u"a.txt"), 1)), "alpha");
  for (const auto& change : changes) {
    // Write access is checked first here: all four changes fail with MSG_NoWriteAccess, as do
    // createStream and commit.
    expectUtilFailure(raised([&] { change(reader); }), MSG_NoWriteAccess, "No write access.");
  }
  expectUtilFailure(raised([&] { reader.createStream(WindowsPath(u"c.txt")); }), MSG_NoWriteAccess,
                    "No write access.");
  expectUtilFailure(raised([&] { reader.commit(); }), MSG_NoWriteAccess, "No write access.");
  // The refused changes left the archive as made: the manifest, a.txt and sub\b.txt, listed
  // recursively in that order.
  EXPECT_EQ(listed(readOnly->list(WindowsPath(), true)),
            (std::vector<std::string>{"__manifest__.xml", "a.txt", "sub\\b.txt"}));
}

TEST_F(ZipHandlerTest, TheManifestIsNeverEncrypted) {
  // One run uses the direct handler, the other the shadow handler that commits on close. The flag
  // value is put into the file name, so the runs use separate archives and a failure names its
  // flags.
  for (std::uint32_t flags : {archiveflag::create, archiveflag::create | archiveflag::shadowCopy | archiveflag::commitOnClose}) {
    const std::string name = "a" + std::to_string(flags) + ".zip";
    makeArchive(name, kPassword);
    EXPECT_FALSE(encrypted(host(name), u"__manifest__.xml")) << flags;
    EXPECT_TRUE(encrypted(host(name), u"a.txt")) << flags;
    // Opened without a password, the plain manifest still loads while the encrypted entry is
    // refused.
    SmartPointer<Archive> archive = zipArchive(path(name), archiveflag::readOnly);
    EXPECT_TRUE(archive->loadManifest());
    expectUtilFailure(raised([&] { readEntry(*archive, u"a.txt"); }), MSG_NoPassword, "No password.");
  }
}

TEST_F(ZipHandlerTest, OnlyTheMsDosAttributesOfAnEntryCount) {
  // Info-ZIP on Unix keeps the file mode in the high half of the external attributes.
  TempDrive::writeFile(host("unix.zip"), test::rawZip({RawEntry{"ro.txt", "read only", (0100444u << 16) | 0x01, 0x031E},
                                                       RawEntry{"rw.txt", "writable", 0100755u << 16, 0x031E}}));
  // Both raw entries use 0x031E as "version made by", whose high byte 3 marks a Unix origin.
  // ro.txt has 0x01, the MS-DOS read-only bit, in its low half; rw.txt has zero there.
  SmartPointer<Archive> archive = zipArchive(path("unix.zip"), archiveflag::readOnly);
  auto& handler = dynamic_cast<ZipfileHandler&>(archive->checkHandler());
  // The Unix mode in the high half is dropped, so ro.txt reports exactly 0x01 and rw.txt 0.
  EXPECT_EQ(handler.getEntryProperties(WindowsPath(u"ro.txt")).getAttributes(), 0x01u);
  EXPECT_EQ(handler.getEntryProperties(WindowsPath(u"rw.txt")).getAttributes(), 0x00u);
  // Extracting with flag 0 to new host files carries the attribute over: rw.txt ends up writable
  // and ro.txt read-only.
  handler.extractToFile(WindowsPath(u"rw.txt"), path("rw.txt"), 0);
  handler.extractToFile(WindowsPath(u"ro.txt"), path("ro.txt"), 0);
  EXPECT_FALSE(os::WindowsFileProperties(path("rw.txt")).isReadOnly());
  EXPECT_FALSE(os::WindowsFileProperties(path("rw.txt")).isDirectory());
  EXPECT_TRUE(os::WindowsFileProperties(path("ro.txt")).isReadOnly());
  // Extracting again onto the existing rw.txt with flag 1 is expected to fail, and the message
  // names the full target path.
  expectUtilFailure(raised([&] { handler.extractToFile(WindowsPath(u"rw.txt"), path("rw.txt"), 1); }),
                    MSG_FileAlreadyExists, "File '" + test::narrow(path("rw.txt").getText()) + "' already exists.");
}

// --- The shadow handler -------------------------------------------------------------------------------

TEST_F(ZipHandlerTest, AShadowHandlerOverAMissingFileStartsEmptyAndCommitCreatesTheArchive) {
  // A shadow copy over a file that does not exist starts with nothing but the root directory.
  SmartPointer<Archive> archive = zipArchive(path("new.zip"), archiveflag::shadowCopy);
  EXPECT_TRUE(listed(archive->list(WindowsPath(), true)).empty());
  EXPECT_TRUE(archive->checkHandler().isDirectory(WindowsPath()));
  writeEntry(*archive, u"x.txt", "x");
  // The entry is written, but the host file is still absent; it appears only after the explicit
  // commit.
  EXPECT_FALSE(TempDrive::exists(host("new.zip")));
  archive->commit();
  archive->close();
  SmartPointer<Archive> reader = zipArchive(path("new.zip"), archiveflag::readOnly);
  EXPECT_EQ(readEntry(*reader, u"x.txt"), "x");
}

TEST_F(ZipHandlerTest, AShadowArchiveKeepsThePasswordOfEachEntry) {
  {
    // No password yet, so plain.txt is written unencrypted.
    SmartPointer<Archive> archive = zipArchive(path("mix.zip"), archiveflag::create | archiveflag::shadowCopy);
    auto& zip = dynamic_cast<ZipArchive&>(*archive);
    writeEntry(*archive, u"plain.txt", "plain");
    // The password applies to entries written from here on, so secret.txt and moved.txt are
    // encrypted.
    zip.setPassword(kPassword);
    writeEntry(*archive, u"secret.txt", "secret");
    writeEntry(*archive, u"moved.txt", "moved");
    // Moving an encrypted entry into a new folder keeps it encrypted under the new name.
    archive->checkHandler().move(WindowsPath(u"moved.txt"), WindowsPath(u"sub\\renamed.txt"));
    // Clearing the password before commit leaves the entries already written with it encrypted.
    zip.setPassword(ZipPassword());
    archive->commit();
    archive->close();
  }
  EXPECT_FALSE(encrypted(host("mix.zip"), u"plain.txt"));
  EXPECT_TRUE(encrypted(host("mix.zip"), u"secret.txt"));
  EXPECT_TRUE(encrypted(host("mix.zip"), u"sub\\renamed.txt"));

  // Rewritten by another shadow archive, the mix stays.
  {
    // kPassword is needed to read secret.txt. The new more.txt is encrypted with it, while
    // plain.txt stays plain through the rewrite on close.
    SmartPointer<Archive> archive = zipArchive(path("mix.zip"), archiveflag::shadowCopy | archiveflag::commitOnClose,
                                               kPassword);
    EXPECT_EQ(readEntry(*archive, u"secret.txt"), "secret");
    writeEntry(*archive, u"more.txt", "more");
    archive->close();
  }
  EXPECT_FALSE(encrypted(host("mix.zip"), u"plain.txt"));
  EXPECT_TRUE(encrypted(host("mix.zip"), u"secret.txt"));
  EXPECT_TRUE(encrypted(host("mix.zip"), u"more.txt"));
  SmartPointer<Archive> reader = zipArchive(path("mix.zip"), archiveflag::readOnly, kPassword);
  // One password opens both kinds of entry, the encrypted renamed one and the plain one.
  EXPECT_EQ(readEntry(*reader, u"sub\\renamed.txt"), "moved");
  EXPECT_EQ(readEntry(*reader, u"plain.txt"), "plain");

  // In single-password mode every entry gets the current password.
  {
    // The last argument turns on single-password mode. Closing without changes still rewrites the
    // archive, and plain.txt comes out encrypted.
    SmartPointer<Archive> archive =
        zipArchive(path("mix.zip"), archiveflag::shadowCopy | archiveflag::commitOnClose, kPassword, false, true);
    archive->close();
  }
  EXPECT_TRUE(encrypted(host("mix.zip"), u"plain.txt"));
}

TEST_F(ZipHandlerTest, CheckPasswordTestsThePasswordAgainstTheArchive) {
  const ZipPassword wrong = test::bytesOf("wrong");
  // Makes fresh archives, up to 20 times, until test::checkByteRefuses reports that "wrong" is
  // refused. This keeps the false results below from resting on a chance match. After 20 tries the
  // test goes on regardless.
  for (int attempt = 0; attempt < 20; ++attempt) {
    makeArchive("a.zip", kPassword);
    if (test::checkByteRefuses(host("a.zip"), wrong)) break;
  }
  // A shadow archive that extracts needs the right password already; one that creates does not.
  for (std::uint32_t flags : {archiveflag::readOnly, archiveflag::shadowCopy | archiveflag::create}) {
    // Each flag set is expected to accept kPassword and to refuse both the wrong and the empty
    // password.
    EXPECT_TRUE(dynamic_cast<ZipArchive&>(*zipArchive(path("a.zip"), flags, kPassword)).checkPassword(false)) << flags;
    EXPECT_FALSE(dynamic_cast<ZipArchive&>(*zipArchive(path("a.zip"), flags, wrong)).checkPassword(true)) << flags;
    EXPECT_FALSE(dynamic_cast<ZipArchive&>(*zipArchive(path("a.zip"), flags)).checkPassword(true)) << flags;
  }
  // Also in append mode, where the archive follows other bytes.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // The same retry, for an archive appended behind the 13 bytes of "program image".
    TempDrive::writeFile(host("app.bin"), "program image");
    SmartPointer<Archive> archive = zipArchive(path("app.bin"), archiveflag::shadowCopy | archiveflag::commitOnClose,
                                               kPassword, true);
    writeEntry(*archive, u"payload.txt", "payload");
    archive->close();
    if (test::checkByteRefuses(host("app.bin"), wrong, true)) break;
  }
  // In append mode, even a creating shadow archive is expected to refuse the wrong password for
  // the existing archive behind the prefix.
  EXPECT_FALSE(dynamic_cast<ZipArchive&>(
                   *zipArchive(path("app.bin"), archiveflag::shadowCopy | archiveflag::create, wrong, true))
                   .checkPassword(false));
  EXPECT_TRUE(dynamic_cast<ZipArchive&>(*zipArchive(path("app.bin"), archiveflag::shadowCopy, kPassword, true))
                  .checkPassword(false));
  // With no file there is nothing to test against, so even the wrong password is accepted.
  EXPECT_TRUE(dynamic_cast<ZipArchive&>(*zipArchive(path("missing.zip"), archiveflag::shadowCopy, wrong))
                  .checkPassword(false));
}

TEST_F(ZipHandlerTest, AppendModeKeepsTheBytesInFrontAndReplacesTheArchiveBehindThem) {
  // These 5000 bytes lie in front of the archive; after every commit, the first 5000 bytes of the
  // file are compared with them.
  const std::string image = test::sampleData(5000, false, 3);
  TempDrive::writeFile(host("setup.bin"), image);
  std::size_t firstSize = 0;
  // The three rounds write "payload 0" to "payload 2", each 9 bytes. If each commit replaces the
  // archive, the size stays at round 0's; stacked archives would grow it every round.
  for (int round = 0; round < 3; ++round) {
    SmartPointer<Archive> archive = zipArchive(path("setup.bin"), archiveflag::shadowCopy | archiveflag::commitOnClose,
                                               kPassword, true);
    writeEntry(*archive, u"payload.txt", "payload " + std::to_string(round));
    archive->close();
    const std::string bytes = TempDrive::readFile(host("setup.bin"));
    EXPECT_EQ(bytes.substr(0, image.size()), image);
    // Each commit replaces the archive: the file does not grow.
    if (round == 0) firstSize = bytes.size();
    EXPECT_EQ(bytes.size(), firstSize) << round;
  }
  // Opened without append mode, the reader still finds the archive behind the image and sees the
  // last round's content.
  SmartPointer<Archive> reader = zipArchive(path("setup.bin"), archiveflag::readOnly, kPassword);
  EXPECT_EQ(readEntry(*reader, u"payload.txt"), "payload 2");
  // The check runs only when unzip is installed, and it passes the same password.
  if (test::haveTool("unzip")) {
    std::string output;
    EXPECT_EQ(test::run("unzip -P 0123456789ABCDEF0123456789abcdef -t '" + host("setup.bin") + "'", &output), 0)
        << output;
    // Offsets are absolute: unzip has nothing to adjust.
    EXPECT_EQ(output.find("extra bytes"), std::string::npos) << output;
  }
  // A direct archive in append mode does the same.
  {
    // Flags 0 give the direct handler, still in append mode. The listing afterwards holds only
    // other.txt, so payload.txt from the shadow rounds is gone.
    SmartPointer<Archive> archive = zipArchive(path("setup.bin"), 0, kPassword, true);
    writeEntry(*archive, u"other.txt", "other");
    archive->close();
  }
  const std::string bytes = TempDrive::readFile(host("setup.bin"));
  EXPECT_EQ(bytes.substr(0, image.size()), image);
  reader = zipArchive(path("setup.bin"), archiveflag::readOnly, kPassword);
  EXPECT_EQ(listed(reader->list(WindowsPath(), true)), std::vector<std::string>{"other.txt"});
  // Releases the reader before the raw Zipfile below opens the file.
  reader = {};

  // Every entry removed: the empty directory is recorded at 0, and the image is still kept.
  {
    SmartPointer<base::FileStream> stream(new base::FileStream());
    stream->open(test::windowsPath(host("setup.bin")), 3);
    // Always removes entry 0 until the count reaches zero. The Zipfile and its stream are released
    // at the closing brace.
    SmartPointer<Zipfile> zipfile(new Zipfile(StreamPointer(stream.getBody()), false));
    while (zipfile->getEntryCount() != 0) zipfile->removeEntry(zipfile->getEntryPath(0));
  }
  {
    // A shadow archive over the emptied archive lists nothing and can fill it again behind the
    // intact image.
    SmartPointer<Archive> archive = zipArchive(path("setup.bin"), archiveflag::shadowCopy | archiveflag::commitOnClose,
                                               kPassword, true);
    EXPECT_TRUE(listed(archive->list(WindowsPath(), true)).empty());
    writeEntry(*archive, u"payload.txt", "payload");
    archive->close();
  }
  EXPECT_EQ(TempDrive::readFile(host("setup.bin")).substr(0, image.size()), image);
  reader = zipArchive(path("setup.bin"), archiveflag::readOnly, kPassword);
  EXPECT_EQ(readEntry(*reader, u"payload.txt"), "payload");
}

TEST_F(ZipHandlerTest, TheWorkingCopyIsPrivateAndGoesWithTheArchive) {
  makeArchive("a.zip", kPassword);
  // This snapshot of the temp folder is compared again once the archive is gone.
  std::vector<std::string> before = tempEntries();
  {
    SmartPointer<Archive> archive = zipArchive(path("a.zip"), archiveflag::shadowCopy, kPassword);
    // The handler's root is the working copy; it is mapped to a host path so stat can check it.
    const WString root = archive->checkHandler().getRootPath().getText();
    std::string hostRoot;
    ASSERT_TRUE(host::mapPath(test::narrow(root), hostRoot));
    struct stat status {};
    ASSERT_EQ(::stat(hostRoot.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // rfind from position 0 matches only at the start, so this checks that the root lies inside
    // the drive's temp folder.
    EXPECT_EQ(hostRoot.rfind(drive_.tempDir(), 0), 0u) << hostRoot;
    // The decrypted entries lie there in the clear, so nobody else may look.
    EXPECT_EQ(TempDrive::readFile(hostRoot + "/a.txt"), "alpha");
    // The working copy shows up while the archive is open. Destroying the archive at the closing
    // brace must bring the folder back to its earlier state.
    EXPECT_NE(tempEntries(), before);
  }
  EXPECT_EQ(tempEntries(), before);
}

// --- Hostile archives -----------------------------------------------------------------------------

TEST_F(ZipHandlerTest, EntriesWhoseNamesLeaveTheWorkingCopyAreRefused) {
  // Each name tries to put "evil.txt" outside the working copy, through parent steps with either
  // slash, an absolute, drive-qualified or share path. All are expected to be refused, including
  // ".../" and ".. /".
  const std::vector<std::string> names{"../evil.txt",      "..\\evil.txt",       "sub/../../evil.txt",
                                       "/tmp/evil.txt",    "\\evil.txt",         "C:\\evil.txt",
                                       "c:evil.txt",       ".../evil.txt",       ".. /evil.txt",
                                       "sub\\..\\..\\evil.txt", "//server/share/evil.txt"};
  for (const std::string& name : names) {
    // A harmless entry comes first, so a refusal must also undo what was already extracted; the
    // temp folder is compared with its earlier state.
    TempDrive::writeFile(host("evil.zip"), test::rawZip({RawEntry{"fine.txt", "fine"}, RawEntry{name, "evil"}}));
    std::vector<std::string> before = tempEntries();
    // Constructing a shadow archive extracts it, so the failure is raised by the construction
    // alone.
    auto failure = raised([&] { zipArchive(path("evil.zip"), archiveflag::shadowCopy); });
    ASSERT_TRUE(failure.has_value()) << name;
    EXPECT_EQ(failure->getReason(), &MSG_EntryOutsideArchive) << name << ": " << test::reasonText(*failure);
    EXPECT_EQ(tempEntries(), before) << name;
    // Nothing may land at the drive base, in its temp folder or in the host's /tmp.
    EXPECT_FALSE(TempDrive::exists(drive_.base() + "/evil.txt")) << name;
    EXPECT_FALSE(TempDrive::exists(drive_.tempDir() + "/evil.txt")) << name;
    EXPECT_FALSE(TempDrive::exists("/tmp/evil.txt")) << name;
  }
  // The same names read in place are only names.
  TempDrive::writeFile(host("evil.zip"), test::rawZip({RawEntry{"../evil.txt", "evil"}}));
  // Read in place, the name is only a key. Its forward slash reads as a backslash, so the entry
  // opens as "..\evil.txt".
  SmartPointer<Archive> archive = zipArchive(path("evil.zip"), archiveflag::readOnly);
  EXPECT_EQ(readEntry(*archive, u"..\\evil.txt"), "evil");
}

TEST_F(ZipHandlerTest, ExtractionStopsAtTheSizesTheArchiveDeclares) {
  // The entry holds 100000 bytes, but its headers declare 10. Extraction must stop there and fail
  // with MSG_SizeMismatch.
  RawEntry bomb{"big.txt", std::string(100000, 'x')};
  bomb.declaredSize = 10;
  TempDrive::writeFile(host("bomb.zip"), test::rawZip({bomb}));
  std::vector<std::string> before = tempEntries();
  auto failure = raised([&] { zipArchive(path("bomb.zip"), archiveflag::shadowCopy); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_SizeMismatch) << test::reasonText(*failure);
  // Whatever was extracted before the failure is removed as well.
  EXPECT_EQ(tempEntries(), before);
}

}  // namespace
}  // namespace zor::util
