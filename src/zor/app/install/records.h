// Static log records and class ids of the namespace zor::app::install.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"
#include "zor/types.h"

namespace zor::app::install {

// Every message, class and function record below points to this namespace record.
inline constexpr NamespaceRecord NS_zor_app_install{52, "NS_zor_app_install"};

// Messages of the install script.
inline constexpr MessageRecord MSG_WrongElementClass{1, u"Element [%1|Index] of '[%2|Key]' is not an object of the class [%3|Class].", &NS_zor_app_install};

// Messages of the installer builder (tools/mkinstaller).
inline constexpr MessageRecord MSG_DescriptionLineNotUnderstood{2, u"Line [%1|Line] of the description is not understood: '[%2|Text]'.", &NS_zor_app_install};
// Messages are numbered 1 to 12 in the order they are declared. Each placeholder gives an argument
// index and a label, so MSG_WrongElementClass takes the element index, the key and the class name
// in that order, which is the order checkElements passes them.
inline constexpr MessageRecord MSG_DescriptionKeyOutsideSection{3, u"Line [%1|Line] of the description stands before the first section.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_DescriptionUnknownKey{4, u"Line [%1|Line] of the description: the section '[%2|Section]' has no key '[%3|Key]'.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_DescriptionKeyTwice{5, u"Line [%1|Line] of the description gives '[%2|Key]' a second time.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_DescriptionScriptSectionTwice{6, u"Line [%1|Line] of the description opens a second [script] section.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_DescriptionValueNotValid{7, u"Line [%1|Line] of the description: the value of '[%2|Key]' is not valid.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_DescriptionSectionNotValid{8, u"The section that starts on line [%1|Line] of the description is not valid.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_SourceNameNotValid{9, u"'[%1|Source]' is not a name for a payload file: it must be a relative path inside the folder of application files, other than the name of the script entry.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_SourceNamedTwice{10, u"The payload file '[%1|Source]' is named by two files of the script.", &NS_zor_app_install};
inline constexpr MessageRecord MSG_SourceFileMissing{11, u"The payload file '[%1|Source]' is not in the folder of application files.", &NS_zor_app_install};

// Messages of the directory templates.
inline constexpr MessageRecord MSG_NoFolderForPlaceholder{12, u"No folder for [%1|Placeholder] was found on this computer.", &NS_zor_app_install};

// Classes.
inline constexpr ClassRecord CLS_InstallTargets{"CLS_InstallTargets", &NS_zor_app_install};
inline constexpr ClassRecord CLS_InstallFile{"CLS_InstallFile", &NS_zor_app_install};
inline constexpr ClassRecord CLS_InstallLink{"CLS_InstallLink", &NS_zor_app_install};
// A class record names the raising class in a raise call, as CLS_InstallScript does when the
// install script's read finds a wrong element.
inline constexpr ClassRecord CLS_InstallScript{"CLS_InstallScript", &NS_zor_app_install};
inline constexpr ClassRecord CLS_InstallerDescription{"CLS_InstallerDescription", &NS_zor_app_install};
inline constexpr ClassRecord CLS_InstallerBuilder{"CLS_InstallerBuilder", &NS_zor_app_install};
inline constexpr ClassRecord CLS_WindowsDirectoriesTemplate{"CLS_WindowsDirectoriesTemplate", &NS_zor_app_install};

// Functions.
inline constexpr FunctionRecord FNC_read{"FNC_read", &NS_zor_app_install};
// Each function record is passed to raise together with a class record, as FNC_read is when a
// script list holds an element of the wrong class.
inline constexpr FunctionRecord FNC_scriptFromDescription{"FNC_scriptFromDescription", &NS_zor_app_install};
inline constexpr FunctionRecord FNC_buildInstaller{"FNC_buildInstaller", &NS_zor_app_install};
inline constexpr FunctionRecord FNC_checkSources{"FNC_checkSources", &NS_zor_app_install};
inline constexpr FunctionRecord FNC_requireFolders{"FNC_requireFolders", &NS_zor_app_install};

}  // namespace zor::app::install

// Class ids.
namespace zor::app::install::classid {

// The four class ids all differ. The identity declarations use them, and checkElements tests list
// elements with isKindOf against InstallFile and InstallLink.
inline constexpr Uid InstallLink = 0x340001;
inline constexpr Uid InstallFile = 0x340002;
inline constexpr Uid InstallTargets = 0x340003;
inline constexpr Uid InstallScript = 0x340004;

}  // namespace zor::app::install::classid
