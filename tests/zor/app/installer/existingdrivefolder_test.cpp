// The set-up program on a drive C whose folder was there before the program first used the drive:
// the installation goes where it goes on a drive that the host layer made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/drives.h"
#include "zor/app/installer/wizardtest.h"

namespace zor::app::installer {
namespace {

using test::kFullDescription;
using zor::test::TempDrive;
using zor::ui::qt::test::clickWhenModal;

class ExistingDriveFolderTest : public test::WizardTest {
 protected:
  // Walks through the wizard with the directory it proposes and checks where everything went.
  void installWithTheProposedDirectory() {
    open(buildFrom(kFullDescription));
    accept();
    pressNext();
    ASSERT_EQ(current(), wizard().directoryPage());
    EXPECT_EQ(wizard().directoryPage()->getDirectory().getText(), u"C:\\Program Files\\Orvanta\\Demo");
    clickWhenModal("&Yes");
    pressNext();
    if (current() == wizard().linkPage()) pressNext();
    ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
    EXPECT_EQ(status(), "All files have been copied.");

    EXPECT_TRUE(TempDrive::readFile(onC("Program Files/Orvanta/Demo/bin/app.exe")) == payloadBytes());
    EXPECT_TRUE(std::filesystem::is_directory(onC("ProgramData/Orvanta")));
    const std::string user = "users/" + host::loginName();
    EXPECT_TRUE(TempDrive::exists(onC(user + "/Desktop/Demo.lnk")));
    EXPECT_TRUE(TempDrive::exists(
        onC(user + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Demo/Demo.lnk")));
    // No folder is named after a placeholder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive_.driveC())) {
      EXPECT_EQ(entry.path().string().find("$${"), std::string::npos) << entry.path();
    }
  }
};

TEST_F(ExistingDriveFolderTest, EmptyFolderInstallsIntoProgramFiles) {
  TempDrive::makeDirectory(drive_.driveC());
  ASSERT_TRUE(std::filesystem::is_empty(drive_.driveC()));
  installWithTheProposedDirectory();
}

TEST_F(ExistingDriveFolderTest, FolderMadeForAnotherLoginInstallsIntoProgramFiles) {
  const std::string other = "users/" + host::loginName() + "-other";
  for (const std::string& folder : {std::string("windows/system32"), std::string("Program Files"),
                                    std::string("ProgramData/Microsoft/Windows/Start Menu/Programs"),
                                    std::string("users/Public/Desktop"), other + "/Desktop", other + "/Documents",
                                    other + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"}) {
    TempDrive::makeDirectory(onC(folder));
  }
  installWithTheProposedDirectory();
  EXPECT_FALSE(TempDrive::exists(onC(other + "/Desktop/Demo.lnk")));
}

}  // namespace
}  // namespace zor::app::installer
