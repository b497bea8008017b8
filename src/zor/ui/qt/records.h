// Static log records and class ids of the namespace zor::ui::qt.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::ui::qt {

inline constexpr NamespaceRecord NS_zor_ui_qt{10, "NS_zor_ui_qt"};

// Messages.
inline constexpr MessageRecord MSG_UnknownUsage{5, u"\uE000Unknown usage.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_ImageNotFound{10, u"Image '[%1|image name]' not found.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_ErrorInSaveDialog{12, u"Error in save dialog. The file is saved as '[%1|Filename]'.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_UnknownErrorInSaveDialog{13, u"Unknown error in save dialog. The file is saved as '[%1|Filename]'.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_InternalError15{15, u"Internal error.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_ExceptionRestoringSettings{16, u"\uE000(dev) Exception restoring user interface settings.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_NoFreeRescueFileName{40, u"No free rescue file name is left in '[%1|Path]'.", &NS_zor_ui_qt};
inline constexpr MessageRecord MSG_AutoQPointerInvalid{20, u"\uE000The body of the AutoQPointer is not valid.", &NS_zor_ui_qt};

// Classes.
inline constexpr ClassRecord CLS_AutoQPointerBase{"CLS_AutoQPointerBase", &NS_zor_ui_qt};
inline constexpr ClassRecord CLS_EventRouter{"CLS_EventRouter", &NS_zor_ui_qt};
inline constexpr ClassRecord CLS_FileDialog{"CLS_FileDialog", &NS_zor_ui_qt};
inline constexpr ClassRecord CLS_ImageProviderBase{"CLS_ImageProviderBase", &NS_zor_ui_qt};
inline constexpr ClassRecord CLS_Timer{"CLS_Timer", &NS_zor_ui_qt};
inline constexpr ClassRecord CLS_ZorDialog{"CLS_ZorDialog", &NS_zor_ui_qt};

// Functions.
inline constexpr FunctionRecord FNC_checkMainThread{"FNC_checkMainThread", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_eventFilter{"FNC_eventFilter", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getIconSet{"FNC_getIconSet", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getPixmap{"FNC_getPixmap", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getRescueFileName{"FNC_getRescueFileName", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_getWidth{"FNC_getWidth", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_loadPixmap{"FNC_loadPixmap", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_saveAsDialog{"FNC_saveAsDialog", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_usePersistentSettings{"FNC_usePersistentSettings", &NS_zor_ui_qt};
inline constexpr FunctionRecord FNC_throwFatalExceptionForInvalidAutoQPointer{"FNC_throwFatalExceptionForInvalidAutoQPointer", &NS_zor_ui_qt};

}  // namespace zor::ui::qt

// Class ids.
namespace zor::ui::qt::classid {

inline constexpr Uid Qt3Frame = 0xA0004;
inline constexpr Uid LineEdit = 0xA0007;
inline constexpr Uid Qt3ListView = 0xA0009;
inline constexpr Uid TabWidget = 0xA000F;
inline constexpr Uid Qt3TextEdit = 0xA0010;
inline constexpr Uid TabLocationWidget = 0xA0016;
inline constexpr Uid ZorDialog = 0xA0017;
inline constexpr Uid Qt3ListViewItem = 0xA0019;
inline constexpr Uid Qt3CheckListItem = 0xA001A;
inline constexpr Uid Frame = 0xA001B;
inline constexpr Uid TextEdit = 0xA001C;
inline constexpr Uid Qt3Dialog = 0xA0020;

}  // namespace zor::ui::qt::classid
