// Drives and folders: Windows paths mapped onto the host file system.
//
// Z: is the host root; C: is the simulated system drive, the folder named by ZOR_DRIVE_C, else
// $WINEPREFIX/drive_c, else $HOME/.wine/drive_c. Paths are UTF-8 text with "\" or "/".
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The host folder of drive C (not created here); empty when no variable names one.
std::string driveCRoot();

// The user's login name: USER when it is a usable folder name, else "user".
std::string loginName();

// GetFullPathName: the absolute form of a path with drive, backslashes, "." and ".." resolved on the
// text (never above the root) and repeated separators joined; a trailing separator stays. Relative
// paths start at the current directory, which is on Z:. A network path ("\\server\share") keeps its
// form. False (last error 123) for an empty path.
bool getFullPathName(const std::string& path, std::string& fullPath);

// The host path of a Windows path. A level that does not exist with its exact case is looked up
// without regard to case (host/foldernames.h) and taken when exactly one entry matches, as Windows
// finds it. When drive C is first used in the process (and first used under a login), its folder is
// made if missing and its standard folders that are missing are laid out (the login's own among them,
// the special folders below); what is there is left as it is, and a link below the drive's folder is
// neither followed nor replaced. A layout that could not make every folder is tried again at a later
// use once a folder where it stopped short has changed (its entries, mode or ACL, or the folder
// removed or replaced by another). False with the last error set when the path names no host
// location: 3 for a drive other than C and Z, 53 for a network path.
bool mapPath(const std::string& path, std::string& hostPath);

// A host path as a Windows path on Z: ("/tmp/x" gives "Z:\tmp\x").
std::string toWindowsPath(const std::string& hostPath);

// GetTempPath: TMPDIR (when absolute), else /tmp, on Z: with a trailing backslash.
std::string getTempPath();

// GetVolumeInformation: the file system name of a drive root ("C:\", "Z:\"); both drives report
// "NTFS". False (last error 3, or 53 for a network root) for any other root.
bool getVolumeInformation(const std::string& root, std::string& fileSystemName);

// Whether a host path is the root of a drive (the host root or the folder of drive C).
bool isDriveRoot(const std::string& hostPath);

// SHGetSpecialFolderPath for the shell's folder ids (CSIDL): the Windows path of the folder on C:.
// A folder that does not exist is created when `create` is set; otherwise the call fails (last
// error 2). An unknown id fails with last error 87.
bool getSpecialFolderPath(std::int32_t csidl, std::string& path, bool create);

}  // namespace host
