/*
 * Hosts log sequence lists as pages of a tab widget (LogView) and puts one such widget in a dialog
 * (LogViewDialog) with Save Log and Data buttons. LogView passes on every page's sequence change
 * as logSequenceDataChanged. The dialog owns its LogView and follows the page in front through
 * currentChanged. It follows that page's anchor row through the one connection in
 * anchorConnection_, which is dropped before any new one is made. The anchor row decides whether
 * Data is enabled, and Save Log gathers the sequences of all list pages into one file.
 */
#include "zor/ui/qt/base/logview.h"

#include "zor/base/log/logfiledata.h"
#include "zor/exception.h"
#include "zor/translate.h"
#include "zor/ui/qt/base/logmessagebox.h"
#include "zor/ui/qt/dialogs/filedialog.h"
#include "zor/util/logfile.h"
#include "zor/ui/qt/base/imageprovider.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/widgets/qt3frame.h"

namespace zor::ui::qt::base {

LogView::LogView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : TabLocationWidget(true, parent, name, flags) {}

void LogView::addLogView(LogSequenceListView* view, const QIcon& icon) {
  addPage(view, icon, translate(view->getTitle()));
  // The sequence the signal carries is dropped, so listeners of logSequenceDataChanged learn only
  // that some page changed.
  connect(view, &LogSequenceListView::logSequenceChanged, this, &LogView::onLogSequenceChange);
}

void LogView::onLogSequenceChange(const zor::base::LogSequence&) { emit logSequenceDataChanged(); }

LogViewDialog::LogViewDialog(util::PersistentSettings* settings, QWidget* parent, const char* name, bool modal,
                             int buttonSet, int defaultButton, const WString& caption)
    : ZorDialog(settings, parent, name, modal),
      saveLogButton_(new PushButton(translate(u"&Save Log"), this)),
      dataButton_(new PushButton(translate(u"&Data"), this)) {
  getButtonLayout()->addWidget(saveLogButton_);
  connect(saveLogButton_, &QPushButton::clicked, this, &LogViewDialog::onSaveLog);
  getButtonLayout()->addWidget(dataButton_);
  connect(dataButton_, &QPushButton::clicked, this, &LogViewDialog::onShowData);
  // Stays off until the anchor row of a list page has data or a comment to show.
  dataButton_->setEnabled(false);
  setButtons(buttonSet, defaultButton, true);
  setCaption(caption);
  setWindowIcon(base::getPixmap(4, u"ErrorLog"));
}

LogViewDialog::~LogViewDialog() { disconnect(anchorConnection_); }

void LogViewDialog::setLogView(LogView* view) {
  // Returning here keeps the current view from being deleted below when it is set again.
  if (logView_ == view) return;
  disconnect(anchorConnection_);
  // The anchor connection and the list pointer are cleared before the delete, so nothing is left
  // pointing into the old view's pages.
  currentListView_ = nullptr;
  delete logView_;
  logView_ = view;
  if (view == nullptr) return;
  // The size is read before reparenting and restored at the work frame's origin; setParent hides a
  // widget, hence the show() call.
  const QSize size = view->size();
  view->setParent(getWorkFrame());
  view->setGeometry(QRect(QPoint(0, 0), size));
  view->show();
  getFrameLayout()->addWidget(view);
  connect(view, &LogView::currentChanged, this, &LogViewDialog::onOtherLogActivated);
  // Sets up anchor tracking for the first page at once instead of waiting for a currentChanged.
  onOtherLogActivated(view->page(0));
}

void LogViewDialog::onOtherLogActivated(QWidget* page) {
  disconnect(anchorConnection_);
  currentListView_ = nullptr;
  if (page == nullptr) return;
  // Any list of a log sequence, the history lists included.
  if (page->inherits("zor::ui::qt::base::LogSequenceListView")) {
    auto* view = static_cast<LogSequenceListView*>(page);
    currentListView_ = view;
    anchorConnection_ = connect(view, &Qt3ListView::anchorChanged, this, &LogViewDialog::onCurrentItemChanged);
    // anchorChanged fires only on a change, so the button is first set from the anchor row that is
    // already there.
    onCurrentItemChanged(view->getAnchorItem(), nullptr);
  } else {
    dataButton_->setEnabled(false);
  }
}

void LogViewDialog::onCurrentItemChanged(qt3::ListViewItem* item, qt3::ListViewItem*) {
  // A null item or a row of another type leaves the button disabled.
  const auto* row = dynamic_cast<LogItemListViewItem*>(item);
  bool shows = false;
  if (row != nullptr) {
    const LogItemBase& logItem = row->getLogItem();
    shows = logItem.getData() != nullptr || (!logItem.getComment().empty() && logDetailsGranted());
  }
  dataButton_->setEnabled(shows);
}

void LogViewDialog::onShowData() {
  // The QPointer reads null once the list view is destroyed, so a deleted page is never called.
  if (LogSequenceListView* view = currentListView_.data()) view->showData(this);
}

void LogViewDialog::onSaveLog() {
  os::WindowsPath path = saveAsDialog(util::LogFile::getDefaultPath(), util::LogFile::getFileFilter(), 0, this,
                                      translate(u"Save Log As"), false);
  if (path.getText().empty()) return;
  zor::base::SmartPointer<zor::base::LogFileData> content(new zor::base::LogFileData());
  // Pages that are not sequence lists are skipped, and sequences are added in page order.
  if (logView_ != nullptr) {
    for (int i = 0; i < logView_->pageCount(); ++i) {
      if (auto* list = qobject_cast<LogSequenceListView*>(logView_->page(i)); list != nullptr) {
        content->addEntry(list->getLogSequence());
      }
    }
  }
  try {
    util::LogFile::writeToZipArchive(*content, 11, path, true);
  } catch (const Exception& failure) {
    // Written to the log already; the user who asked for the file is told.
    LogMessageBox::showLogItem(nullptr, failure, false, this);
  }
}

void LogViewDialog::customEvent(QEvent* event) {
  if (event->type() != applyEventType) {
    ZorDialog::customEvent(event);
    return;
  }
  // The apply event acts as the Data button would, and only while that button is enabled.
  if (dataButton_->isEnabled()) onShowData();
}

void LogViewDialog::write(zor::base::Array& array) {
  ZorDialog::write(array);
  // The view's state comes after the dialog's in both write and read, so both walk the array in
  // the same order.
  if (logView_ != nullptr) logView_->write(array);
}

void LogViewDialog::read(zor::base::Array& array, bool notify) {
  ZorDialog::read(array, notify);
  if (logView_ != nullptr) logView_->read(array, notify);
}

}  // namespace zor::ui::qt::base
