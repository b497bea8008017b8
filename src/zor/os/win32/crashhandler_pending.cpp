/*
 * Gives CrashHandler an empty constructor and destructor, so neither installs nor restores
 * anything.
 */
#include "zor/os/win32/crashhandler.h"

namespace zor::os {

CrashHandler::CrashHandler() {}
CrashHandler::~CrashHandler() {}

}  // namespace zor::os
