/*
 * Shows log data and stack traces in dialogs. LogDataDialog puts a registered data panel into its
 * work frame, or else the translated text in a read-only editor; a raised Exception leaves an
 * error label instead. showStackTrace asks the user for a program to resolve a trace against and
 * shows the result in a new LogDataDialog. LogSequenceListView::showData tries that first, then
 * the data dialog, then a message box with the comment.
 */
#include "zor/ui/qt/base/logdatadialog.h"

#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/log/messageboxdata.h"
#include "zor/base/parameter/filefilter.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/os/win32/symbolengine.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/base/globallogdatapanelprovider.h"
#include "zor/ui/qt/base/imageprovider.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/widgets/compositelabel.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/dialogs/filedialog.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/dialogs/messagebox.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/widgets/qt3textedit.h"

namespace zor::ui::qt::base {

using zor::base::MessageBoxData;

LogDataDialog::LogDataDialog(util::PersistentSettings* settings, const LogDataBase* data, const WString& caption,
                             QWidget* parent, const char* name, bool modal)
    : ZorDialog(settings, parent, name, modal) {
  try {
    // Null data goes straight to the text editor with an empty text.
    QWidget* shown = data != nullptr ? GlobalLogDataPanelProvider::getLogDataPanel(*data, getWorkFrame()) : nullptr;
    if (shown == nullptr) {
      auto* edit = new Qt3TextEdit(getWorkFrame());
      edit->setReadOnly(true);
      // The text is translated, so a marked text shows without its mark.
      edit->setText(fromWString(translate(data != nullptr ? data->getText() : WString())));
      shown = edit;
    }
    getFrameLayout()->addWidget(shown);
  } catch (const Exception&) {
    auto* label = new CompositeLabel(getWorkFrame());
    label->setPixmap(qt::getPixmap(6, u"Exclamation"));
    label->setText(translate(u"Internal error.") + u"\r\n\r\n" + translate(u"Data cannot be shown."));
    getFrameLayout()->addWidget(label);
  }
  setButtons(closeButton, closeButton, true);
  setCaption(caption);
  setWindowIcon(base::getPixmap(4, u"ErrorLog"));
  usePersistentSettings(zor::base::SharedWStringList(u"base.LogDataDialog", u"."));
}

namespace {

// The trace a data object holds: the text of a LogDataArray whose only element is "Text"; empty for
// any other data and for a text without a stack trace.
WString traceOf(const LogDataBase& data) {
  const auto* array = dynamic_cast<const zor::base::LogDataArray*>(&data);
  if (array == nullptr || !array->getArray().isValid()) return {};
  const zor::base::Array& elements = *array->getArray();
  if (elements.size() != 1 || !elements.contains(u"Text")) return {};
  WString trace = elements.getWString(u"Text");
  return os::hasStackTrace(trace) ? trace : WString();
}

// Shown without waiting; it deletes itself when closed.
void showModeless(QWidget* window) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

// The icon of a message box for a log item's icon type.
int messageBoxIcon(std::int32_t iconType) {
  switch (iconType) {
    case MessageBoxData::noIcon: return 0;
    case MessageBoxData::infoIcon: return 1;
    case MessageBoxData::exclamationIcon: return 3;
    case MessageBoxData::fatalIcon: return 5;
    // Icon types not listed fall to 4.
    default: return 4;
  }
}

}  // namespace

bool showStackTrace(const LogDataBase* data, const WString& comment, QWidget* parent) {
  WString trace;
  // This is kept unless the comment gives its own kind; any value other than 0 or 1 is titled
  // "debug/release".
  std::int32_t buildKind = 2;
  if (data != nullptr) {
    // Data of any other class ends here, before the comment is looked at, so a trace in the
    // comment goes unused.
    if (!data->isKindOf(zor::base::classid::LogDataArray)) return false;
    trace = traceOf(*data);
  }
  // Without granted log details nothing is offered, even for a trace found in the data.
  if (!logDetailsGranted()) return false;
  // A trace in the comment wins over one in the data and brings its own build kind.
  if (!comment.empty() && os::hasStackTrace(comment)) {
    trace = comment;
    buildKind = os::getStackTraceBuildKind(comment);
  }
  if (trace.empty()) return false;
  const WString kind = buildKind == 1 ? translate(u"debug") : buildKind == 0 ? translate(u"release")
                                                                            : translate(u"debug/release");
  const WString title = StringConverter::format(translate(u"Open a %1 stack trace"), kind);
  // Programs here have no extension: all files are offered besides "*.exe".
  zor::base::FileFilter programs(u"Programs", u"*.exe");
  programs.add(u"All files", u"*");
  const os::WindowsPath program = getOpenFileName(os::FileSystem::getProgramFilesDirectory(), programs, 0, parent, title);
  // An empty path returns false without showing anything.
  if (program.getText().empty()) return false;
  // The mark keeps the resolved trace from being translated when LogDataDialog falls back to its
  // text editor, which translates what it shows.
  const zor::LogDataWString resolved(untranslatedMark() + os::CSymbolEngine::resolveStackTrace(trace, program));
  showModeless(new LogDataDialog(nullptr, &resolved, u"Stack Trace", parent, nullptr, true));
  return true;
}

void LogSequenceListView::showData(QWidget* parent) {
  const auto* row = dynamic_cast<LogItemListViewItem*>(getAnchorItem());
  if (row == nullptr) return;
  const std::unique_ptr<LogItemBase> item = cloneAs<LogItemBase>(row->getLogItem());
  // A handled stack trace ends here; otherwise the data, or else the comment, is shown under the
  // item's number.
  if (showStackTrace(item->getData(), item->getComment(), parent)) return;
  const WString caption = translate(item->getNumberText());
  if (item->getData() != nullptr) {
    showModeless(new LogDataDialog(nullptr, item->getData(), caption, parent, nullptr, true));
  } else if (!item->getComment().empty() && logDetailsGranted()) {
    showModeless(new MessageBox(caption, item->getComment(),
                                messageBoxIcon(MessageBoxData::iconTypeFromLogType(item->getType())),
                                QMessageBox::Ok, 0, 0, parent, nullptr, true, Qt::MSWindowsFixedSizeDialogHint));
  }
}

}  // namespace zor::ui::qt::base
