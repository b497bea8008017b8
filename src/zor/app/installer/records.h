// Static log records of the namespace zor::app::installer: the set-up program, its wizard and the
// upgrade of a previous installation's settings.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/app/install/records.h"
#include "zor/records.h"
#include "zor/types.h"

namespace zor::app::installer {

// The wizard works on the install library's script, targets, templates and secrets.
using namespace zor::app::install;

// Each message, class and function record below takes the address of this namespace record as its
// last argument, which ties it to this namespace.
inline constexpr NamespaceRecord NS_zor_app_installer{95, "NS_zor_app_installer"};

// Messages of the upgrade page.
inline constexpr MessageRecord MSG_SettingsFileMayBecomeUnusable{1, u"It might be possible that the CMM settings file '[%1|settings filename]'\nwill become unusable for previous versions of Orvanta.", &NS_zor_app_installer};
// The text has one field, %1, so it takes one argument; the word after the bar says what that
// argument holds.
inline constexpr MessageRecord MSG_SettingsFileExists{2, u"The settings filename '[%1|settings filename]' already exists.", &NS_zor_app_installer};
inline constexpr MessageRecord MSG_SettingsFileInDefaultDirectory{3, u"'[%1|settings filename]' is already in the default directory.", &NS_zor_app_installer};
// Messages of the set-up program and its wizard.
inline constexpr MessageRecord MSG_CannotStart{10, u"The set-up program cannot start: its installation data in '[%1|Filename]' cannot be read.", &NS_zor_app_installer};
// The text has no %n field, so this message is given without arguments.
inline constexpr MessageRecord MSG_OwnFileUnknown{11, u"The set-up program cannot find its own file.", &NS_zor_app_installer};
// The whole reason goes in as %1, so this one record can carry the text of any failure, whatever
// its source.
inline constexpr MessageRecord MSG_UnexpectedFailure{12, u"Unexpected failure: [%1|Reason]", &NS_zor_app_installer};
inline constexpr MessageRecord MSG_NoInstallDirectory{13, u"No installation directory has been chosen.", &NS_zor_app_installer};
inline constexpr MessageRecord MSG_NoCommonDataFolder{14, u"The folder of application data for all users cannot be found.", &NS_zor_app_installer};
inline constexpr MessageRecord MSG_PayloadFileMissing{15, u"The installer holds no payload file '[%1|Source]'.", &NS_zor_app_installer};
inline constexpr MessageRecord MSG_FileNotInstalled{16, u"The payload file '[%1|Source]' could not be installed as '[%2|Filename]'.", &NS_zor_app_installer};
// Its number, 34, is outside the 10 to 16 of the other set-up messages: numbers do not follow the
// grouping of this file, and each message number shown differs from every other.
inline constexpr MessageRecord MSG_CommonDataDirectoryThroughLink{34, u"The common data directory '[%1|Folder]' is reached through the symbolic link '[%2|Link]': no rights are granted through a link.", &NS_zor_app_installer};
// Messages of the upgrade of a previous installation's settings.
inline constexpr MessageRecord MSG_InstallationNotUsable{20, u"The previous installation in '[%1|Folder]' can not be taken over: [%2|Status].", &NS_zor_app_installer};
inline constexpr MessageRecord MSG_NoInstallationSelected{21, u"No previous installation is selected.", &NS_zor_app_installer};
// %1 is the entry inside the archive and %2 the archive file; readUserSettings raises this text
// for an entry that declares more than maximumSettingsEntrySize, before anything is unpacked.
inline constexpr MessageRecord MSG_SettingsEntryTooBig{22, u"The entry '[%1|Entry]' of '[%2|Filename]' is too big for a settings file.", &NS_zor_app_installer};
// Both fields are folders: %1 is the settings folder and %2 the folder from which it must be
// reached without a symbolic link.
inline constexpr MessageRecord MSG_SettingsFolderThroughLink{23, u"The settings folder '[%1|Folder]' is not reached without a link from '[%2|Folder]'.", &NS_zor_app_installer};

// Classes.
inline constexpr ClassRecord CLS_UpgradeOrvaPage{"CLS_UpgradeOrvaPage", &NS_zor_app_installer};
// Class records carry only a name and the namespace, not a number; each name text is the same as
// its constant's name.
inline constexpr ClassRecord CLS_FoundInstallation{"CLS_FoundInstallation", &NS_zor_app_installer};
inline constexpr ClassRecord CLS_InstallationWizard{"CLS_InstallationWizard", &NS_zor_app_installer};
inline constexpr ClassRecord CLS_Installer{"CLS_Installer", &NS_zor_app_installer};
inline constexpr ClassRecord CLS_InstallationPage{"CLS_InstallationPage", &NS_zor_app_installer};

// Functions.
inline constexpr FunctionRecord FNC_checkCanGoToNextPage{"FNC_checkCanGoToNextPage", &NS_zor_app_installer};
inline constexpr FunctionRecord FNC_checkSettingsUpgrade{"FNC_checkSettingsUpgrade", &NS_zor_app_installer};
inline constexpr FunctionRecord FNC_upgradeSettings{"FNC_upgradeSettings", &NS_zor_app_installer};
// Function records have the same form as class records: a name text equal to the constant's name,
// and the namespace.
inline constexpr FunctionRecord FNC_readSettingsEntry{"FNC_readSettingsEntry", &NS_zor_app_installer};
inline constexpr FunctionRecord FNC_startUp{"FNC_startUp", &NS_zor_app_installer};
inline constexpr FunctionRecord FNC_runGuarded{"FNC_runGuarded", &NS_zor_app_installer};
inline constexpr FunctionRecord FNC_installFiles{"FNC_installFiles", &NS_zor_app_installer};
inline constexpr FunctionRecord FNC_configureCommonDataDirectory{"FNC_configureCommonDataDirectory", &NS_zor_app_installer};

}  // namespace zor::app::installer
