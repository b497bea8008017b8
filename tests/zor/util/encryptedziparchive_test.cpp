// Encrypted settings archives: the password that the manifest's creation time and the settings key
// give, the manifest that stays readable, and archives that cannot be opened.
#include <gtest/gtest.h>

#include <thread>

#include "zor/base/io/filestream.h"
#include "zor/util/archivesecrets.h"
#include "zor/util/archivetest.h"
#include "zor/util/encryptedziparchive.h"
#include "zor/util/zipcryptokeys.h"

namespace zor::util {
namespace {

using base::Array;
using base::SmartPointer;
using os::WindowsPath;
using test::ArchiveTest;
using test::expectUtilFailure;
using test::sampleTree;
using zor::test::raised;
using zor::test::TempDrive;

// Opens the settings file as an EncryptedZipArchive; the tests below check that its password comes
// from the manifest.
SmartPointer<Archive> settingsArchive(const WindowsPath& path, std::uint32_t flags) {
  return SmartPointer<Archive>(new EncryptedZipArchive(path, flags, false));
}

// Writes a settings archive with one object and answers its manifest's creation time.
std::uint32_t writeSettings(const WindowsPath& path, const WString& name, std::uint32_t flags = archiveflag::create) {
  SmartPointer<Archive> archive = settingsArchive(path, flags);
  archive->setApplicationId(2);
  archive->writeObject(WindowsPath(u"UserSettings.xml"), sampleTree(name, 5));
  // The creation time is read before close and cut to 32 bits, the same width that
  // expectedPassword formats.
  auto created = static_cast<std::uint32_t>(archive->getManifest()->getCreationTime().getTime());
  archive->close();
  return created;
}

// The derivation done over again with the cipher's own steps.
ZipPassword expectedPassword(std::uint32_t creationTime) {
  // Rebuilds the password independently: the creation time as 8 hex digits, each UTF-16 unit split
  // low byte first, gives 16 bytes, which the cipher keyed with the text used when no key is set
  // then encrypts in place.
  ZipCryptoKeys keys(base::toAsciiBytes(u"C7E9788C7527913FB10C901CF81D37BB"));
  ZipPassword bytes;
  for (char16_t unit : StringConverter::uintToHexWString(creationTime, true, 8)) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  keys.encrypt(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

class EncryptedArchiveTest : public ArchiveTest {
 protected:
  // Resetting the key after each test keeps a key set by one test from reaching the next.
  void TearDown() override { secrets::settingsArchiveKey.reset(); }
};

TEST_F(EncryptedArchiveTest, WhatIsStoredReadsBackWithThePasswordTheManifestGives) {
  const std::uint32_t created = writeSettings(path("Orva.uopt"), u"stored");
  // Every opening mode derives the same 16-byte password from the manifest and accepts it.
  for (std::uint32_t flags : {archiveflag::readOnly, 0u, archiveflag::shadowCopy}) {
    SmartPointer<Archive> archive = settingsArchive(path("Orva.uopt"), flags);
    auto& zip = dynamic_cast<ZipArchive&>(*archive);
    EXPECT_EQ(zip.getPassword(), expectedPassword(created)) << flags;
    EXPECT_EQ(zip.getPassword().size(), 16u);
    EXPECT_TRUE(zip.checkPassword(false));
    SmartPointer<Array> read = archive->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {});
    EXPECT_EQ(read->getWString(u"name"), u"stored") << flags;
    archive->abandon();
  }
  // The entry is encrypted; the manifest is not, and reads without any password.
  SmartPointer<Archive> plain(new ZipArchive(path("Orva.uopt"), archiveflag::readOnly, false));
  ASSERT_TRUE(plain->loadManifest());
  EXPECT_EQ(static_cast<std::uint32_t>(plain->getManifest()->getCreationTime().getTime()), created);
  expectUtilFailure(raised([&] { plain->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {}); }),
                    MSG_NoPassword, "No password.");
}

TEST_F(EncryptedArchiveTest, ArchivesOfOtherSecondsHaveOtherPasswords) {
  const std::uint32_t first = writeSettings(path("first.uopt"), u"first");
  // The other archive's manifest gives the wrong password for these entries; the check byte lets
  // one wrong password in 256 through, so the archive is written again until it does not.
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::uint32_t second = first;
    // Creation times are compared as whole values, so the second archive is written again every 50
    // ms until its time differs from the first.
    while (second == first) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      second = writeSettings(path("second.uopt"), u"second");
    }
    EXPECT_NE(expectedPassword(first), expectedPassword(second));
    {
      SmartPointer<Archive> source(new ZipArchive(path("first.uopt"), archiveflag::readOnly, false));
      // A shadow archive opened with the second archive's own password; the first archive's
      // manifest is copied over the second's and committed, so the second archive's entries stay
      // under its own password while its manifest now gives the first archive's password.
      SmartPointer<Archive> target(
          new ZipArchive(path("second.uopt"), archiveflag::shadowCopy, expectedPassword(second), false));
      base::StreamPointer manifest = target->openStream(WindowsPath(u"__manifest__.xml"), 4);
      source->extractToStream(WindowsPath(u"__manifest__.xml"), *manifest);
      manifest->close();
      target->commit();
    }
    // If the file's check byte rejects the first archive's password the loop stops; otherwise a
    // fresh second archive is written.
    if (test::checkByteRefuses(host("second.uopt"), expectedPassword(first))) break;
  }
  SmartPointer<Archive> archive = settingsArchive(path("second.uopt"), archiveflag::readOnly);
  EXPECT_FALSE(dynamic_cast<ZipArchive&>(*archive).checkPassword(false));
  auto failure = raised([&] { archive->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {}); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->getReason() == &MSG_BadPassword || failure->getReason() == &MSG_CorruptZipFile)
      << test::reasonText(*failure);
}

// The archive is written with no key set and read after another key is set, so the same manifest
// yields a password the entries were not written with.
TEST_F(EncryptedArchiveTest, TheKeyIsASettingThatOthersMustShare) {
  // Written again until the check byte refuses the password of the other key (one in 256 passes).
  SmartPointer<Archive> archive;
  for (int attempt = 0; attempt < 20; ++attempt) {
    secrets::settingsArchiveKey.reset();
    writeSettings(path("Orva.uopt"), u"stored");
    secrets::settingsArchiveKey.setValue(u"00000000000000000000000000000000");
    archive = settingsArchive(path("Orva.uopt"), archiveflag::readOnly);
    if (test::checkByteRefuses(host("Orva.uopt"), dynamic_cast<ZipArchive&>(*archive).getPassword())) break;
    archive->abandon();
  }
  EXPECT_FALSE(dynamic_cast<ZipArchive&>(*archive).checkPassword(false));
  auto failure = raised([&] { archive->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {}); });
  ASSERT_TRUE(failure.has_value());
  // No key or password in what a failure says.
  const std::string text = test::narrow(failure->getReasonText());
  EXPECT_EQ(text.find("00000000"), std::string::npos);
  EXPECT_EQ(text.find("C7E9788C"), std::string::npos);
}

TEST_F(EncryptedArchiveTest, AnArchiveWithoutManifestCannotBeOpenedReadOnly) {
  {
    SmartPointer<Archive> archive(new ZipArchive(path("bare.uopt"), archiveflag::create, false));
    test::writeEntry(*archive, u"UserSettings.xml", "<x/>");
    archive->close();
  }
  // The encrypted archive derives its password from the manifest, and opening a bare zip read-only
  // raises MSG_WrongFormat in the constructor.
  expectUtilFailure(raised([&] { settingsArchive(path("bare.uopt"), archiveflag::readOnly); }), MSG_WrongFormat,
                    "Wrong format.");
  // Nor can a file that is no archive at all, or none at all.
  TempDrive::writeFile(host("junk.uopt"), "no archive");
  EXPECT_TRUE(raised([&] { settingsArchive(path("junk.uopt"), archiveflag::readOnly); }));
  EXPECT_TRUE(raised([&] { settingsArchive(path("missing.uopt"), archiveflag::readOnly); }));
}

TEST_F(EncryptedArchiveTest, ANewShadowArchiveKeepsTheManifestItsPasswordCameFrom) {
  // With create, shadowCopy and commitOnClose, the creation time read before close is the one that
  // reaches the file, so reading with the password derived from it works.
  const std::uint32_t created = writeSettings(
      path("Orva.uopt"), u"shadow", archiveflag::create | archiveflag::shadowCopy | archiveflag::commitOnClose);
  SmartPointer<Archive> archive = settingsArchive(path("Orva.uopt"), archiveflag::readOnly);
  EXPECT_EQ(static_cast<std::uint32_t>(archive->getManifest()->getCreationTime().getTime()), created);
  EXPECT_EQ(archive->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {})->getWString(u"name"),
            u"shadow");
}

TEST_F(EncryptedArchiveTest, ARewrittenArchiveReplacesTheOldOneWhole) {
  writeSettings(path("Orva.uopt"), u"old");
  writeSettings(path("Orva.uopt"), u"new");
  SmartPointer<Archive> archive = settingsArchive(path("Orva.uopt"), archiveflag::readOnly);
  EXPECT_EQ(archive->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {})->getWString(u"name"), u"new");
  // dir_ holds only the archive afterwards: the rewrite leaves no temporary or older file beside
  // it.
  EXPECT_EQ(test::filesBelow(dir_), std::vector<std::string>{"Orva.uopt"});
}

}  // namespace
}  // namespace zor::util
