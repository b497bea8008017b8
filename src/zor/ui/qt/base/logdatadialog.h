// The dialog that shows the data object of a log item, and the symbolising of saved stack traces.
#pragma once

#include "zor/logitem.h"
#include "zor/types.h"
#include "zor/ui/qt/dialogs/zordialog.h"

namespace zor {
namespace ui {
namespace qt {
namespace base {

// A panel of the global provider for the data, else the data's text in a read-only text edit; when a
// panel factory fails, "Internal error." and "Data cannot be shown." instead. A "&Close" button; state
// under the key "base.LogDataDialog".
class LogDataDialog : public ZorDialog {
  Q_OBJECT
 public:
  LogDataDialog(util::PersistentSettings* settings, const LogDataBase* data, const WString& caption,
                QWidget* parent = nullptr, const char* name = nullptr, bool modal = false);
};

// For users who may see log details: a stack trace saved as the data (a LogDataArray whose only
// element "Text" holds "Stack trace:") or in the comment is resolved against a program the user picks
// and shown in a LogDataDialog. False, and nothing shown, when there is no such trace, the permission
// is missing, or no program was picked.
bool showStackTrace(const LogDataBase* data, const WString& comment, QWidget* parent);

}  // namespace base
}  // namespace qt
}  // namespace ui
}  // namespace zor
