// The settings step: what Ignore and Use (with Import or Activate, old style and new) leave in the
// settings folder and in the previous installation, re-runs, collisions, and failures reported.
#include "zor/app/installer/settingsupgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/raised.h"
#include "zor/app/installer/previousinstallationtest.h"
#include "zor/app/installer/records.h"
#include "zor/os/records.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/translate.h"

namespace zor::app::installer {
namespace {

using namespace test;
using zor::test::argumentsOf;
using zor::test::raised;

// The files below a folder (relative, sorted), links marked "@".
std::vector<std::string> filesBelow(const WindowsPath& folder) {
  // Each entry is named relative to the host path of the folder, so the expected lists below hold
  // bare names such as "Tools.calib".
  std::vector<std::string> names;
  const std::string root = hostPath(folder);
  // With the error_code overloads a missing folder leaves the iterator at its end, so the list
  // comes out empty instead of an exception being thrown.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Plain directories add nothing of their own, but a link to a directory is listed with "@";
    // the iterator does not follow directory links, so what lies behind one is not listed.
    if (it->is_directory() && !it->is_symlink()) continue;
    names.push_back(std::filesystem::relative(it->path(), root).string() + (it->is_symlink() ? "@" : ""));
  }
  // Sorting makes the result independent of the order the drive lists entries in; it compares
  // bytes, so upper case comes first, e.g. "Orvanta.settings" before "language.switch".
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the scan and the selection as members because the UpgradeChoice handed to the step points
// into them; they must stay in place while the step or the check runs.
class SettingsUpgradeTest : public UpgradeTest {
 protected:
  // Scans, picks the candidate whose settings folder ends with `folder` (the old style for an
  // empty one) and runs the step.
  void upgrade(const WString& folder, bool use, bool import) {
    // Scanning again on every call lets a later run see what an earlier step wrote, including the
    // settings folder itself as a candidate.
    found_ = findInstallations(installDir_);
    // Cleared first so that, when no candidate matches, the step gets a null selection instead of
    // one left from an earlier call.
    selected_.reset();
    for (const FoundInstallation& each : found_) {
      const WString& text = each.getSettingsFolder().getText();
      // A suffix match on the settings folder: "1.3.2" matches a folder ending in "\1.3.2". If
      // several candidates match, the last one in the scan wins.
      if (folder.empty() ? each.isOldStyle()
                         : (!each.isOldStyle() && text.size() >= folder.size() &&
                            text.compare(text.size() - folder.size(), folder.size(), folder) == 0))
        selected_ = each;
    }
    upgradeSettings(choice(use, import));
  }

  // The choice carries pointers, not copies: found points at found_ and selected at the value
  // inside selected_, or is null when nothing was picked.
  UpgradeChoice choice(bool use, bool import) {
    UpgradeChoice made;
    made.found = &found_;
    made.selected = selected_ ? &*selected_ : nullptr;
    made.use = use;
    made.import = import;
    return made;
  }

  WindowsPath settingsDir() const { return defaultSettingsDirectory(); }

  FoundInstallations found_;
  std::optional<FoundInstallation> selected_;
};

// Ignore keeps any CMM settings file in the settings folder but removes the archive and the
// interface file of an earlier run.
TEST_F(SettingsUpgradeTest, IgnoreRemovesTheSettingsOfAnEarlierRunOnly) {
  // Nothing found: nothing is touched, not even the settings folder made.
  upgradeSettings(choice(false, true));
  EXPECT_FALSE(exists(settingsDir()));

  addNewStyle(NewStyle(u"1.3.2"));
  upgrade(u"1.3.2", false, true);
  // Ignore with a candidate still creates the settings folder, but leaves it empty.
  EXPECT_TRUE(filesBelow(settingsDir()).empty());
  EXPECT_TRUE(exists(settingsDir()));

  writeFile(settingsDir() / u"Orva.uopt", "earlier");
  writeFile(settingsDir() / u"Orva.uiset", "earlier");
  writeFile(settingsDir() / u"Machine.cmm", "earlier");
  upgrade(u"1.3.2", false, true);
  // The two earlier files named like the installation's archive and interface file are gone; only
  // the CMM settings file remains.
  EXPECT_EQ(filesBelow(settingsDir()), std::vector<std::string>{"Machine.cmm"});
  // The previous installation keeps everything.
  EXPECT_EQ(filesBelow(sharedDataFolder() / u"1.3.2"),
            (std::vector<std::string>{"Machine.cmm", "Orva.uiset", "Orva.uopt", "Tools.calib"}));
}

TEST_F(SettingsUpgradeTest, UseWithImportCopiesTheFilesAndNamesTheCopy) {
  const WindowsPath previous =
      addNewStyle(NewStyle(u"1.3.2").withFile(SettingsFile().serialNumber(u"AB000000132-B132")));
  // Kept as bytes so the comparison below proves the previous archive was not rewritten.
  const std::string before = readFile(previous / u"Orva.uopt");
  upgrade(u"1.3.2", true, true);

  EXPECT_EQ(filesBelow(settingsDir()),
            (std::vector<std::string>{"Machine.cmm", "Orva.uiset", "Orva.uopt", "Tools.calib"}));
  EXPECT_EQ(readFile(settingsDir() / u"Machine.cmm"), readFile(previous / u"Machine.cmm"));
  EXPECT_EQ(readFile(settingsDir() / u"Tools.calib"), "tools of 1.3.2");
  EXPECT_EQ(readFile(settingsDir() / u"Orva.uiset"), "interface of 1.3.2");
  SmartPointer<Array> written = readSettingsArchive(settingsDir() / u"Orva.uopt");
  EXPECT_EQ(narrow(namedSettingsFile(*written)), narrow((settingsDir() / u"Machine.cmm").getText()));
  EXPECT_EQ(narrow(written->getWString(u"0001:0007")), "kept 1.3.2");
  // Two entries, the extra setting and the path, so nothing was added or dropped while the path
  // was rewritten.
  EXPECT_EQ(written->size(), 2u);
  // The previous installation is left as it was.
  EXPECT_EQ(readFile(previous / u"Orva.uopt"), before);
  EXPECT_EQ(filesBelow(previous), (std::vector<std::string>{"Machine.cmm", "Orva.uiset", "Orva.uopt", "Tools.calib"}));
}

TEST_F(SettingsUpgradeTest, UseWithActivateNamesTheFileWhereItLies) {
  const WindowsPath previous = addNewStyle(NewStyle(u"1.3.2"));
  upgrade(u"1.3.2", true, false);
  // Activate copies the archive and the interface file only, leaving the tools and the CMM
  // settings file in the previous folder.
  EXPECT_EQ(filesBelow(settingsDir()), (std::vector<std::string>{"Orva.uiset", "Orva.uopt"}));
  SmartPointer<Array> written = readSettingsArchive(settingsDir() / u"Orva.uopt");
  EXPECT_EQ(narrow(namedSettingsFile(*written)), narrow((previous / u"Machine.cmm").getText()));
  EXPECT_EQ(narrow(written->getWString(u"0001:0007")), "kept 1.3.2");
}

TEST_F(SettingsUpgradeTest, ARerunOfTheSameVersionRewritesTheArchiveOnly) {
  addNewStyle(NewStyle(u"1.3.2"));
  upgrade(u"1.3.2", true, true);
  const std::string settingsFile = readFile(settingsDir() / u"Machine.cmm");
  // Reads the creation time from the manifest of the archive in the settings folder, to tell
  // whether the second run rewrote it.
  const auto firstManifest = [&] {
    SmartPointer<util::Archive> archive(
        new util::EncryptedZipArchive(settingsDir() / u"Orva.uopt", util::archiveflag::readOnly, false));
    return archive->getManifest()->getCreationTime().getTime();
  };
  const std::int32_t created = firstManifest();

  // The installation just made is found in the settings folder, its file beside its archive.
  upgrade(u"1.4\\1.4.0", true, true);
  ASSERT_TRUE(selected_.has_value());
  EXPECT_EQ(selected_->getStatus(), installationstatus::usable);
  EXPECT_EQ(filesBelow(settingsDir()),
            (std::vector<std::string>{"Machine.cmm", "Orva.uiset", "Orva.uopt", "Tools.calib"}));
  // The CMM settings file is left byte for byte, because it already sits where the archive names
  // it.
  EXPECT_EQ(readFile(settingsDir() / u"Machine.cmm"), settingsFile);
  SmartPointer<Array> written = readSettingsArchive(settingsDir() / u"Orva.uopt");
  EXPECT_EQ(narrow(namedSettingsFile(*written)), narrow((settingsDir() / u"Machine.cmm").getText()));
  EXPECT_EQ(narrow(written->getWString(u"0001:0007")), "kept 1.3.2");
  // GE rather than GT, since both writes can fall within the same second.
  EXPECT_GE(firstManifest(), created);
}

TEST_F(SettingsUpgradeTest, AFileOfTheSameNameInTheSettingsFolderStopsTheImport) {
  addNewStyle(NewStyle(u"1.3.2"));
  writeFile(settingsDir() / u"Machine.cmm", "another machine");
  found_ = findInstallations(installDir_);
  // Sorted by date so that front() is a deterministic pick; only the one new-style installation is
  // present here.
  sortByDate(found_);
  selected_ = found_.front();
  // Found before anything is installed ...
  auto early = raised([&] { checkSettingsUpgrade(choice(true, true)); });
  ASSERT_TRUE(early.has_value());
  EXPECT_EQ(early->getReason(), &MSG_SettingsFileExists);
  // The path is passed as an argument with the untranslated mark in front, so it is shown as it is
  // and not translated.
  EXPECT_EQ(argumentsOf(*early), std::vector<WString>{untranslatedMark() + (settingsDir() / u"Machine.cmm").getText()});
  // ... but not for Activate or Ignore.
  checkSettingsUpgrade(choice(true, false));
  checkSettingsUpgrade(choice(false, true));

  // The step itself fails at the copy, and writes no archive.
  auto failure = raised([&] { upgradeSettings(choice(true, true)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &os::MSG_CopyFileFailed);
  EXPECT_EQ(readFile(settingsDir() / u"Machine.cmm"), "another machine");
  EXPECT_EQ(filesBelow(settingsDir()), std::vector<std::string>{"Machine.cmm"});
}

TEST_F(SettingsUpgradeTest, AnOldStyleInstallationLosesItsOldFilesOnlyAfterTheCopy) {
  addOldStyle(installDir_);
  upgrade(u"", true, true);
  // Only the CMM settings file and the tools are copied; the old interface settings become part of
  // no file in the settings folder.
  EXPECT_EQ(filesBelow(settingsDir()), (std::vector<std::string>{"Orva.uopt", "Settings.cmm", "Tools.calib"}));
  SmartPointer<Array> written = readSettingsArchive(settingsDir() / u"Orva.uopt");
  // One entry, the path, because the old style has no settings archive to carry product settings
  // over.
  EXPECT_EQ(written->size(), 1u);
  EXPECT_EQ(narrow(namedSettingsFile(*written)), narrow((settingsDir() / u"Settings.cmm").getText()));
  // After a successful copy, "language.switch" and "Orvanta.settings" are removed from the
  // installation directory.
  EXPECT_EQ(filesBelow(installDir_), (std::vector<std::string>{"Settings.cmm", "Tools.calib"}));

  // A failed copy leaves the old installation whole.
  std::filesystem::remove_all(hostPath(sharedDataFolder()));
  addOldStyle(installDir_);
  writeFile(settingsDir() / u"Settings.cmm", "in the way");
  EXPECT_TRUE(raised([&] { upgrade(u"", true, true); }));
  EXPECT_EQ(filesBelow(installDir_),
            (std::vector<std::string>{"Orvanta.settings", "Settings.cmm", "Tools.calib", "language.switch"}));
  // The blocked copy stops the step before any archive is written and before any old file is
  // removed.
  EXPECT_FALSE(exists(settingsDir() / u"Orva.uopt"));
}

TEST_F(SettingsUpgradeTest, FailuresAreReportedNotSkipped) {
  // A candidate that cannot be used.
  os::FileSystem::deleteFile(addNewStyle(NewStyle(u"1.3.2")) / u"Machine.cmm");
  auto refused = raised([&] { upgrade(u"1.3.2", true, true); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->getReason(), &MSG_InstallationNotUsable);
  EXPECT_EQ(argumentsOf(*refused), (std::vector<WString>{untranslatedMark() + (sharedDataFolder() / u"1.3.2").getText(),
                                                         u"CMM settings file can not be found"}));
  EXPECT_FALSE(exists(settingsDir() / u"Orva.uopt"));

  // No selection with Use.
  selected_.reset();
  auto none = raised([&] { upgradeSettings(choice(true, true)); });
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->getReason(), &MSG_NoInstallationSelected);

  // A settings file that stays.
  std::filesystem::create_directories(hostPath(settingsDir() / u"Orva.uiset"));
  EXPECT_TRUE(raised([&] { upgrade(u"1.3.2", false, true); }));

  // A settings folder reached through a link that a user put in place.
  std::filesystem::remove_all(hostPath(sharedDataFolder()));
  addNewStyle(NewStyle(u"1.3.2"));
  os::FileSystem::createPath(WindowsPath(u"C:\\elsewhere"));
  // The parent of the settings folder becomes a link to another folder; both Ignore and Use must
  // refuse.
  std::filesystem::create_directory_symlink(hostPath(WindowsPath(u"C:\\elsewhere")),
                                            hostPath(parentFolder(settingsDir())));
  for (bool use : {false, true}) {
    auto linked = raised([&] { upgrade(u"1.3.2", use, true); });
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->getReason(), &MSG_SettingsFolderThroughLink);
  }
  // Nothing was written through the link.
  EXPECT_TRUE(std::filesystem::is_empty(hostPath(WindowsPath(u"C:\\elsewhere"))));

  // A file the archive named at the scan, replaced by a link before the step.
  std::filesystem::remove_all(hostPath(sharedDataFolder()));
  const WindowsPath previous = addNewStyle(NewStyle(u"1.3.2"));
  // The scan sees a valid file; only afterwards is it swapped for a link to a file elsewhere.
  found_ = findInstallations(installDir_);
  selected_ = found_.front();
  writeSettingsFile(WindowsPath(u"C:\\secret\\Machine.cmm"));
  os::FileSystem::deleteFile(previous / u"Machine.cmm");
  std::filesystem::create_symlink(hostPath(WindowsPath(u"C:\\secret\\Machine.cmm")),
                                  hostPath(previous / u"Machine.cmm"));
  auto moved = raised([&] { upgradeSettings(choice(true, true)); });
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->getReason(), &MSG_InstallationNotUsable);
  // The step checks the file again and refuses before copying what the link points to.
  EXPECT_FALSE(exists(settingsDir() / u"Machine.cmm"));
}

}  // namespace
}  // namespace zor::app::installer
