// A page container that shows a single page as it is and turns to tabs when a second page comes.
#pragma once

#include <QIcon>

#include "zor/types.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/readonly.h"

namespace zor {
namespace ui {
namespace qt {

class Qt3GridLayout;
class TabWidget;

// The first page's icon and label are kept for its tab. Stores the tab widget's state ("currentPage")
// while there are tabs, nothing before.
class TabLocationWidget : public Qt3Frame, public zor::ui::ReadOnly {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::TabLocationWidget, u"TabLocationWidget")
 public:
  // The tabs above the pages with `tabsOnTop`, else below them.
  explicit TabLocationWidget(bool tabsOnTop = true, QWidget* parent = nullptr, const char* name = nullptr,
                             Qt::WindowFlags flags = {});

  // Takes the page (it becomes a child of this widget or of its tab widget).
  void addPage(QWidget* page, const QIcon& icon, const WString& label);
  // Null for an index that is not a page's.
  QWidget* page(int index) const;
  int pageCount() const { return pageCount_; }
  // Null while there is at most one page.
  TabWidget* tabWidget() const { return tabWidget_; }

  // Passes the state to the tab widget or to a single page that can be read-only, then keeps it.
  void setReadOnly(bool readOnly) override;

  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

 signals:
  void currentChanged(QWidget* page);

 public slots:
  void onCurrentChanged(QWidget* page);

 private:
  TabWidget* tabWidget_ = nullptr;
  QWidget* singlePage_ = nullptr;
  Qt3GridLayout* layout_;
  int pageCount_ = 0;
  QIcon singleIcon_;
  WString singleLabel_;
  bool tabsOnTop_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
