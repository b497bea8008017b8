// Static log records of the namespace zor::os::win32::com.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::os::win32::com {

inline constexpr NamespaceRecord NS_zor_os_win32_com{109, "NS_zor_os_win32_com"};

// Messages.
inline constexpr MessageRecord MSG_ComSmartPointerInvalid{1, u"\uE000The body of the ComSmartPointer is not valid.", &NS_zor_os_win32_com};

// Classes.
inline constexpr ClassRecord CLS_ComSmartPointerBase{"CLS_ComSmartPointerBase", &NS_zor_os_win32_com};
inline constexpr ClassRecord CLS_PersistFile{"CLS_PersistFile", &NS_zor_os_win32_com};

// Functions.
inline constexpr FunctionRecord FNC_save{"FNC_save", &NS_zor_os_win32_com};
inline constexpr FunctionRecord FNC_throwFatalExceptionForInvalidComSmartPointer{"FNC_throwFatalExceptionForInvalidComSmartPointer", &NS_zor_os_win32_com};

}  // namespace zor::os::win32::com
