#include "zor/app/install/windowsdirectoriestemplate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/drives.h"
#include "support/tempdrive.h"
#include "zor/exception.h"
#include "zor/translate.h"
#include "zor/stringconverter.h"

namespace zor::app::install {
namespace {

using os::WindowsPath;
using test::TempDrive;

std::string narrow(const WString& text) { return StringConverter::toString(text); }

// Sets USER for one scope.
class ScopedUser {
 public:
  explicit ScopedUser(const char* name) {
    const char* old = std::getenv("USER");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("USER", name, 1);
  }
  ~ScopedUser() {
    if (had_) {
      ::setenv("USER", old_.c_str(), 1);
    } else {
      ::unsetenv("USER");
    }
  }

 private:
  bool had_ = false;
  std::string old_;
};

class WindowsDirectoriesTemplateTest : public ::testing::Test {
 protected:
  ScopedUser user_{"ann"};
  TempDrive drive_;
  const WindowsPath base_{u"C:\\Program Files\\Torvel\\Orvanta"};
};

TEST_F(WindowsDirectoriesTemplateTest, EveryPlaceholderNamesItsShellFolder) {
  WindowsDirectoriesTemplate folders(base_);
  for (const WindowsFolderPlaceholder& row : windowsFolderPlaceholders) {
    std::string expected;
    ASSERT_TRUE(host::getSpecialFolderPath(row.csidl, expected, false)) << narrow(row.placeholder);
    EXPECT_EQ(narrow(folders.resolve(WindowsPath(row.placeholder), false).getText()), expected)
        << narrow(row.placeholder);
  }
  EXPECT_EQ(std::size(windowsFolderPlaceholders), 16u);
}

TEST_F(WindowsDirectoriesTemplateTest, Resolve) {
  struct Case {
    const char16_t* text;
    bool emptyMeansBase;
    const char* expected;
  } cases[] = {
      {u"", false, ""},
      {u"", true, "C:\\Program Files\\Torvel\\Orvanta"},
      {u"bin\\Orvanta.exe", false, "C:\\Program Files\\Torvel\\Orvanta\\bin\\Orvanta.exe"},
      {u"$${COMMON_DESKTOP}", false, "C:\\users\\Public\\Desktop"},
      {u"$${DESKTOP}", false, "C:\\users\\ann\\Desktop"},
      {u"$${PROGRAM_FILES}\\Torvel\\Orvanta", true, "C:\\Program Files\\Torvel\\Orvanta"},
      {u"$${COMMON_PROGRAMS}\\Orvanta", false,
       "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Orvanta"},
      {u"$${COMMON_DOCUMENTS}\\Orvanta\\Samples", false, "C:\\users\\Public\\Documents\\Orvanta\\Samples"},
      // Absolute texts stand as they are.
      {u"D:\\Data\\x.txt", false, "D:\\Data\\x.txt"},
      {u"\\Data\\x.txt", false, "\\Data\\x.txt"},
      // A name that is not a placeholder of the table stays and is joined like any relative text.
      {u"$${NOWHERE}\\x.txt", false, "C:\\Program Files\\Torvel\\Orvanta\\$${NOWHERE}\\x.txt"},
      // The result is normalised; the script's own ".." is followed.
      {u"bin\\.\\..\\..\\Shared\\x.dll", false, "C:\\Program Files\\Torvel\\Shared\\x.dll"},
      {u"$${WINDOWS}\\..\\x.ini", false, "C:\\x.ini"},
  };
  WindowsDirectoriesTemplate folders(base_);
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(folders.resolve(WindowsPath(c.text), c.emptyMeansBase).getText()), c.expected)
        << narrow(c.text) << " " << c.emptyMeansBase;
  }
}

TEST_F(WindowsDirectoriesTemplateTest, WithoutBaseDirectoryARelativeTextStaysRelative) {
  WindowsDirectoriesTemplate folders{WindowsPath()};
  EXPECT_EQ(narrow(folders.resolve(WindowsPath(u"bin\\x.exe"), false).getText()), "bin\\x.exe");
  EXPECT_EQ(narrow(folders.resolve(WindowsPath(u""), true).getText()), "");
  EXPECT_EQ(narrow(folders.resolve(WindowsPath(u"$${SENDTO}"), false).getText()),
            "C:\\users\\ann\\AppData\\Roaming\\Microsoft\\Windows\\SendTo");
}

TEST_F(WindowsDirectoriesTemplateTest, AFolderTheShellDoesNotGiveLeavesItsPlaceholder) {
  WindowsDirectoriesTemplate before(base_);
  std::filesystem::remove_all(drive_.driveC() + "/users/Public/Desktop");
  WindowsDirectoriesTemplate after(base_);
  // The template keeps the folders it found when it was made.
  EXPECT_EQ(narrow(before.resolve(WindowsPath(u"$${COMMON_DESKTOP}"), false).getText()), "C:\\users\\Public\\Desktop");
  EXPECT_EQ(narrow(after.resolve(WindowsPath(u"$${COMMON_DESKTOP}"), false).getText()),
            "C:\\Program Files\\Torvel\\Orvanta\\$${COMMON_DESKTOP}");
  // The personal desktop is another placeholder and still there.
  EXPECT_EQ(narrow(after.resolve(WindowsPath(u"$${DESKTOP}"), false).getText()), "C:\\users\\ann\\Desktop");
}

// Whatever writes through a path asks first whether its placeholders have folders: one without is
// named, texts outside the table are ordinary names.
TEST_F(WindowsDirectoriesTemplateTest, APlaceholderWithoutAFolderIsFoundAndRefused) {
  // The drive's standard folders are made at its first use; then two of them go.
  WindowsDirectoriesTemplate complete(base_);
  std::filesystem::remove_all(drive_.driveC() + "/users/Public/Desktop");
  TempDrive::writeFile(drive_.driveC() + "/users/Public/Desktop", "a file in the folder's place");
  std::filesystem::remove_all(drive_.driveC() + "/users/ann/Documents");
  WindowsDirectoriesTemplate folders(base_);
  struct Case {
    const char16_t* text;
    const char16_t* missing;
  } cases[] = {
      {u"", u""},
      {u"bin\\x.exe", u""},
      {u"$${DESKTOP}\\x.lnk", u""},
      {u"$${NOWHERE}\\x.txt", u""},
      {u"$${COMMON_DESKTOP}", u"$${COMMON_DESKTOP}"},
      {u"$${COMMON_DESKTOP}\\Orvanta\\x.txt", u"$${COMMON_DESKTOP}"},
      {u"sub\\$${DOCUMENTS}\\x.txt", u"$${DOCUMENTS}"},
      {u"/open \"$${DOCUMENTS}\"", u"$${DOCUMENTS}"},
      // The first in the text, whatever the order of the table.
      {u"$${DOCUMENTS}\\$${COMMON_DESKTOP}", u"$${DOCUMENTS}"},
      {u"$${DESKTOP}\\$${COMMON_DESKTOP}", u"$${COMMON_DESKTOP}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    EXPECT_EQ(narrow(folders.findMissingFolder(c.text)), narrow(c.missing));
    if (c.missing[0] == 0) {
      EXPECT_NO_THROW(folders.requireFolders(c.text));
      continue;
    }
    try {
      folders.requireFolders(c.text);
      ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
      EXPECT_EQ(translate(e.getNumberText()), u"0052.0012");
      EXPECT_EQ(narrow(translate(e.getReasonText())),
                "No folder for " + narrow(c.missing) + " was found on this computer.");
    }
  }
  // A folder supplied for the placeholder counts as given.
  folders.supplyMissingFolder(u"$${COMMON_DESKTOP}", WindowsPath(u"C:\\Desktop"));
  EXPECT_EQ(narrow(folders.findMissingFolder(u"$${COMMON_DESKTOP}")), "");
}

TEST(WindowsDirectoriesTemplate, AFolderPathHoldingAPlaceholderIsNotExpandedAgain) {
  ScopedUser user("$${DESKTOP}");
  TempDrive drive;
  WindowsDirectoriesTemplate folders{WindowsPath(u"C:\\Target")};
  EXPECT_EQ(narrow(folders.resolve(WindowsPath(u"$${APPDATA}\\x.ini"), false).getText()),
            "C:\\users\\$${DESKTOP}\\AppData\\Roaming\\x.ini");
  // Nor taken for a folder that is missing.
  EXPECT_NO_THROW(folders.requireFolders(u"$${APPDATA}\\x.ini"));
}

}  // namespace
}  // namespace zor::app::install
