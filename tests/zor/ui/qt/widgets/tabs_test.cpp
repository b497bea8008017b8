/*
 * Tests TabBar, whose vetoSelected signal lets a receiver refuse a change of the current tab. It
 * also tests TabWidget, which uses that bar, passes read-only state to pages that implement
 * ReadOnly and stores its current page in an Array. Finally it tests TabLocationWidget, which
 * shows a single page plainly and moves to a TabWidget once a second page arrives. Stored state is
 * read back to check that a valid index is restored and that a missing or out-of-range one is
 * ignored.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QPixmap>
#include <QSignalSpy>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/ui/qt/widgets/frame.h"
#include "zor/ui/qt/widgets/tablocationwidget.h"
#include "zor/ui/qt/widgets/tabwidget.h"
#include "zor/ui/readonly.h"

namespace zor::ui::qt {
namespace {

using zor::base::Array;
using zor::base::SmartPointer;
using zor::base::undefinedIid;

// A page that can be read-only.
class ReadOnlyPage : public QWidget, public zor::ui::ReadOnly {};

// A solid pixmap gives a non-null icon, so a test can tell that the first page's icon survived the
// move into tabs.
QIcon redIcon() {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::red);
  return QIcon(pixmap);
}

TEST(TabBarTest, AReceiverCanVetoTheSlotsChange) {
  TabBar bar;
  EXPECT_EQ(bar.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(bar.iconSize(), QSize(20, 20));
  bar.addTab(QStringLiteral("a"));
  bar.addTab(QStringLiteral("b"));
  bar.addTab(QStringLiteral("c"));
  bool allowNext = false;
  std::vector<int> asked;
  // The receiver gets the proposed index and a bool it may clear to refuse. The bar asks before it
  // switches.
  QObject::connect(&bar, &TabBar::vetoSelected, [&](int index, bool& allow) {
    asked.push_back(index);
    allow = allowNext;
  });
  // The change is refused, so the bar stays on tab 0, the first one added.
  bar.setCurrentIndex(1);
  EXPECT_EQ(bar.currentIndex(), 0);
  allowNext = true;
  bar.setCurrentIndex(2);
  EXPECT_EQ(bar.currentIndex(), 2);
  bar.setCurrentIndex(2);  // already current: not asked
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
}

TEST(TabWidgetTest, UsesTheVetoingTabBarAndPassesReadOnlyToItsPages) {
  Frame parent;
  TabWidget tabs(&parent);
  EXPECT_EQ(tabs.getClassId(), 0xA000Fu);
  EXPECT_EQ(tabs.getClassName(), u"TabWidget");
  // The accessor of the QTabWidget base and the widget's own accessor return the same bar.
  EXPECT_EQ(tabs.QTabWidget::tabBar(), tabs.tabBar());
  auto* page = new ReadOnlyPage;
  auto* plain = new QWidget;
  EXPECT_EQ(tabs.addTab(page, redIcon(), u"First"), 0);
  tabs.addTab(plain, QIcon(), u"Second");
  EXPECT_EQ(tabs.tabText(0), QStringLiteral("First"));

  bool veto = true;
  // The widget's vetoSelected carries the bar's question through, so refusing here keeps the
  // widget on page 0.
  QObject::connect(&tabs, &TabWidget::vetoSelected, [&](int, bool& allow) { allow = !veto; });
  tabs.tabBar()->setCurrentIndex(1);
  EXPECT_EQ(tabs.currentIndex(), 0);
  veto = false;
  tabs.tabBar()->setCurrentIndex(1);
  EXPECT_EQ(tabs.currentIndex(), 1);

  // page implements ReadOnly and follows the widget's setting both ways.
  tabs.setReadOnly(true);
  EXPECT_TRUE(tabs.isReadOnly());
  EXPECT_TRUE(page->isReadOnly());
  tabs.setReadOnly(false);
  EXPECT_FALSE(page->isReadOnly());

  // A context-menu request ends at the tab widget.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
  // The event starts out ignored, so acceptance afterwards shows that the tab widget consumed it.
  event.ignore();
  QApplication::sendEvent(&tabs, &event);
  EXPECT_TRUE(event.isAccepted());
}

TEST(TabWidgetTest, StoresTheCurrentPageAndIgnoresOneThatDoesNotExist) {
  TabWidget tabs;
  for (int i = 0; i < 3; ++i) tabs.addTab(new QWidget, QIcon(), u"page");
  tabs.setCurrentIndex(2);
  // toArray writes the current index under "currentPage".
  SmartPointer<Array> stored = tabs.toArray();
  EXPECT_EQ(stored->getInt(u"currentPage"), 2);
  tabs.setCurrentIndex(0);
  tabs.read(*stored, false);
  EXPECT_EQ(tabs.currentIndex(), 2);
  // 5 and 3 are past the last index, 2, and -1 is below 0. Each is ignored and the page stays 2,
  // as it does for an Array without the key.
  for (std::int32_t wrong : {5, 3, -1}) {
    Array state;
    state.addInt(u"currentPage", wrong, undefinedIid);
    tabs.read(state, false);
    EXPECT_EQ(tabs.currentIndex(), 2) << wrong;
  }
  Array empty;
  tabs.read(empty, false);
  EXPECT_EQ(tabs.currentIndex(), 2);
}

TEST(TabLocationWidgetTest, OnePageIsShownPlainly) {
  TabLocationWidget location(true, nullptr, "location");
  EXPECT_EQ(location.getClassId(), 0xA0016u);
  EXPECT_EQ(location.getClassName(), u"TabLocationWidget");
  EXPECT_EQ(location.objectName(), QStringLiteral("location"));
  auto* grid = qobject_cast<QGridLayout*>(location.layout());
  ASSERT_NE(grid, nullptr);
  EXPECT_STREQ(grid->metaObject()->className(), "zor::ui::qt::Qt3GridLayout");
  EXPECT_EQ(grid->spacing(), 0);
  EXPECT_EQ(grid->contentsMargins(), QMargins());
  QSignalSpy current(&location, &TabLocationWidget::currentChanged);
  auto* page = new ReadOnlyPage;
  location.addPage(page, redIcon(), u"Only");
  // With one page there is neither a TabWidget nor a tab bar. The page is parented straight to the
  // location widget and shown.
  EXPECT_EQ(location.tabWidget(), nullptr);
  EXPECT_TRUE(location.findChildren<QTabBar*>().isEmpty());
  EXPECT_EQ(page->parent(), &location);
  EXPECT_FALSE(page->isHidden());
  EXPECT_EQ(location.pageCount(), 1);
  EXPECT_EQ(location.page(0), page);
  EXPECT_EQ(location.page(1), nullptr);
  EXPECT_EQ(location.page(-1), nullptr);
  // Adding the first page already reports it as current.
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current.at(0).at(0).value<QWidget*>(), page);
  location.setReadOnly(true);
  EXPECT_TRUE(page->isReadOnly());
  // Without tabs no current page is stored, so the key is absent.
  EXPECT_FALSE(location.toArray()->contains(u"currentPage"));
}

TEST(TabLocationWidgetTest, TheSecondPageBringsTabsThatKeepTheFirstPagesIconAndLabel) {
  // Runs once with tabs on top (North) and once with tabs at the bottom (South).
  for (const bool onTop : {true, false}) {
    TabLocationWidget location(onTop);
    auto* first = new ReadOnlyPage;
    auto* second = new QWidget;
    auto* third = new ReadOnlyPage;
    location.addPage(first, redIcon(), u"First");
    location.addPage(second, QIcon(), u"Second");
    location.addPage(third, QIcon(), u"Third");
    // The tabs hold every page, and tab 0 keeps the first page's red icon and its label "First".
    TabWidget* tabs = location.tabWidget();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabPosition(), onTop ? QTabWidget::North : QTabWidget::South);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("First"));
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Third"));
    EXPECT_EQ(location.pageCount(), 3);
    EXPECT_EQ(location.page(0), first);
    EXPECT_EQ(location.page(2), third);
    EXPECT_EQ(location.page(3), nullptr);

    // The spy starts after all pages are added, so it sees only the switch to index 2, reported
    // with that page's widget.
    QSignalSpy current(&location, &TabLocationWidget::currentChanged);
    tabs->setCurrentIndex(2);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).value<QWidget*>(), third);

    location.setReadOnly(true);
    EXPECT_TRUE(first->isReadOnly());
    EXPECT_TRUE(third->isReadOnly());
    EXPECT_TRUE(tabs->isReadOnly());

    SmartPointer<Array> stored = location.toArray();
    EXPECT_EQ(stored->getInt(u"currentPage"), 2);
    tabs->setCurrentIndex(0);
    // read hands the stored index to the tab widget, which moves back from 0 to 2.
    location.read(*stored, false);
    EXPECT_EQ(tabs->currentIndex(), 2);
  }
}

}  // namespace
}  // namespace zor::ui::qt
