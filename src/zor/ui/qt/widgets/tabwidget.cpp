/*
 * Implements a tab bar that asks its receivers before a programmatic page change, and a tab widget
 * that installs that bar and forwards its question as its own signal. The widget also passes its
 * read-only state to the pages that support it, and writes and reads its current page through an
 * array.
 */
#include "zor/ui/qt/widgets/tabwidget.h"

#include <QContextMenuEvent>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"

namespace zor::ui::qt {

TabBar::TabBar(QWidget* parent) : QTabBar(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Icons are square, with the side that the image provider reports for these arguments.
  const int side = ImageProviderBase::getWidth(0, false);
  setIconSize(QSize(side, side));
}

void TabBar::setCurrentIndex(int index) {
  // Asking about the tab that is already current would offer a veto for a change that cannot
  // happen, so it returns first.
  if (index == currentIndex()) return;
  bool allow = true;
  // allow starts true and travels by reference, so a receiver can clear it before the base call
  // runs.
  emit vetoSelected(index, allow);
  if (allow) QTabBar::setCurrentIndex(index);
}

TabWidget::TabWidget(QWidget* parent) : QTabWidget(parent), tabBar_(new TabBar(this)) {
  // A signal-to-signal connection, so receivers of the widget's vetoSelected get the same bool
  // reference as the bar's receivers.
  connect(tabBar_, &TabBar::vetoSelected, this, &TabWidget::vetoSelected);
  // QTabWidget needs its bar replaced before any tab is added, which is why this happens in the
  // constructor.
  setTabBar(tabBar_);
}

int TabWidget::addTab(QWidget* page, const QIcon& icon, const WString& label) {
  return QTabWidget::addTab(page, icon, fromWString(label));
}

void TabWidget::setReadOnly(bool readOnly) {
  ReadOnly::setReadOnly(readOnly);
  for (int index = 0; index < count(); ++index) {
    // Pages that do not derive from ReadOnlyBase keep their own state. A page added later does not
    // get this state until the next call.
    if (auto* page = dynamic_cast<ReadOnlyBase*>(widget(index))) page->setReadOnly(readOnly);
  }
}

void TabWidget::write(zor::base::Array& array) { array.addInt(u"currentPage", currentIndex(), zor::base::undefinedIid); }

void TabWidget::read(zor::base::Array& array, bool) {
  if (!array.contains(u"currentPage")) return;
  const std::int32_t page = array.getInt(u"currentPage");
  // A stored index outside the tabs, such as 5 with three tabs, or -1, leaves the current page
  // unchanged.
  if (page >= 0 && page < count()) setCurrentIndex(page);
}

void TabWidget::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace zor::ui::qt
