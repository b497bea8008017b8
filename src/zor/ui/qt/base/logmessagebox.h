// The modal message box that reports a log item: an icon and a message built from the item, standard
// buttons and, on demand, the log history that led to it in a collapsible log view.
#pragma once

#include <QSize>
#include <QString>

#include "zor/base/log/loghistory.h"
#include "zor/base/log/messageboxdata.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/logitem.h"
#include "zor/ui/qt/base/logview.h"

namespace zor {
namespace ui {
namespace qt {

class CompositeLabel;

namespace base {

// Stored keys besides the dialog's: "Info_visible" (whether the log view is shown), "Info_width" and
// "Info_height" (the expanded size). Collapsing keeps the expanded size, so that expanding again gives
// it back; a box that was never expanded grows to fit its log view.
class LogMessageBox : public LogViewDialog {
  Q_OBJECT
 public:
  // The details modes: always a "Show &Log" button, never one, or one only when the history holds an
  // item with a cause.
  static constexpr int detailsAlways = 0;
  static constexpr int detailsNever = 1;
  static constexpr int detailsWhenCaused = 2;

  // Runs a modal box for the data under the key "base.LogMessageBox" and returns 1 when a button of
  // the accept group closed it, else 0. Without settings nothing is stored or restored.
  static int exec(util::PersistentSettings* settings, const zor::base::SmartPointer<zor::base::MessageBoxData>& data,
                  bool withDetails, QWidget* parent);
  // The text "<type> <number>\n\n<reason>" and the icon of the item's type; button codes 1 to 8 are
  // Ok, Cancel, Stop, Yes, No, Retry, Resume and Continue.
  static zor::base::SmartPointer<zor::base::MessageBoxData> createMessageBoxData(const WString& caption,
                                                                                const LogItemBase& item, int button1,
                                                                                int button2, int defaultButton);
  static int execForLogItem(util::PersistentSettings* settings, const WString& caption, const LogItemBase& item,
                            int button1, int button2, int defaultButton, bool withDetails, QWidget* parent);
  // A box captioned "Log" with a single "&Ok".
  static void showLogItem(util::PersistentSettings* settings, const LogItemBase& item, bool withDetails,
                          QWidget* parent);
  // The dialog button of a message-box button code; 0 for a code outside 1 to 8.
  static int toDialogButton(int code);

  LogMessageBox(const zor::base::SmartPointer<zor::base::MessageBoxData>& data, util::PersistentSettings* settings,
                const zor::base::SharedWStringList& key, QWidget* parent, const char* name, bool modal,
                int detailsMode, bool ownHistory);
  ~LogMessageBox() override;

  using LogViewDialog::exec;

  virtual zor::base::SmartPointer<zor::base::LogHistory> getLogHistory() const { return history_; }
  // Icon, text, history, caption and buttons of the data.
  virtual void setMessageBoxData(const zor::base::MessageBoxData& data);
  // Expands or collapses the box.
  virtual void setDetailsVisible(bool show);

  PushButton* getDetailsButton() const { return detailsButton_; }
  CompositeLabel* getLabel() const { return label_; }
  QSize getExpandedSize() const { return expandedSize_; }
  // Whether the log view is shown (or will be once the box is).
  bool isExpanded() const;

  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

 public slots:
  virtual void onShowDetails();

 private:
  void updateDataButton();
  // Shows the text, wrapped where the box would otherwise be wider than its screen allows and
  // scrolling where it would be higher.
  void fitText();
  void fitTextWidth();

  PushButton* detailsButton_ = nullptr;
  CompositeLabel* label_ = nullptr;
  zor::base::SmartPointer<zor::base::LogHistory> history_;
  QSize expandedSize_{-1, -1};
  QString text_;
};

}  // namespace base
}  // namespace qt
}  // namespace ui
}  // namespace zor
