// The log views' containers: a tab widget with one page per log list view, and the dialog that
// hosts one with "&Save Log" and "&Data".
#pragma once

#include <QIcon>
#include <QPointer>

#include "zor/base/log/logsequence.h"
#include "zor/types.h"
#include "zor/ui/qt/qt3/listview.h"
#include "zor/ui/qt/widgets/tablocationwidget.h"
#include "zor/ui/qt/dialogs/zordialog.h"

namespace zor {
namespace ui {
namespace qt {

class PushButton;

namespace base {

class LogSequenceListView;

// Tabs on top once a second page comes. Announces any change of a page's sequence.
class LogView : public TabLocationWidget {
  Q_OBJECT
 public:
  explicit LogView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

  // A page titled with the view's translated title.
  void addLogView(LogSequenceListView* view, const QIcon& icon);

 signals:
  void logSequenceDataChanged();

 public slots:
  void onLogSequenceChange(const zor::base::LogSequence& sequence);
};

// "&Data" is enabled while the anchor row of the list view in front has something to show; the apply
// event shows it then. The state of the log view is stored with the dialog's.
class LogViewDialog : public ZorDialog {
  Q_OBJECT
 public:
  // Buttons from the set (after a stretch) and the caption; the window icon "ErrorLog".
  LogViewDialog(util::PersistentSettings* settings, QWidget* parent, const char* name, bool modal, int buttonSet,
                int defaultButton, const WString& caption);
  ~LogViewDialog() override;

  // Deletes the previous log view and shows this one (may be null) in the work frame.
  void setLogView(LogView* view);
  LogView* getLogView() const { return logView_; }
  PushButton* getSaveLogButton() const { return saveLogButton_; }
  PushButton* getDataButton() const { return dataButton_; }
  // The list view in front; null when the page in front is none.
  LogSequenceListView* getCurrentListView() const { return currentListView_.data(); }

  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

 public slots:
  void onSaveLog();
  void onShowData();
  void onOtherLogActivated(QWidget* page);
  void onCurrentItemChanged(zor::ui::qt::qt3::ListViewItem* item, zor::ui::qt::qt3::ListViewItem* previous);

 protected:
  void customEvent(QEvent* event) override;

 private:
  PushButton* saveLogButton_;
  PushButton* dataButton_;
  LogView* logView_ = nullptr;
  QPointer<LogSequenceListView> currentListView_;
  QMetaObject::Connection anchorConnection_;
};

}  // namespace base
}  // namespace qt
}  // namespace ui
}  // namespace zor
