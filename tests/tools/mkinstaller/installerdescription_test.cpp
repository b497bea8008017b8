/*
 * Tests scriptFromDescription, which turns a description text with sections and `key = value`
 * lines into an InstallScript for a folder and a list of payload files. The fixture passes the
 * temporary folder as a Windows path, where an agreementFile is looked up, and three payload
 * paths. The tests compare the results with scripts built by the test helpers, or check the
 * reason, the arguments and the cause of the Exception raised by bad input.
 */
#include "installerdescription.h"

#include <gtest/gtest.h>

#include <string>

#include "host/drives.h"
#include "support/raised.h"
#include "support/tempdrive.h"
#include "zor/app/install/records.h"
#include "zor/app/install/scripttest.h"
#include "zor/base/records.h"
#include "zor/records.h"

namespace zor::app::install {
namespace {

using base::SmartPointer;
using os::WindowsPath;
using test::narrow;
using zor::test::argumentsOf;
using zor::test::raised;
using zor::test::TempDrive;

WString wide(const std::string& text) { return StringConverter::toWString(text); }

class InstallerDescriptionTest : public ::testing::Test {
 protected:
  SmartPointer<InstallScript> scriptOf(const std::string& text) {
    return scriptFromDescription(wide(text), folder_, files_);
  }

  TempDrive drive_;
  // drive_ is declared before folder_ and so is constructed first; folder_ reads its temporary
  // folder.
  WindowsPath folder_{wide(host::toWindowsPath(drive_.tempDir()))};
  std::vector<WindowsPath> files_{WindowsPath(u"bin\\Orvanta.exe"), WindowsPath(u"bin\\tools.dll"),
                                  WindowsPath(u"doc\\read me.txt")};
};

TEST_F(InstallerDescriptionTest, DescribesAWholeScript) {
  // The agreement file is UTF-8 with a byte-order mark; the expected text drops the mark, decodes
  // é and keeps the CRLF endings.
  TempDrive::writeFile(drive_.tempDir() + "/licence.txt", "\xEF\xBB\xBFLicence \xC3\xA9\r\nSecond line\r\n");
  // The description mixes a byte-order mark, a comment, CRLF and LF endings, a blank line, and
  // blanks around a value ("  Orvanta 1.4 " becomes "Orvanta 1.4").
  SmartPointer<InstallScript> script = scriptOf(
      "\xEF\xBB\xBF# An installer of Orvanta\r\n"
      "[script]\r\n"
      "moduleId = 2\r\n"
      "caption =  Orvanta 1.4 \r\n"
      "directory = $${PROGRAM_FILES}\\Torvel\\Orvanta 1.4\r\n"
      "agreementFile = licence.txt\r\n"
      "enableUpgradeOrvaScenarios = true\r\n"
      "\r\n"
      "[file]\n"
      "source = doc\\read me.txt\n"
      "destination = $${COMMON_DOCUMENTS}\\Orvanta\\read me.txt\n"
      "[file]\n"
      "source = BIN\\orvanta.exe\n"
      "destination = bin\\Orvanta.exe\n"
      "attributes = r\n"
      "[link]\n"
      "name = Orvanta 1.4\n"
      "file = bin\\Orvanta.exe\n"
      "workingDirectory = bin\n"
      "iconIndex = 1\n"
      "destinations = $${COMMON_PROGRAMS}\\Orvanta , $${DESKTOP}\n");  // blanks around the comma
  EXPECT_EQ(script->getModuleId(), 2);
  EXPECT_EQ(narrow(script->getCaption()), "Orvanta 1.4");
  EXPECT_EQ(narrow(script->getDirectory().getText()), "$${PROGRAM_FILES}\\Torvel\\Orvanta 1.4");
  // The agreement is the file's decoded text, not its name.
  EXPECT_EQ(script->getAgreement(), u"Licence \u00e9\r\nSecond line\r\n");
  EXPECT_TRUE(script->isUpgradeEnabled());

  // The files of the sections in their order, then every other file of the folder as it lies.
  ASSERT_EQ(script->countFiles(), 3u);
  test::expectSameFile(*script->getFile(0),
                       *test::makeFile(u"doc\\read me.txt", u"$${COMMON_DOCUMENTS}\\Orvanta\\read me.txt"));
  // The source keeps its case as written (BIN\orvanta.exe); it still counts as the payload
  // bin\Orvanta.exe, which is why that file is not added again after it.
  test::expectSameFile(*script->getFile(1), *test::makeFile(u"BIN\\orvanta.exe", u"bin\\Orvanta.exe", u"r"));
  // Only the payload not named by any file section is appended, with its destination equal to its
  // source.
  test::expectSameFile(*script->getFile(2), *test::makeFile(u"bin\\tools.dll", u"bin\\tools.dll"));

  ASSERT_EQ(script->countLinks(), 1u);
  // The blanks around the comma in destinations are removed.
  test::expectSameLink(*script->getLink(0), *test::makeLink({{u"name", u"Orvanta 1.4"},
                                                             {u"file", u"bin\\Orvanta.exe"},
                                                             {u"workingDirectory", u"bin"},
                                                             {u"iconIndex", u"1"},
                                                             {u"destinations", u"$${COMMON_PROGRAMS}\\Orvanta,$${DESKTOP}"}}));
}

TEST_F(InstallerDescriptionTest, WithoutSectionsEveryFileIsInstalledAsItLies) {
  SmartPointer<InstallScript> script = scriptOf("# nothing but files\n\n");
  // Without a script section the settings take their defaults: module 0, no agreement, upgrades
  // off, no links.
  EXPECT_EQ(script->getModuleId(), 0);
  EXPECT_FALSE(script->hasAgreement());
  EXPECT_FALSE(script->isUpgradeEnabled());
  EXPECT_EQ(script->countLinks(), 0u);
  ASSERT_EQ(script->countFiles(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Each payload keeps its order in files_ and is installed under its own path.
    test::expectSameFile(*script->getFile(i), *test::makeFile(files_[i].getText().c_str(), files_[i].getText().c_str()));
  }
  // The agreement key gives the text directly, as an alternative to agreementFile.
  EXPECT_EQ(scriptOf("[script]\nagreement = Take it or leave it.\n")->getAgreement(), u"Take it or leave it.");
}

TEST_F(InstallerDescriptionTest, RefusesWhatItDoesNotUnderstandNamingTheLine) {
  struct Case {
    const char* text;
    const MessageRecord* reason;
    std::vector<WString> arguments;
    const MessageRecord* cause;
  } cases[] = {
      {"[script]\nmoduleId: 2\n", &MSG_DescriptionLineNotUnderstood, {u"2", u"moduleId: 2"}, nullptr},
      {"# first\n[scripts]\n", &MSG_DescriptionLineNotUnderstood, {u"2", u"[scripts]"}, nullptr},
      {"caption = x\n[script]\n", &MSG_DescriptionKeyOutsideSection, {u"1"}, nullptr},
      {"[file]\nsource = a\ncaption = x\n", &MSG_DescriptionUnknownKey, {u"3", u"file", u"caption"}, nullptr},
      {"[link]\nname = a\nname = b\n", &MSG_DescriptionKeyTwice, {u"3", u"name"}, nullptr},
      {"[script]\n[file]\n[script]\n", &MSG_DescriptionScriptSectionTwice, {u"3"}, nullptr},
      {"[script]\n\nmoduleId = two\n", &MSG_DescriptionValueNotValid, {u"3", u"moduleId"}, &MSG_WrongFormat},
      {"[script]\nenableUpgradeOrvaScenarios = maybe\n", &MSG_DescriptionValueNotValid,
       {u"2", u"enableUpgradeOrvaScenarios"}, nullptr},
      {"[script]\nagreementFile = missing.txt\n", &MSG_DescriptionValueNotValid, {u"2", u"agreementFile"}, nullptr},
      {"[script]\nagreementFile = a.txt\nagreement = b\n", &MSG_DescriptionKeyTwice, {u"3", u"agreement"}, nullptr},
      {"[file]\nsource = a\n\n[file]\nsource = b\n", &MSG_DescriptionSectionNotValid, {u"1"},
       &base::MSG_ItemNotFound},
      {"[link]\nfile = a\n", &MSG_DescriptionSectionNotValid, {u"1"}, &base::MSG_ItemNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto failure = raised([&] { scriptOf(c.text); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), c.reason);
    EXPECT_EQ(argumentsOf(*failure), c.arguments);
    // The cause is checked only in the cases that expect one.
    if (c.cause != nullptr) {
      ASSERT_NE(failure->getCause(), nullptr);
      EXPECT_EQ(failure->getCause()->getReason(), c.cause);
    }
  }
}

}  // namespace
}  // namespace zor::app::install
