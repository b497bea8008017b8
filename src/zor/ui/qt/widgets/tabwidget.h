// Tabs: a tab bar whose page change can be vetoed, and a tab widget that passes its read-only
// state to its pages and stores its current page.
#pragma once

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>

#include "zor/base/storage/arraysupport.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/records.h"
#include "zor/ui/readonly.h"

namespace zor {
namespace ui {
namespace qt {

// Takes no keyboard focus; icons of 20 by 20 pixels.
class TabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit TabBar(QWidget* parent = nullptr);

 signals:
  // A receiver that clears `allow` keeps the current tab.
  void vetoSelected(int index, bool& allow);

 public slots:
  // Another tab than the current one becomes current unless a receiver of vetoSelected vetoes it.
  // Only this slot asks: a click on a tab changes it without asking.
  virtual void setCurrentIndex(int index);
};

// Stored key "currentPage" (Int): the current page.
class TabWidget : public QTabWidget, public zor::ui::ReadOnly, public Identifiable, public zor::base::ArraySupport {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::TabWidget, u"TabWidget")
 public:
  explicit TabWidget(QWidget* parent = nullptr);

  TabBar* tabBar() const { return tabBar_; }

  using QTabWidget::addTab;
  int addTab(QWidget* page, const QIcon& icon, const WString& label);

  // Stores the state and passes it to every page that can be read-only.
  void setReadOnly(bool readOnly) override;

  void write(zor::base::Array& array) override;
  // A stored page that does not exist is ignored.
  void read(zor::base::Array& array, bool notify) override;

 signals:
  // The tab bar's vetoSelected.
  void vetoSelected(int index, bool& allow);

 protected:
  // Taken here: no menu, and none from the ancestors either.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TabBar* tabBar_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
