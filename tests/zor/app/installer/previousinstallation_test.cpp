// The scan for previous installations: statuses, versions from folder names, the orders and their
// ties, the skip rule, and settings files that any local user may have planted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include "support/raised.h"
#include "support/timebound.h"
#include "zor/app/installer/previousinstallationtest.h"
#include "zor/app/installer/records.h"
#include "zor/base/io/filestream.h"
#include "zor/translate.h"
#include "zor/vrmbc.h"

namespace zor::app::installer {
namespace {

using namespace test;

// The candidates as "version|style|status|serial|date valid", in the vector's order.
std::vector<std::string> summary(const FoundInstallations& found) {
  // Builds one line per candidate: the version text from toString(2) without its first character,
  // old or new style, the numeric status, the serial number, and whether the file date is valid,
  // all joined by '|'.
  std::vector<std::string> lines;
  for (const FoundInstallation& each : found) {
    lines.push_back(narrow(each.getVersion().toString(2).substr(1)) + "|" + (each.isOldStyle() ? "old" : "new") + "|" +
                    std::to_string(each.getStatus()) + "|" + narrow(each.getSerialNumber()) + "|" +
                    (each.getFileDate().isValid() ? "dated" : "undated"));
  }
  return lines;
}

std::vector<std::string> folders(const FoundInstallations& found) {
  std::vector<std::string> names;
  for (const FoundInstallation& each : found) {
    // Paths below the shared data folder lose that prefix and its backslash, so that folder's
    // "older\1.2.9" sub-folder is listed as "older\1.2.9". Paths elsewhere, such as the install
    // directory, stay whole.
    WString text = each.getSettingsFolder().getText();
    WString shared = sharedDataFolder().getText() + u"\\";
    if (text.rfind(shared, 0) == 0) text.erase(0, shared.size());
    names.push_back(narrow(text));
  }
  return names;
}

class ScanTest : public UpgradeTest {};

TEST_F(ScanTest, FoldersAndFilesEndInTheirStatuses) {
  // An old-style installation in the install directory. Its settings file gets a file time and its
  // own serial number, and that serial appears in the last expected row.
  addOldStyle(installDir_, 1400000000, SettingsFile().serialNumber(u"OL000000001-A001"));
  addNewStyle(NewStyle(u"1.3.2").at(1500000000).withFile(SettingsFile().serialNumber(u"AB000000132-B132")));
  addNewStyle(NewStyle(u"1.4.0").at(1600000000).withFile(SettingsFile().serialNumber(u"AB000000140-C140")));
  // Words around the version in the folder name are allowed. No file is given, so the fixture's
  // default settings file is used, and its serial shows in the first row.
  addNewStyle(NewStyle(u"Orvanta 1.5.0 Beta").at(1700000000));
  // A name without a version gives no candidate: eleven folders are added here, and only ten rows
  // come back.
  addNewStyle(NewStyle(u"no version here"));
  // The archive names a file that is gone.
  const WindowsPath gone = addNewStyle(NewStyle(u"1.3.5"));
  // The archive still names Machine.cmm, but the file is gone. The expected row shows status 3 and
  // no date, while the path stays recorded.
  os::FileSystem::deleteFile(gone / u"Machine.cmm");
  // An archive written by a newer program. The row shows status 2, no serial and no date, and the
  // recorded settings file path is empty.
  addNewStyle(NewStyle(u"1.3.6").newerArchiveVersion());
  // A settings file without a manifest, like the next one without data, ends with status 4. Its
  // file date is still read.
  addNewStyle(NewStyle(u"1.3.7").withFile(SettingsFile().withoutManifest()));
  addNewStyle(NewStyle(u"1.3.8").withFile(SettingsFile().withoutData()));
  // A settings file of a newer version ends with status 5, yet its serial number is still read
  // from it.
  addNewStyle(NewStyle(u"1.3.9").withFile(SettingsFile().serialNumber(u"NW000000139-N139").newerVersion()));
  // A nested folder: the scan looks below the shared data folder, and the version comes from the
  // name of the folder that holds the archive.
  addNewStyle(NewStyle(u"older\\1.2.9").at(1300000000));

  FoundInstallations found = findInstallations(installDir_);
  // sortByVersion puts the newest version first, so the old-style candidate ends up last.
  sortByVersion(found);
  EXPECT_EQ(summary(found), (std::vector<std::string>{
                                "1.5.0-0 \u03B2|new|1|AB123456789-C123|dated",
                                "1.4.0|new|1|AB000000140-C140|dated",
                                "1.3.9|new|5|NW000000139-N139|dated",
                                "1.3.8|new|4||dated",
                                "1.3.7|new|4||dated",
                                "1.3.6|new|2||undated",
                                "1.3.5|new|3||undated",
                                "1.3.2|new|1|AB000000132-B132|dated",
                                "1.2.9|new|1|AB123456789-C123|dated",
                                "1.2.0-0 \u03B3|old|1|OL000000001-A001|dated",
                            }));
  // Only the nested candidate keeps its sub-folder in the name. Its version is still read from the
  // last folder.
  EXPECT_EQ(folders(found)[8], "older\\1.2.9");
  // The old-style candidate's settings folder is the install directory itself, and its file is
  // Settings.cmm there.
  EXPECT_EQ(found[9].getSettingsFolder(), installDir_);
  EXPECT_EQ(found[9].getSettingsFile(), installDir_ / u"Settings.cmm");
  // A missing file and an archive of a newer program: what could be read of the path stays.
  EXPECT_EQ(found[6].getSettingsFile(), gone / u"Machine.cmm");
  EXPECT_TRUE(found[5].getSettingsFile().getText().empty());

  // sortByDate puts the newest file time first, which is the 1.5.0 folder's 1700000000. Undated
  // candidates go to the end.
  sortByDate(found);
  EXPECT_EQ(folders(found).front(), "Orvanta 1.5.0 Beta");
  EXPECT_EQ(found.front().getFileDate().getTime(), 1700000000);
  EXPECT_FALSE(found.back().getFileDate().isValid());
}

TEST_F(ScanTest, NothingToFindGivesNoCandidates) {
  // The fixture starts with no installations, so the scan finds nothing.
  EXPECT_TRUE(findInstallations(installDir_).empty());
  // Neither without the shared data folder, nor for a directory that does not exist.
  std::filesystem::remove_all(drive_.driveC() + "/ProgramData");
  EXPECT_TRUE(findInstallations(WindowsPath(u"C:\\nowhere")).empty());
}

// Rewrites the manifest of a ZIP archive with one attribute of its document's data element
// changed, as a program with other data versions would have written it; the other entries stay as
// they are, encrypted with `password`.
void setManifestDocumentAttribute(const WindowsPath& path, const util::ZipPassword& password,
                                  const std::u16string& name, const std::u16string& value) {
  // The name of the manifest entry, as ArchiveManifest defines it.
  const WindowsPath manifest(util::ArchiveManifest::entryName());
  std::string bytes;
  {
    // The read-only archive lives in its own scope, so it is closed before the same file is opened
    // again for writing.
    SmartPointer<util::Archive> archive(new util::ZipArchive(path, util::archiveflag::readOnly, false));
    base::StreamPointer stream = archive->openStream(manifest, 1);
    std::uint8_t buffer[4096];
    // Reads in 4096-byte chunks until read returns 0, collecting the raw manifest bytes.
    for (std::uint32_t got; (got = stream->read(buffer, sizeof buffer)) != 0;) bytes.append(reinterpret_cast<char*>(buffer), got);
  }
  // The bytes are taken as UTF-16 text with two bytes per code unit. An odd trailing byte would be
  // dropped by the division.
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  // Searches for ` name="` after the first `<data ` tag, then moves past it. The +3 covers the
  // leading space, '=' and the quote: for the name "ver" the search is for ` ver="`, and start
  // lands on the first character of the old value.
  const std::size_t start = text.find(u" " + name + u"=\"", text.find(u"<data ")) + name.size() + 3;
  // Replaces everything up to the closing quote, so the new value may be longer or shorter than
  // the old one.
  text.replace(start, text.find(u'"', start) - start, value);

  // Reopened with shadowCopy and the archive's own password, so the rewritten manifest matches the
  // other entries. commit and then close write the change back to the file.
  SmartPointer<util::Archive> archive(new util::ZipArchive(path, util::archiveflag::shadowCopy, password, false));
  base::StreamPointer stream = archive->openStream(manifest, 4);
  stream->write(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size() * 2));
  stream->close();
  archive->commit();
  archive->close();
}

// The password of the entries of a settings archive.
util::ZipPassword settingsArchivePassword(const WindowsPath& path) {
  SmartPointer<util::Archive> archive(new util::EncryptedZipArchive(path, util::archiveflag::readOnly, false));
  // The password is derived from the archive's current manifest. The test therefore asks for it
  // before setManifestDocumentAttribute changes that manifest.
  return util::EncryptedZipArchive::derivePassword(*archive->getManifest());
}

// Settings archives and CMM settings files of a newer program, whose manifest documents carry a
// data version this program does not know, and of a much older one, whose documents carry a
// current data version below the oldest convertible: each manifest is read, and the row shows
// what its version means rather than a failure to read it.
TEST_F(ScanTest, ManifestsOfNewerAndMuchOlderProgramsGiveTheStatusOfTheirVersion) {
  struct Case {
    const char16_t* folder;
    bool settingsFile;  // the CMM settings file's manifest, else the settings archive's
    bool newer;         // written with a newer data version, else with an old current version
    const char* row;
  } cases[] = {
      {u"1.3.4", false, true, "1.3.4|new|2||undated"},
      {u"1.3.3", false, false, "1.3.3|new|1|AB123456789-C123|dated"},
      {u"1.3.2", true, true, "1.3.2|new|5|AB123456789-C123|dated"},
      {u"1.3.1", true, false, "1.3.1|new|1|AB123456789-C123|dated"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    NewStyle style(c.folder);
    // Newer settings files also get the fixture's newer version; newer archives get
    // newerArchiveVersion. The manifest rewrite below then sets the data version itself.
    if (c.newer && c.settingsFile) style.withFile(SettingsFile().newerVersion());
    if (c.newer && !c.settingsFile) style.newerArchiveVersion();
    const WindowsPath folder = addNewStyle(style);
    // The CMM file is Machine.cmm and the settings archive is Orva.uopt, both in the candidate's
    // folder.
    const WindowsPath archive = c.settingsFile ? folder / u"Machine.cmm" : folder / u"Orva.uopt";
    const util::ZipPassword password =
        c.settingsFile ? secrets::settingsFilePassword.getBytes() : settingsArchivePassword(archive);
    // Newer cases overwrite ver in the <data> element with 1.5.0.1. The others set scd to
    // 0.54.0.0.
    setManifestDocumentAttribute(archive, password, c.newer ? u"ver" : u"scd", c.newer ? u"1.5.0.1" : u"0.54.0.0");
    // Rewriting the CMM file changed its file time. Setting it back to the style's time keeps its
    // date the one the fixture chose.
    if (c.settingsFile) setFileTime(archive, style.time);
    expected.push_back(c.row);
  }
  // The rows were pushed in descending version order, so after sortByVersion they match `expected`
  // as built.
  FoundInstallations found = findInstallations(installDir_);
  sortByVersion(found);
  EXPECT_EQ(summary(found), expected);
}

TEST_F(ScanTest, TheVersionComesFromTheNameOfTheFolderThatHoldsTheArchive) {
  struct Case {
    const char16_t* folder;
    const char* shown;  // empty: not listed
    std::int32_t kind;
    std::int32_t number;
    int build;
  };
  // Columns: folder name, shown version text, release kind, number and build. "1.4.0" and
  // "1.4.0-24" show alike and differ only in build. "1.3" and "version one" give no candidate.
  const Case cases[] = {
      {u"5.2.1-18 RC2", "5.2.1 RC2", 3, 2, 18},
      {u"Orvanta 1.3.2 Alpha", "1.3.2-0 \u03B1", 1, 0, 0},
      {u"1.3.2 Gamma", "1.3.2-0 \u03B3", 3, 0, 0},
      {u"1.4.0", "1.4.0", 3, 100, 0},
      {u"1.4.0-24", "1.4.0", 3, 100, 24},
      {u"1.3", "", 0, 0, 0},
      {u"version one", "", 0, 0, 0},
      // A release candidate with an odd build is no product version: not listed.
      {u"5.2.1-17 RC2", "", 0, 0, 0},
  };
  for (const Case& each : cases) {
    // Each case starts from an empty shared data folder, so the scan sees this case's single
    // folder only.
    std::filesystem::remove_all(hostPath(sharedDataFolder()));
    addNewStyle(NewStyle(each.folder));
    FoundInstallations found = findInstallations(installDir_);
    SCOPED_TRACE(narrow(each.folder));
    // An empty shown text marks a folder that must not become a candidate.
    if (*each.shown == 0) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(narrow(found[0].getVersion().toString(2).substr(1)), each.shown);
    EXPECT_EQ(found[0].getVersion().getReleaseKind(), each.kind);
    EXPECT_EQ(found[0].getVersion().getNumber(), each.number);
    EXPECT_EQ(found[0].getVersion().getVrmbc().getBuild(), each.build);
  }
}

TEST_F(ScanTest, TheFolderOfTheVersionBeingInstalledIsNeverNewer) {
  // The folder is named as the settings directory names it: without the build.
  EXPECT_EQ(narrow(defaultSettingsDirectory().getText()), narrow(sharedDataFolder().getText()) + "\\1.4\\1.4.0");
  std::unique_ptr<ProductVersion> own = ProductVersion::parse(u"1.4.0", 2, 2008, 2008);
  ASSERT_NE(own, nullptr);
  // In version order a version without a build ranks above every build of it ...
  EXPECT_TRUE(versionBeingInstalled() < *own);
  // ... yet it is the version being installed, not a newer one.
  EXPECT_TRUE(isVersionBeingInstalled(*own));
  EXPECT_FALSE(isNewerThanInstalled(*own));
  // A 1.4.1 is newer. Build 26 of 1.4.0 counts as newer while build 22 does not, so the build
  // being installed lies between 22 and 25. A 1.4.0 RC1 is not the version being installed.
  EXPECT_TRUE(isNewerThanInstalled(*ProductVersion::parse(u"1.4.1", 2, 2008, 2008)));
  EXPECT_TRUE(isNewerThanInstalled(*ProductVersion::parse(u"1.4.0-26", 2, 2008, 2008)));
  EXPECT_FALSE(isNewerThanInstalled(*ProductVersion::parse(u"1.4.0-22", 2, 2008, 2008)));
  EXPECT_FALSE(isVersionBeingInstalled(*ProductVersion::parse(u"1.4.0 RC1", 2, 2008, 2008)));

  addNewStyle(NewStyle(u"1.4.1"));
  addNewStyle(NewStyle(u"1.4.0"));
  addNewStyle(NewStyle(u"1.3.2"));
  FoundInstallations found = findInstallations(installDir_);
  // sortUsableFirst puts the version being installed first, then the older 1.3.2, and the newer
  // 1.4.1 last, even though 1.4.1 tops the version order.
  sortUsableFirst(found);
  EXPECT_EQ(folders(found), (std::vector<std::string>{"1.4.0", "1.3.2", "1.4.1"}));
  sortByVersion(found);
  EXPECT_EQ(folders(found), (std::vector<std::string>{"1.4.1", "1.4.0", "1.3.2"}));
}

TEST_F(ScanTest, TiesAreBrokenByThePathWhateverTheListingOrder) {
  // Three candidates with the same version and file time in different folders, plus an older
  // version with the same time.
  addNewStyle(NewStyle(u"b\\1.3.2").at(1500000000));
  addNewStyle(NewStyle(u"a\\1.3.2").at(1500000000));
  addNewStyle(NewStyle(u"c\\1.3.2").at(1500000000));
  addNewStyle(NewStyle(u"1.3.1").at(1500000000));
  FoundInstallations found = findInstallations(installDir_);
  // Each sort gets the list reversed, twice over, so the result cannot depend on the order the
  // candidates came in. Equal keys are ordered by path: a, then b, then c.
  for (int round = 0; round < 2; ++round) {
    std::reverse(found.begin(), found.end());
    sortByDate(found);
    EXPECT_EQ(folders(found), (std::vector<std::string>{"a\\1.3.2", "b\\1.3.2", "c\\1.3.2", "1.3.1"}));
    std::reverse(found.begin(), found.end());
    sortByVersion(found);
    EXPECT_EQ(folders(found), (std::vector<std::string>{"a\\1.3.2", "b\\1.3.2", "c\\1.3.2", "1.3.1"}));
    std::reverse(found.begin(), found.end());
    sortUsableFirst(found);
    EXPECT_EQ(folders(found).front(), "a\\1.3.2");
  }
}

// A CMM settings file that several candidates name, however they write it, is read once; each
// candidate still gets what its own file holds.
TEST_F(ScanTest, CandidatesNamingOneFileShareWhatItHolds) {
  // Two CMM files in a shared "files" folder. Several archives point at `shared`, and one points
  // at `other`.
  const WindowsPath shared = sharedDataFolder() / u"files\\Machine.cmm";
  const WindowsPath other = sharedDataFolder() / u"files\\Other.cmm";
  writeSettingsFile(shared, SettingsFile().serialNumber(u"SH000000001-S001"));
  setFileTime(shared, 1500000000);
  writeSettingsFile(other, SettingsFile().serialNumber(u"UP000000002-U002").newerVersion());
  writeSettingsArchive(sharedDataFolder() / u"1.3.1\\Orva.uopt", userSettings(shared));
  writeSettingsArchive(sharedDataFolder() / u"1.3.2\\Orva.uopt",
                       userSettings(sharedDataFolder() / u"files\\.\\Machine.cmm"));
  writeSettingsArchive(sharedDataFolder() / u"1.3.3\\Orva.uopt", userSettings(shared));
  writeSettingsArchive(sharedDataFolder() / u"1.3.4\\Orva.uopt", userSettings(other));
  FoundInstallations found = findInstallations(installDir_);
  sortByVersion(found);
  EXPECT_EQ(summary(found), (std::vector<std::string>{"1.3.4|new|5|UP000000002-U002|dated",
                                                      "1.3.3|new|1|SH000000001-S001|dated",
                                                      "1.3.2|new|1|SH000000001-S001|dated",
                                                      "1.3.1|new|1|SH000000001-S001|dated"}));
  // Index 0 is the 1.3.4 candidate with its own file. The three others all report the time set on
  // the shared file.
  for (std::size_t i = 1; i < found.size(); ++i) EXPECT_EQ(found[i].getFileDate().getTime(), 1500000000);
}

TEST_F(ScanTest, ThePageIsWorthShowingUnlessTheChoiceIsPlain) {
  struct Case {
    const char* name;
    std::function<void(const WindowsPath&)> arrange;
    bool worthShowing;
  };
  // Each case arranges files on freshly cleared folders. worthShowing states whether
  // isWorthShowing must reject the plain choice, for example when the newest file belongs to an
  // older version, a newer version exists, or a file is gone or corrupt.
  const Case cases[] = {
      {"nothing found", [](const WindowsPath&) {}, false},
      {"the version being installed alone", [](const WindowsPath&) { addNewStyle(NewStyle(u"1.4.0")); }, false},
      {"an older version alone, its file in its folder", [](const WindowsPath&) { addNewStyle(NewStyle(u"1.3.2")); },
       false},
      {"an older version alone, its file elsewhere",
       [](const WindowsPath&) {
         writeSettingsFile(sharedDataFolder() / u"files\\Other.cmm");
         writeSettingsArchive(sharedDataFolder() / u"1.3.2\\Orva.uopt",
                              userSettings(sharedDataFolder() / u"files\\Other.cmm"));
       },
       true},
      {"the version being installed alone, its file gone",
       [](const WindowsPath&) { os::FileSystem::deleteFile(addNewStyle(NewStyle(u"1.4.0")) / u"Machine.cmm"); }, true},
      {"the latest file is the newest version's",
       [](const WindowsPath&) {
         addNewStyle(NewStyle(u"1.3.2").at(1500000000));
         addNewStyle(NewStyle(u"1.4.0").at(1600000000));
       },
       false},
      {"the latest file is an older version's",
       [](const WindowsPath&) {
         addNewStyle(NewStyle(u"1.3.2").at(1600000000));
         addNewStyle(NewStyle(u"1.4.0").at(1500000000));
       },
       true},
      {"a newer version beside",
       [](const WindowsPath&) {
         addNewStyle(NewStyle(u"1.3.2").at(1500000000));
         addNewStyle(NewStyle(u"1.5.0").at(1600000000));
       },
       true},
      {"the latest file corrupt",
       [](const WindowsPath&) {
         addNewStyle(NewStyle(u"1.3.2").at(1500000000));
         addNewStyle(NewStyle(u"1.4.0").at(1600000000).withFile(SettingsFile().withoutData()));
       },
       true},
      {"an old-style installation alone", [](const WindowsPath& dir) { addOldStyle(dir); }, false},
      {"an old-style installation and a new one",
       [](const WindowsPath& dir) {
         addOldStyle(dir, 1600000000);
         addNewStyle(NewStyle(u"1.3.2").at(1500000000));
       },
       true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Both folders are emptied and the install directory is made again, so the cases do not pile
    // up.
    std::filesystem::remove_all(hostPath(sharedDataFolder()));
    std::filesystem::remove_all(hostPath(installDir_));
    os::FileSystem::createPath(installDir_);
    each.arrange(installDir_);
    EXPECT_EQ(isWorthShowing(findInstallations(installDir_)), each.worthShowing);
  }
}

// --- Planted files -----------------------------------------------------------------------------------

// Deflates well: a stored size far beyond the limit in a small file.
std::string zeros(std::size_t count) { return std::string(count, '\0'); }

// Ten levels of entities, each holding ten references to the level below. &l9; therefore stands
// for 10^9 copies of "lol" from a text of under 1 KB.
std::string billionLaughs() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY l0 \"lol\">\n";
  for (int i = 1; i < 10; ++i) {
    text += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) text += "&l" + std::to_string(i - 1) + ";";
    text += "\">\n";
  }
  return text + "]>\n<array><w id=\"x\">&l9;</w></array>\n";
}

// An opening <array> tag repeated 100000 times with no closing tags, so the nesting depth is
// 100000.
std::string deepNesting() {
  std::string text = "<?xml version=\"1.0\"?>\n";
  for (int i = 0; i < 100000; ++i) text += "<array>";
  return text;
}

// An entity defined by a SYSTEM file URI. Resolving it would pull a local file's text into the
// settings.
std::string externalEntity() {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<array>&e;</array>\n";
}

class PlantedFileTest : public UpgradeTest {
 protected:
  // Scans with the one planted installation and answers its status, within a second.
  std::int32_t statusOfOnlyCandidate() {
    // The whole scan is timed: no planted file may keep it past timeBound of one second.
    const auto start = std::chrono::steady_clock::now();
    FoundInstallations found = findInstallations(installDir_);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, zor::test::timeBound(std::chrono::seconds(1)));
    EXPECT_EQ(found.size(), 1u);
    // Answers -1 when nothing was found; the size expectation above has then already failed.
    return found.empty() ? -1 : found.front().getStatus();
  }

  WindowsPath archive() const { return sharedDataFolder() / u"1.3.2\\Orva.uopt"; }
};

TEST_F(PlantedFileTest, AnArchiveThatCannotBeReadHasNoKnownSettingsFile) {
  struct Case {
    const char* name;
    std::function<void(const WindowsPath&)> plant;
  };
  // Each case puts something other than a readable settings archive at archive(). Every one must
  // end as locationUnknown within the time bound.
  const Case cases[] = {
      {"no archive at all", [](const WindowsPath& path) { writeFile(path, "not a zip file"); }},
      {"an empty file", [](const WindowsPath& path) { writeFile(path, ""); }},
      {"a link to an archive elsewhere",
       [](const WindowsPath& path) {
         const WindowsPath elsewhere(u"C:\\elsewhere\\Orva.uopt");
         writeSettingsFile(sharedDataFolder() / u"files\\Machine.cmm");
         writeSettingsArchive(elsewhere, userSettings(sharedDataFolder() / u"files\\Machine.cmm"));
         os::FileSystem::createPath(parentFolder(path));
         // A symbolic link to a valid archive outside the shared data folder. It must not yield
         // that archive's settings file.
         std::filesystem::create_symlink(hostPath(elsewhere), hostPath(path));
       }},
      {"a pipe that nobody writes to",
       [](const WindowsPath& path) {
         os::FileSystem::createPath(parentFolder(path));
         // A FIFO with no writer: a plain open for reading would wait for a writer, yet the scan
         // must finish within its bound.
         ASSERT_EQ(::mkfifo(hostPath(path).c_str(), 0666), 0);
       }},
      {"no manifest",
       [](const WindowsPath& path) {
         os::FileSystem::createPath(parentFolder(path));
         SmartPointer<util::Archive> plain(new util::ZipArchive(path, util::archiveflag::create, false));
         plain->writeObject(WindowsPath(u"UserSettings.xml"), userSettings(sharedDataFolder() / u"x.cmm"));
         plain->close();
       }},
      {"a cut-off archive",
       [](const WindowsPath& path) {
         writeSettingsFile(sharedDataFolder() / u"1.3.2\\Machine.cmm");
         writeSettingsArchive(path, userSettings(sharedDataFolder() / u"1.3.2\\Machine.cmm"));
         // Halving the file size cuts off the end of the ZIP, including its central directory.
         std::filesystem::resize_file(hostPath(path), std::filesystem::file_size(hostPath(path)) / 2);
       }},
      {"entities that expand a billion times",
       [](const WindowsPath& path) { writeRawSettingsArchive(path, billionLaughs()); }},
      {"elements nested 100000 deep", [](const WindowsPath& path) { writeRawSettingsArchive(path, deepNesting()); }},
      {"an external entity", [](const WindowsPath& path) { writeRawSettingsArchive(path, externalEntity()); }},
      {"settings that unpack to 64 MiB",
       [](const WindowsPath& path) { writeRawSettingsArchive(path, "<array>" + zeros(64u << 20) + "</array>"); }},
      {"no settings file element",
       [](const WindowsPath& path) {
         SmartPointer<Array> settings(new Array());
         // An array whose single text element is not the settings file element, so the archive
         // names no settings file.
         settings->addWString(u"0001:0007", u"alone", base::undefinedIid);
         writeSettingsArchive(path, settings);
       }},
      {"a settings file element that is text",
       [](const WindowsPath& path) {
         SmartPointer<Array> settings(new Array());
         settings->addWString(u"0008:0002", u"C:\\ProgramData\\Orvanta\\1.3.2\\Machine.cmm", base::undefinedIid);
         writeSettingsArchive(path, settings);
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::filesystem::remove_all(hostPath(sharedDataFolder()));
    each.plant(archive());
    EXPECT_EQ(statusOfOnlyCandidate(), installationstatus::locationUnknown);
  }
}

TEST_F(PlantedFileTest, AnEntryBeyondTheLimitIsRefusedBeforeItIsUnpacked) {
  // The entry holds maximumSettingsEntrySize zeros plus the two tags, so its size is just over the
  // limit.
  writeRawSettingsArchive(archive(), "<array>" + zeros(maximumSettingsEntrySize) + "</array>");
  // raised runs the call and returns the Exception it threw, if any.
  auto failure = zor::test::raised([&] { readUserSettings(archive()); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_SettingsEntryTooBig);
  // The message arguments name the entry and the archive path; the path is prefixed with
  // untranslatedMark.
  EXPECT_EQ(zor::test::argumentsOf(*failure),
            (std::vector<WString>{u"UserSettings.xml", untranslatedMark() + archive().getText()}));
}

TEST_F(PlantedFileTest, ASettingsFileOutsideTheSharedFolderIsNeverTakenOver) {
  // A file every user could not read: only the program, elevated, reads it.
  const WindowsPath secret(u"C:\\secret\\Machine.cmm");
  writeSettingsFile(secret, SettingsFile().serialNumber(u"SECRET"));
  struct Case {
    const char* name;
    std::function<WindowsPath()> plant;  // answers the path the archive names
  };
  // Each case names the file outside the shared folder by a different route. Every one must end as
  // locationUnknown, with no serial and no date taken from the file.
  const Case cases[] = {
      {"a path elsewhere", [&] { return secret; }},
      {"a path that climbs out", [] { return sharedDataFolder() / u"1.3.2\\..\\..\\..\\secret\\Machine.cmm"; }},
      {"a relative path", [] { return WindowsPath(u"..\\..\\secret\\Machine.cmm"); }},
      {"a path on another drive", [] { return WindowsPath(u"Z:\\etc\\passwd"); }},
      {"a link to the file",
       [&] {
         os::FileSystem::createPath(sharedDataFolder() / u"1.3.2");
         std::filesystem::create_symlink(hostPath(secret), hostPath(sharedDataFolder() / u"1.3.2\\Machine.cmm"));
         return sharedDataFolder() / u"1.3.2\\Machine.cmm";
       }},
      {"a linked folder on the way",
       [&] {
         os::FileSystem::createPath(sharedDataFolder());
         // A directory link inside the shared folder points at the secret file's folder. The path
         // looks inside the shared folder but resolves outside it.
         std::filesystem::create_directory_symlink(hostPath(parentFolder(secret)),
                                                   hostPath(sharedDataFolder() / u"away"));
         return sharedDataFolder() / u"away\\Machine.cmm";
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::filesystem::remove_all(hostPath(sharedDataFolder()));
    writeSettingsArchive(archive(), userSettings(each.plant()));
    FoundInstallations found = findInstallations(installDir_);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].getStatus(), installationstatus::locationUnknown);
    // Nothing of the file was read.
    EXPECT_TRUE(found[0].getSerialNumber().empty());
    EXPECT_FALSE(found[0].getFileDate().isValid());
  }
  // The same file inside the shared folder is taken.
  std::filesystem::remove_all(hostPath(sharedDataFolder()));
  writeSettingsFile(sharedDataFolder() / u"files\\Machine.cmm");
  // The "." segment names a file that really is inside the shared folder, so it is read and the
  // candidate is usable.
  writeSettingsArchive(archive(), userSettings(sharedDataFolder() / u"files\\.\\Machine.cmm"));
  EXPECT_EQ(statusOfOnlyCandidate(), installationstatus::usable);
}

TEST_F(PlantedFileTest, ASettingsFileThatCannotBeReadIsCorrupt) {
  const WindowsPath settingsFile = sharedDataFolder() / u"1.3.2\\Machine.cmm";
  // Writes a settings-file ZIP with the settings password and a manifest, plus a cmm.xml entry
  // holding the given raw text.
  auto rawSettingsFile = [&](const std::string& cmm) {
    SmartPointer<util::Archive> zip(
        new util::ZipArchive(settingsFile, util::archiveflag::create, secrets::settingsFilePassword.getBytes(), false));
    zip->createManifest();
    base::StreamPointer entry = zip->openStream(WindowsPath(u"cmm.xml"), 4);
    entry->write(reinterpret_cast<const std::uint8_t*>(cmm.data()), static_cast<std::uint32_t>(cmm.size()));
    entry->close();
    zip->close();
  };
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"no archive", [&] { writeFile(settingsFile, "garbage"); }},
      {"a folder of that name", [&] { os::FileSystem::createPath(settingsFile); }},
      {"a pipe that nobody writes to", [&] { ASSERT_EQ(::mkfifo(hostPath(settingsFile).c_str(), 0666), 0); }},
      {"entities that expand a billion times", [&] { rawSettingsFile(billionLaughs()); }},
      {"elements nested 100000 deep", [&] { rawSettingsFile(deepNesting()); }},
      {"data that unpacks to 64 MiB", [&] { rawSettingsFile("<array>" + zeros(64u << 20) + "</array>"); }},
      {"another password",
       [&] {
         SmartPointer<util::Archive> zip(
             new util::ZipArchive(settingsFile, util::archiveflag::create, secrets::scriptPassword.getBytes(), false));
         zip->createManifest();
         zip->writeObject(WindowsPath(u"cmm.xml"), SmartPointer<Array>(new Array()));
         zip->close();
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::filesystem::remove_all(hostPath(sharedDataFolder()));
    os::FileSystem::createPath(parentFolder(settingsFile));
    each.plant();
    // The archive is written after the plant and names the file, so only the file's state differs
    // from case to case.
    writeSettingsArchive(archive(), userSettings(settingsFile));
    std::int32_t status = statusOfOnlyCandidate();
    // A folder is no file: the archive names nothing that exists.
    EXPECT_EQ(status, std::string(each.name) == "a folder of that name" ? installationstatus::notFound
                                                                        : installationstatus::corrupt);
  }
  // An old-style file that cannot be read is as corrupt.
  std::filesystem::remove_all(hostPath(sharedDataFolder()));
  // With no new-style folder left, the only candidate is the old-style Settings.cmm in the install
  // directory.
  writeFile(installDir_ / u"Settings.cmm", "garbage");
  EXPECT_EQ(statusOfOnlyCandidate(), installationstatus::corrupt);
}

// Whatever fails in reading a candidate's files, lack of memory included, becomes its status: the
// scan never raises it.
TEST_F(PlantedFileTest, AnyFailureOfTheReadingBecomesTheStatus) {
  // failWith(nullptr) before planting keeps the writing of the documents from triggering a
  // failure. The function set afterwards runs during the scan and counts each time it is reached.
  FailingClass failing;
  int reached = 0;
  struct Failure {
    const char* name;
    std::function<void()> fail;
  };
  const Failure failures[] = {
      {"out of memory", [] { throw std::bad_alloc(); }},
      {"a failure of the standard library", [] { throw std::length_error("vector::reserve"); }},
      {"a broken invariant", [] { raiseFatal(MSG_UnexpectedFailure, FNC_runGuarded, CLS_Installer, "test", 1); }},
  };
  const WindowsPath settingsFile = sharedDataFolder() / u"1.3.2\\Machine.cmm";
  struct Place {
    const char* name;
    std::function<void()> plant;
    std::int32_t status;
  };
  // A failure while reading the settings archive leaves the settings file's location unknown. A
  // failure in the CMM file's manifest marks that file corrupt.
  const Place places[] = {
      {"the user settings", [&] { writeRawSettingsArchive(archive(), FailingClass::document("0001:0007")); },
       installationstatus::locationUnknown},
      {"the manifest of the settings archive", [&] { writeRawManifest(archive(), FailingClass::document("modules")); },
       installationstatus::locationUnknown},
      {"the manifest of the CMM settings file",
       [&] {
         writeRawManifest(settingsFile, FailingClass::document("modules"), secrets::settingsFilePassword.getBytes());
         writeSettingsArchive(archive(), userSettings(settingsFile));
       },
       installationstatus::corrupt},
  };
  for (const Failure& failure : failures) {
    for (const Place& place : places) {
      SCOPED_TRACE(std::string(failure.name) + " in " + place.name);
      std::filesystem::remove_all(hostPath(sharedDataFolder()));
      failing.failWith(nullptr);
      place.plant();
      reached = 0;
      failing.failWith([&] {
        ++reached;
        failure.fail();
      });
      EXPECT_EQ(statusOfOnlyCandidate(), place.status);
      // reached > 0 shows the failure really fired during the scan, so a pass cannot come from the
      // failing element being skipped.
      EXPECT_GT(reached, 0);
    }
  }
}

// Settings whose only element is a text made of `uses` references to one internal entity of
// `length` characters.
std::string entitySettings(std::size_t length, int uses) {
  // A well-formed settings document whose only text is entity references. With length 1000000 and
  // uses 1000 the text itself is about 1 MB, but it expands to 10^9 characters.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE data [\n<!ENTITY e \"" +
                     std::string(length, 'x') +
                     "\">\n]>\n<data ver=\"0.81.0.0\" scd=\"1.4.1.53\" root=\"1\">\n <arr addr=\"1\" size=\"1\">\n"
                     "  <elem idx=\"0\"><id>0001:0007</id><wstring>";
  for (int i = 0; i < uses; ++i) text += "&e;";
  return text + "</wstring></elem>\n </arr>\n</data>\n";
}

// The scan asks its progress before each candidate and before each read of a candidate's files: a
// planted file that takes seconds to read does not hold a scan that is to stop.
TEST_F(PlantedFileTest, AScanStopsWhereItsProgressSaysSo) {
  addOldStyle(installDir_);
  addNewStyle(NewStyle(u"1.3.1"));
  addNewStyle(NewStyle(u"1.3.2"));
  // A huge archive in the 1.3.5 folder. The scan asks its progress many times while reading it.
  plantHugeArchive(sharedDataFolder() / u"1.3.5\\Orva.uopt");
  struct Case {
    const char* name;
    int callsAnsweredYes;
  };
  // Only the huge archive takes a hundred reads.
  const Case cases[] = {{"at the first call", 0}, {"while the huge archive is read", 100}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    int calls = 0;
    const auto start = std::chrono::steady_clock::now();
    // The progress answers true for the first callsAnsweredYes calls, then false. calls ending at
    // callsAnsweredYes + 1 shows the scan asks no further question after the first false.
    FoundInstallations found = findInstallations(installDir_, [&] { return ++calls <= each.callsAnsweredYes; });
    EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::milliseconds(500)));
    EXPECT_EQ(calls, each.callsAnsweredYes + 1);
    // The candidates found before stay; the one being read is left out.
    EXPECT_EQ(found.empty(), each.callsAnsweredYes == 0);
    if (!found.empty()) {
      EXPECT_TRUE(found.front().isOldStyle());
    }
    for (const FoundInstallation& candidate : found) {
      EXPECT_NE(candidate.getVersion().getVrmbc(), Vrmbc(1, 3, 5, 0));
      EXPECT_EQ(candidate.getStatus(), installationstatus::usable);
    }
  }
}

// Folders and files planted below the shared data folder hold the walk for *.uopt files as long as
// they take to list: the walk asks the scan's progress for every folder and entry it visits (and
// within the listing of a folder of many entries), and stops where the progress says so.
TEST_F(PlantedFileTest, AWalkOverManyPlantedEntriesAsksTheProgressForEach) {
  constexpr int plantedFolders = 300;
  constexpr int plantedFiles = 2000;
  const std::string planted = hostPath(sharedDataFolder() / u"planted");
  // 300 empty folders and 2000 empty files, none of them *.uopt, beside one real installation.
  for (int i = 0; i < plantedFolders; ++i) std::filesystem::create_directories(planted + "/folder" + std::to_string(i));
  std::filesystem::create_directories(planted + "/files");
  for (int i = 0; i < plantedFiles; ++i) std::ofstream(planted + "/files/f" + std::to_string(i));
  addNewStyle(NewStyle(u"1.3.2"));

  int calls = 0;
  // A full run that always answers yes counts every question asked. There must be more questions
  // than planted folders and files, so each entry is asked about at least once.
  EXPECT_EQ(findInstallations(installDir_, [&] {
              ++calls;
              return true;
            }).size(),
            1u);
  const int allCalls = calls;
  EXPECT_GT(allCalls, plantedFolders + plantedFiles);

  // Stops at the start, at points along the walk, and at the last question.
  for (int answeredYes : {0, plantedFolders / 2, plantedFolders + plantedFiles / 2, allCalls - 1}) {
    SCOPED_TRACE(answeredYes);
    calls = 0;
    findInstallations(installDir_, [&] { return ++calls <= answeredYes; });
    EXPECT_EQ(calls, answeredYes + 1);
  }
}

// A user's planted file: one internal entity of 1,000,000 characters used 1,000 times, a 3 KB
// archive whose settings would expand to a thousand million characters.
TEST_F(PlantedFileTest, SettingsThatExpandQuadraticallyEndInTheirStatus) {
  writeRawSettingsArchive(archive(), entitySettings(1000000, 1000));
  // The repeated characters compress, so the planted archive stays under 8000 bytes despite the 1
  // MB entity.
  EXPECT_LT(std::filesystem::file_size(hostPath(archive())), 8000u);
  // The scan must finish within statusOfOnlyCandidate's time bound and report locationUnknown, so
  // the expansion did not hold it up.
  EXPECT_EQ(statusOfOnlyCandidate(), installationstatus::locationUnknown);
}

}  // namespace
}  // namespace zor::app::installer
