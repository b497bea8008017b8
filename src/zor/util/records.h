// Static log records of the namespace zor::util.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::util {

// Every record below points to this namespace record, number 36.
inline constexpr NamespaceRecord NS_zor_util{36, "NS_zor_util"};

// Messages.
inline constexpr MessageRecord MSG_CanNotChangePosition{1, u"Can not change position.", &NS_zor_util};
// Message ids are unique within this file and jump from 17 to 30, 40 and 70.
inline constexpr MessageRecord MSG_CorruptZipFile{2, u"Corrupt zip file.", &NS_zor_util};
// EncryptedZipArchive::makeHandler raises this when a read-only archive has no manifest to derive
// the password from.
inline constexpr MessageRecord MSG_WrongFormat{3, u"Wrong format.", &NS_zor_util};
inline constexpr MessageRecord MSG_NoPassword{4, u"No password.", &NS_zor_util};
inline constexpr MessageRecord MSG_BadPassword{5, u"Bad password.", &NS_zor_util};
// A placeholder [%n|...] takes the n-th argument given through makeArguments.
// PositionedFileStream::open raises os::MSG_UnableToOpenFile rather than this record.
inline constexpr MessageRecord MSG_UnableToOpenFile{6, u"Unable to open file '[%1|Filename]'.", &NS_zor_util};
inline constexpr MessageRecord MSG_FileNotFound{7, u"File '[%1|Filename]' not found.", &NS_zor_util};
inline constexpr MessageRecord MSG_FileAlreadyExists{8, u"File '[%1|Filename]' already exists.", &NS_zor_util};
inline constexpr MessageRecord MSG_CrcError{9, u"CRC error in file '[%1|Filename]'.", &NS_zor_util};
inline constexpr MessageRecord MSG_SizeMismatch{10, u"The size of file '[%1|Filename]' does not match its directory entry.", &NS_zor_util};
// This takes two arguments: the file name is the first and the method the second, even though the
// method appears first in the text.
inline constexpr MessageRecord MSG_UnsupportedMethod{11, u"Compression method [%2|Method] of file '[%1|Filename]' is not supported.", &NS_zor_util};
inline constexpr MessageRecord MSG_ZipStreamError{12, u"Zip stream error.", &NS_zor_util};
inline constexpr MessageRecord MSG_TooManyEntries{13, u"Too many entries for the zip format.", &NS_zor_util};
inline constexpr MessageRecord MSG_ArchiveTooBig{14, u"The archive is too big for the zip format.", &NS_zor_util};
inline constexpr MessageRecord MSG_TestFailed{15, u"File '[%1|Filename]' failed the archive test.", &NS_zor_util};
inline constexpr MessageRecord MSG_LocalHeaderMismatch{16, u"The local header of file '[%1|Filename]' does not match its directory entry.", &NS_zor_util};
// Both placeholders take counts: the end record's count first, then the number of entries found in
// the central directory.
inline constexpr MessageRecord MSG_EntryCountMismatch{17, u"The end record of the archive counts [%1|Count] entries, its central directory holds [%2|Count].", &NS_zor_util};
inline constexpr MessageRecord MSG_TypeNotSupported{30, u"Type not supported.", &NS_zor_util};
inline constexpr MessageRecord MSG_ArchiveIsClosed{40, u"Archive is closed.", &NS_zor_util};
inline constexpr MessageRecord MSG_NoWriteAccess{41, u"No write access.", &NS_zor_util};
inline constexpr MessageRecord MSG_CanNotAppendToFile{42, u"Can not append to file.", &NS_zor_util};
inline constexpr MessageRecord MSG_EntryOutsideArchive{43, u"The entry '[%1|Filename]' lies outside the archive.", &NS_zor_util};
inline constexpr MessageRecord MSG_NotSupportedByDirectZip{44, u"Entries of a zip archive opened without a shadow copy can not be copied, moved or removed.", &NS_zor_util};
// LogFile::writeToZipArchive raises this with one argument, the archive path marked untranslated,
// chained to the failure that caused it.
inline constexpr MessageRecord MSG_CouldNotSaveLog{45, u"Could not save the log to [%1|filename].", &NS_zor_util};
// These three persistent-settings messages begin with U+E000, which no other message here does.
// readFromStore raises 70 or 71; writeNext only logs 72.
inline constexpr MessageRecord MSG_UnableToReadPersistentSettings{70, u"\uE000Unable to read the persistent settings.", &NS_zor_util};
inline constexpr MessageRecord MSG_UnableToGetDefaultPersistentSettings{71, u"\uE000Unable to get the default persistent settings.", &NS_zor_util};
inline constexpr MessageRecord MSG_UnableToWritePersistentSettings{72, u"\uE000Unable to write the persistent settings.", &NS_zor_util};

// Classes.
inline constexpr ClassRecord CLS_Archive{"CLS_Archive", &NS_zor_util};
inline constexpr ClassRecord CLS_CentralZipDir{"CLS_CentralZipDir", &NS_zor_util};
inline constexpr ClassRecord CLS_DirectoryHandler{"CLS_DirectoryHandler", &NS_zor_util};
inline constexpr ClassRecord CLS_EmbeddedArchiveHandler{"CLS_EmbeddedArchiveHandler", &NS_zor_util};
// Each class record names the class in raise and log calls; EncryptedZipArchive::makeHandler
// passes this one when a read-only archive lacks a manifest.
inline constexpr ClassRecord CLS_EncryptedZipArchive{"CLS_EncryptedZipArchive", &NS_zor_util};
inline constexpr ClassRecord CLS_LogFile{"CLS_LogFile", &NS_zor_util};
inline constexpr ClassRecord CLS_PersistentSettings{"CLS_PersistentSettings", &NS_zor_util};
// PositionedFileStream passes this record for every failure it raises, through raiseWithSystemText
// or directly.
inline constexpr ClassRecord CLS_PositionedFileStream{"CLS_PositionedFileStream", &NS_zor_util};
inline constexpr ClassRecord CLS_ShadowZipHandler{"CLS_ShadowZipHandler", &NS_zor_util};
inline constexpr ClassRecord CLS_ZipArchive{"CLS_ZipArchive", &NS_zor_util};
inline constexpr ClassRecord CLS_ZipDecryptionStream{"CLS_ZipDecryptionStream", &NS_zor_util};
inline constexpr ClassRecord CLS_ZipStream{"CLS_ZipStream", &NS_zor_util};
inline constexpr ClassRecord CLS_Zipfile{"CLS_Zipfile", &NS_zor_util};
inline constexpr ClassRecord CLS_ZipfileHandler{"CLS_ZipfileHandler", &NS_zor_util};

// Functions.
inline constexpr FunctionRecord FNC_ZipStream{"FNC_ZipStream", &NS_zor_util};
inline constexpr FunctionRecord FNC_add{"FNC_add", &NS_zor_util};
inline constexpr FunctionRecord FNC_addFile{"FNC_addFile", &NS_zor_util};
inline constexpr FunctionRecord FNC_checkHandler{"FNC_checkHandler", &NS_zor_util};
inline constexpr FunctionRecord FNC_checkPasswords{"FNC_checkPasswords", &NS_zor_util};
// PositionedFileStream::close reports a failed close of the handle with this record.
inline constexpr FunctionRecord FNC_close{"FNC_close", &NS_zor_util};
inline constexpr FunctionRecord FNC_commit{"FNC_commit", &NS_zor_util};
inline constexpr FunctionRecord FNC_copy{"FNC_copy", &NS_zor_util};
inline constexpr FunctionRecord FNC_create{"FNC_create", &NS_zor_util};
inline constexpr FunctionRecord FNC_createStream{"FNC_createStream", &NS_zor_util};
inline constexpr FunctionRecord FNC_extractToFile{"FNC_extractToFile", &NS_zor_util};
inline constexpr FunctionRecord FNC_closeStream{"FNC_closeStream", &NS_zor_util};
inline constexpr FunctionRecord FNC_getCrc{"FNC_getCrc", &NS_zor_util};
inline constexpr FunctionRecord FNC_getFileProperties{"FNC_getFileProperties", &NS_zor_util};
inline constexpr FunctionRecord FNC_getFullPath{"FNC_getFullPath", &NS_zor_util};
inline constexpr FunctionRecord FNC_init{"FNC_init", &NS_zor_util};
inline constexpr FunctionRecord FNC_isEncrypted{"FNC_isEncrypted", &NS_zor_util};
// This record marks the wrong-format raise in EncryptedZipArchive::makeHandler.
inline constexpr FunctionRecord FNC_makeHandler{"FNC_makeHandler", &NS_zor_util};
inline constexpr FunctionRecord FNC_move{"FNC_move", &NS_zor_util};
// PositionedFileStream::open names this function when the file cannot be opened or is too large.
inline constexpr FunctionRecord FNC_open{"FNC_open", &NS_zor_util};
inline constexpr FunctionRecord FNC_openReadStream{"FNC_openReadStream", &NS_zor_util};
inline constexpr FunctionRecord FNC_openStream{"FNC_openStream", &NS_zor_util};
inline constexpr FunctionRecord FNC_openWriteStream{"FNC_openWriteStream", &NS_zor_util};
// PositionedFileStream::readAt uses this record, so failures of read and readAt both appear under
// it.
inline constexpr FunctionRecord FNC_read{"FNC_read", &NS_zor_util};
inline constexpr FunctionRecord FNC_readNext{"FNC_readNext", &NS_zor_util};
inline constexpr FunctionRecord FNC_remove{"FNC_remove", &NS_zor_util};
inline constexpr FunctionRecord FNC_removeDirectory{"FNC_removeDirectory", &NS_zor_util};
inline constexpr FunctionRecord FNC_setPosition{"FNC_setPosition", &NS_zor_util};
inline constexpr FunctionRecord FNC_test{"FNC_test", &NS_zor_util};
// PositionedFileStream::write raises under this record with the access-denied text.
inline constexpr FunctionRecord FNC_write{"FNC_write", &NS_zor_util};
inline constexpr FunctionRecord FNC_writeFromStream{"FNC_writeFromStream", &NS_zor_util};
// LogFile::writeToZipArchive names this function in the exception it logs and throws.
inline constexpr FunctionRecord FNC_writeToZipArchive{"FNC_writeToZipArchive", &NS_zor_util};
// readFromStore reports its failures under this record, since they surface through
// restoreSettings.
inline constexpr FunctionRecord FNC_restoreSettings{"FNC_restoreSettings", &NS_zor_util};
// This record labels the logged failures of deferred writes on the writer thread.
inline constexpr FunctionRecord FNC_writeNext{"FNC_writeNext", &NS_zor_util};

}  // namespace zor::util
