// Static log records and class ids of the namespace zor::ui::qt.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::ui::qt {

// Every message, class and function record below points to this namespace record.
inline constexpr NamespaceRecord NS_zor_ui_qt{10, "NS_zor_ui_qt"};

// Messages.
inline constexpr MessageRecord MSG_UnknownUsage{5, u"\uE000Unknown usage.", &NS_zor_ui_qt};
// Message numbers here are not consecutive, and each record carries a number none of the others
// uses.
inline constexpr MessageRecord MSG_ImageNotFound{10, u"Image '[%1|image name]' not found.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_ErrorInSaveDialog{12, u"Error in save dialog. The file is saved as '[%1|Filename]'.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_UnknownErrorInSaveDialog{13, u"Unknown error in save dialog. The file is saved as '[%1|Filename]'.", &NS_zor_ui_qt};
// The name carries the record's own number, 15, which keeps it apart from other internal-error
// records.
inline constexpr MessageRecord MSG_InternalError15{15, u"Internal error.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_NoFreeRescueFileName{16, u"No free rescue file name is left in '[%1|Path]'.", &NS_zor_ui_qt};

// Classes.
inline constexpr ClassRecord CLS_EventRouter{"CLS_EventRouter", &NS_zor_ui_qt};
// Class records carry only their name and the namespace, with no number as messages have.
inline constexpr ClassRecord CLS_FileDialog{"CLS_FileDialog", &NS_zor_ui_qt};
inline constexpr ClassRecord CLS_ImageProviderBase{"CLS_ImageProviderBase", &NS_zor_ui_qt};
inline constexpr ClassRecord CLS_Timer{"CLS_Timer", &NS_zor_ui_qt};

// Functions.
inline constexpr FunctionRecord FNC_checkMainThread{"FNC_checkMainThread", &NS_zor_ui_qt};
// Function records have the same shape as class records.
inline constexpr FunctionRecord FNC_eventFilter{"FNC_eventFilter", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getIconSet{"FNC_getIconSet", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getPixmap{"FNC_getPixmap", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getRescueFileName{"FNC_getRescueFileName", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getWidth{"FNC_getWidth", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_loadPixmap{"FNC_loadPixmap", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_saveAsDialog{"FNC_saveAsDialog", &NS_zor_ui_qt};

}  // namespace zor::ui::qt

// Class ids.
namespace zor::ui::qt::classid {

// These are constants in classid, not the classes themselves; each value differs from the other
// here.
inline constexpr Uid Qt3Frame = 0xA0004;
inline constexpr Uid LineEdit = 0xA0007;

}  // namespace zor::ui::qt::classid
