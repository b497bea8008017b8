// Static log records and class ids of the namespace zor::ui::qt::base.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::ui::qt::base {

inline constexpr NamespaceRecord NS_zor_ui_qt_base{35, "NS_zor_ui_qt_base"};

// Messages.
inline constexpr MessageRecord MSG_CouldNotCreateDataPanel{1, u"Could not create the data panel.", &NS_zor_ui_qt_base};

// Classes.
inline constexpr ClassRecord CLS_GlobalLogDataPanelProvider{"CLS_GlobalLogDataPanelProvider", &NS_zor_ui_qt_base};

// Functions.
inline constexpr FunctionRecord FNC_getLogDataPanel{"FNC_getLogDataPanel", &NS_zor_ui_qt_base};

}  // namespace zor::ui::qt::base

// Class ids.
namespace zor::ui::qt::base::classid {

inline constexpr Uid LogItemListViewItem = 0x230004;

}  // namespace zor::ui::qt::base::classid
