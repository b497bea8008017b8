// Static log records of the namespace zor::os.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::os {

// Every record below points at this namespace record, which is built from a number and its own
// identifier as text.
inline constexpr NamespaceRecord NS_zor_os{48, "NS_zor_os"};

// Messages.
inline constexpr MessageRecord MSG_AppendToFileFailed{1, u"Append to file '[%1|Filename]' failed.", &NS_zor_os};
// A message's first field is its number, unique and increasing among the messages here. A mark
// such as [%1|...] takes the first argument passed to raise through makeArguments, and the text
// after the bar names what goes there.
inline constexpr MessageRecord MSG_DirectoryAlreadyExists{7, u"Can not create a directory that already exists.", &NS_zor_os};
// Raised by RecursiveFileSystemParser with FNC_next and CLS_DirectoryParser, without arguments,
// when the progress of its thread says to stop.
inline constexpr MessageRecord MSG_CanNotFindFiles{8, u"Can not find files.", &NS_zor_os};
// Takes three arguments: the source, the destination and a text describing the overwrite policy.
inline constexpr MessageRecord MSG_CopyDirectoryFailed{10, u"Failed to copy directory '[%1|source] to '[%2|Destination]'.\n(Overwrite policy: [%3|overwrite policy description].)", &NS_zor_os};
inline constexpr MessageRecord MSG_CopyFileFailed{11, u"Error copying file '[%1|source]' to '[%2|destination]'.\n(Overwrite policy: [%3|overwrite policy description].)", &NS_zor_os};
// Raised by CrashHandler's constructor with FNC_installCrashHandler in two cases: the top-level
// filter cannot be set, or the fault stack cannot be installed.
inline constexpr MessageRecord MSG_CrashHandlerNotInstalled{12, u"Crash handler could not be installed.", &NS_zor_os};
inline constexpr MessageRecord MSG_DeleteDirectoryFailed{14, u"Error deleting directory '[%1|Path]'.", &NS_zor_os};
inline constexpr MessageRecord MSG_CanNotDeleteFile{15, u"Can not delete file '[%1|Filename]'.", &NS_zor_os};
inline constexpr MessageRecord MSG_CreateDirectoryFailed{16, u"Error creating directory '[%1|Path]'.", &NS_zor_os};
inline constexpr MessageRecord MSG_DirectoryDoesNotExist{17, u"Directory '[%1|Path]' does not exist.", &NS_zor_os};
inline constexpr MessageRecord MSG_CloseFileHandleFailed{18, u"Could not close the file handle.", &NS_zor_os};
inline constexpr MessageRecord MSG_FlushFileFailed{20, u"Error flushing file buffer.", &NS_zor_os};
inline constexpr MessageRecord MSG_GetFilePositionFailed{21, u"Could not get the file position.", &NS_zor_os};
inline constexpr MessageRecord MSG_ReadFileFailed{23, u"Error reading data from a file.", &NS_zor_os};
inline constexpr MessageRecord MSG_SetFilePositionFailed{25, u"Could not set the file position.", &NS_zor_os};
inline constexpr MessageRecord MSG_WriteFileFailed{26, u"Error writing data to a file.", &NS_zor_os};
inline constexpr MessageRecord MSG_FileNotOpen{31, u"File is not open.", &NS_zor_os};
inline constexpr MessageRecord MSG_NoTempDirectory{36, u"Could not get a temporary directory.", &NS_zor_os};
// The number in the identifier repeats the record's own number.
inline constexpr MessageRecord MSG_InternalError38{38, u"Internal error.", &NS_zor_os};
inline constexpr MessageRecord MSG_InvalidFileSize{40, u"Invalid file size.", &NS_zor_os};
inline constexpr MessageRecord MSG_PathExistsAsFile{43, u"Path '[%1|Path]' already exists as a file.", &NS_zor_os};
inline constexpr MessageRecord MSG_RenameFailed{44, u"Error renaming '[%1|Source]' to '[%2|Destination]'.", &NS_zor_os};
// PersistFile::save also raises this message, from another namespace, with the marked path and the
// system's text when a save fails.
inline constexpr MessageRecord MSG_UnableToOpenFile{57, u"Unable to open file '[%1|Filename]'.", &NS_zor_os};
inline constexpr MessageRecord MSG_CanNotGetFileProperties{68, u"Can not get file properties of '[%1|Filename]'.", &NS_zor_os};
inline constexpr MessageRecord MSG_CanNotSetFileProperties{69, u"Can not set file properties of '[%1|Filename]'.", &NS_zor_os};
inline constexpr MessageRecord MSG_OperationFailed{71, u"Operation failed.", &NS_zor_os};
inline constexpr MessageRecord MSG_TempFilenameFailed{77, u"Could not create a filename based on [%1|filename] for a temporary file.", &NS_zor_os};
// AccessRights raises this message with the marked path as its only argument.
inline constexpr MessageRecord MSG_CouldNotSetExtendedRights{82, u"Could not set extended rights for '[%1|Path]'.", &NS_zor_os};

// Classes.
inline constexpr ClassRecord CLS_AccessRights{"CLS_AccessRights", &NS_zor_os};
// A class record holds only its identifier as text and the namespace. A raise names one so the
// report tells which class failed.
inline constexpr ClassRecord CLS_CrashHandler{"CLS_CrashHandler", &NS_zor_os};
inline constexpr ClassRecord CLS_DirectoryParser{"CLS_DirectoryParser", &NS_zor_os};
inline constexpr ClassRecord CLS_Global_function{"CLS_Global_function", &NS_zor_os};
inline constexpr ClassRecord CLS_FileSystem{"CLS_FileSystem", &NS_zor_os};
inline constexpr ClassRecord CLS_OsFile{"CLS_OsFile", &NS_zor_os};
inline constexpr ClassRecord CLS_WindowsFileProperties{"CLS_WindowsFileProperties", &NS_zor_os};

// Functions.
inline constexpr FunctionRecord FNC_WindowsFileProperties{"FNC_WindowsFileProperties", &NS_zor_os};
// A function record is paired with a class record in each raise to name the failing function. Its
// text repeats its identifier.
inline constexpr FunctionRecord FNC_applyTo{"FNC_applyTo", &NS_zor_os};
inline constexpr FunctionRecord FNC_close{"FNC_close", &NS_zor_os};
inline constexpr FunctionRecord FNC_copyDirectory{"FNC_copyDirectory", &NS_zor_os};
inline constexpr FunctionRecord FNC_copyFile{"FNC_copyFile", &NS_zor_os};
inline constexpr FunctionRecord FNC_createThread{"FNC_createThread", &NS_zor_os};
inline constexpr FunctionRecord FNC_createDirectory{"FNC_createDirectory", &NS_zor_os};
inline constexpr FunctionRecord FNC_createPath{"FNC_createPath", &NS_zor_os};
inline constexpr FunctionRecord FNC_createPrivateTempDirectory{"FNC_createPrivateTempDirectory", &NS_zor_os};
inline constexpr FunctionRecord FNC_deleteEmptyDirectory{"FNC_deleteEmptyDirectory", &NS_zor_os};
inline constexpr FunctionRecord FNC_deleteFile{"FNC_deleteFile", &NS_zor_os};
inline constexpr FunctionRecord FNC_flush{"FNC_flush", &NS_zor_os};
inline constexpr FunctionRecord FNC_generateTempFilename{"FNC_generateTempFilename", &NS_zor_os};
inline constexpr FunctionRecord FNC_getPosition{"FNC_getPosition", &NS_zor_os};
inline constexpr FunctionRecord FNC_getSize{"FNC_getSize", &NS_zor_os};
inline constexpr FunctionRecord FNC_getTempDirectory{"FNC_getTempDirectory", &NS_zor_os};
inline constexpr FunctionRecord FNC_grantFullPermissionOnContentsToAllUsers{"FNC_grantFullPermissionOnContentsToAllUsers", &NS_zor_os};
// Reported from CrashHandler's constructor rather than from a function of this name.
inline constexpr FunctionRecord FNC_installCrashHandler{"FNC_installCrashHandler", &NS_zor_os};
// Reported from advance, which both the constructor and next run, so a cancelled walk reports
// FNC_next even during construction.
inline constexpr FunctionRecord FNC_next{"FNC_next", &NS_zor_os};
inline constexpr FunctionRecord FNC_open{"FNC_open", &NS_zor_os};
inline constexpr FunctionRecord FNC_read{"FNC_read", &NS_zor_os};
inline constexpr FunctionRecord FNC_removeThread{"FNC_removeThread", &NS_zor_os};
inline constexpr FunctionRecord FNC_rename{"FNC_rename", &NS_zor_os};
inline constexpr FunctionRecord FNC_replaceFile{"FNC_replaceFile", &NS_zor_os};
inline constexpr FunctionRecord FNC_setPosition{"FNC_setPosition", &NS_zor_os};
inline constexpr FunctionRecord FNC_start{"FNC_start", &NS_zor_os};
inline constexpr FunctionRecord FNC_write{"FNC_write", &NS_zor_os};

}  // namespace zor::os
