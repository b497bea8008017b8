/*
 * Keeps its pages in a one-cell grid. The first page sits in the cell until a second page arrives;
 * then a TabWidget replaces it and takes the first page as tab 0, with its kept icon and label.
 * Later pages become tabs, and the tab widget's changes are passed on as currentChanged.
 */
#include "zor/ui/qt/widgets/tablocationwidget.h"

#include "zor/ui/qt/widgets/tabwidget.h"
#include "zor/ui/qt/kernel/widget.h"

namespace zor::ui::qt {

TabLocationWidget::TabLocationWidget(bool tabsOnTop, QWidget* parent, const char* name, Qt::WindowFlags flags)
    : Qt3Frame(parent, name, flags), layout_(new Qt3GridLayout(this, 1, 1, 0, 0)), tabsOnTop_(tabsOnTop) {}

void TabLocationWidget::addPage(QWidget* page, const QIcon& icon, const WString& label) {
  if (pageCount_ == 0) {
    singlePage_ = page;
    page->setParent(this);
    layout_->addWidget(page, 0, 0);
    page->show();
    singleIcon_ = icon;
    singleLabel_ = label;
    // Only the first page is announced on adding; once there are tabs, announcements come from the
    // tab widget.
    emit currentChanged(page);
  } else {
    if (tabWidget_ == nullptr) {
      layout_->removeWidget(singlePage_);
      tabWidget_ = new TabWidget(this);
      tabWidget_->setTabPosition(tabsOnTop_ ? QTabWidget::North : QTabWidget::South);
      layout_->addWidget(tabWidget_, 0, 0);
      tabWidget_->show();
      tabWidget_->addTab(singlePage_, singleIcon_, singleLabel_);
      singlePage_ = nullptr;
      singleIcon_ = QIcon();
      singleLabel_.clear();
      // The connection is made after the first tab is in, so the tab widget's signal for that tab
      // does not announce the page a second time.
      connect(tabWidget_, &QTabWidget::currentChanged, this,
              [this](int index) { onCurrentChanged(tabWidget_->widget(index)); });
    }
    tabWidget_->addTab(page, icon, label);
  }
  ++pageCount_;
}

QWidget* TabLocationWidget::page(int index) const {
  if (index < 0 || index >= pageCount_) return nullptr;
  if (tabWidget_ == nullptr) return singlePage_;
  return tabWidget_->widget(index);
}

void TabLocationWidget::setReadOnly(bool readOnly) {
  if (tabWidget_ != nullptr) tabWidget_->setReadOnly(readOnly);
  if (auto* single = dynamic_cast<ReadOnlyBase*>(singlePage_)) single->setReadOnly(readOnly);
  ReadOnly::setReadOnly(readOnly);
}

void TabLocationWidget::write(zor::base::Array& array) {
  // Without tabs nothing is stored, so a single page's own state is not written.
  if (tabWidget_ != nullptr) tabWidget_->write(array);
}

void TabLocationWidget::read(zor::base::Array& array, bool notify) {
  if (tabWidget_ != nullptr) tabWidget_->read(array, notify);
}

void TabLocationWidget::onCurrentChanged(QWidget* page) { emit currentChanged(page); }

}  // namespace zor::ui::qt
