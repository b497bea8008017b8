// The program's own file.
#pragma once

#include <string>

namespace host {

// GetModuleFileName for the program itself: the Windows path (on Z:) of the running executable as
// the system knows it (/proc/self/exe), whatever the program was started as. False with the last
// error set when the system does not tell it.
bool getModuleFileName(std::string& path);

}  // namespace host
