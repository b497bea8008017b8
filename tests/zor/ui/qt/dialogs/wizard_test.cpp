/*
 * Tests the Wizard dialog through its buttons, signals and hooks. A fixture adds four
 * untitled-frame pages titled "Page 0" to "Page 3". Its row() helper reads the current page index
 * and the state of each button into a Row, so the table-driven test can compare whole states after
 * per-page setups and a series of clicks or Alt+arrow keys. The other tests cover button names,
 * texts and translations, and accepting and rejecting through Finish, Cancel and Escape. They also
 * cover mnemonics, the selected signal, inserting and removing pages, window flags and titles, and
 * the showPage and layOutTitleRow overrides of a subclass. Clicks and key presses are sent only
 * after the wizard has been shown and waited on as the active window.
 */
#include "zor/ui/qt/dialogs/wizard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zor/translate.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/widgets/lineedit.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {
namespace {

// What the button row shows: the current page and each button as "-" hidden, "0" disabled, "1" enabled.
struct Row {
  // page is the index that indexOf gives for the current page. Each string holds one character
  // from stateOf.
  int page;
  std::string back, next, finish, help;
  // The defaulted equality lets EXPECT_EQ compare whole rows, and the operator<< below lets gtest
  // print both rows when they differ.
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "page " << row.page << " back " << row.back << " next " << row.next << " finish " << row.finish
             << " help " << row.help;
}

// Hidden is checked first, so a hidden button reads "-" whether or not it is enabled.
std::string stateOf(const QPushButton& button) {
  if (button.isHidden()) return "-";
  return button.isEnabled() ? "1" : "0";
}

// A wizard of four plain pages, shown.
class WizardPagesTest : public ::testing::Test {
 protected:
  // The titles are built by adding i to the character '0', which works for single digits and so
  // for these four pages. The ShowingAPageAnnouncesItsTitle test depends on the title "Page 1".
  WizardPagesTest() {
    for (int i = 0; i < 4; ++i) {
      pages_.push_back(new Qt3Frame(nullptr, ("page" + std::to_string(i)).c_str()));
      wizard_.addPage(pages_.back(), WString(u"Page ") + static_cast<char16_t>(u'0' + i));
    }
  }

  // An ASSERT in a void helper returns only from the helper, so a test that calls show() goes on
  // even if the window never becomes active.
  void show() {
    wizard_.show();
    // The window is made active so that key clicks such as Escape reach the wizard.
    QApplication::setActiveWindow(&wizard_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard_));
  }

  Row row() const {
    return {wizard_.indexOf(wizard_.currentPage()), stateOf(*wizard_.backButton()), stateOf(*wizard_.nextButton()),
            stateOf(*wizard_.finishButton()), stateOf(*wizard_.helpButton())};
  }

  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Members are destroyed in reverse order, so pages_ goes before wizard_. The vector holds raw
  // pointers and deletes no page.
  Wizard wizard_;
  std::vector<QWidget*> pages_;
};

// Each case builds its own Wizard and pages instead of using the fixture's, so no setup or move
// carries over into the next case.
TEST_F(WizardPagesTest, PageSetUpsDecideTheButtons) {
  struct Case {
    const char* what;
    std::function<void(Wizard&, std::vector<QWidget*>&)> setUp;
    // Moves are matched by exact string comparison, and a string that matches none of the four
    // does nothing.
    std::vector<const char*> moves;  // "next", "back", "alt+right", "alt+left"
    Row expected;
  };
  // none is the setup for cases that change nothing before the moves.
  const auto none = [](Wizard&, std::vector<QWidget*>&) {};
  const std::vector<Case> cases = {
      {"the first page has nowhere to go back", none, {}, {0, "0", "1", "-", "1"}},
      {"a middle page goes both ways", none, {"next"}, {1, "1", "1", "-", "1"}},
      {"the last page shows Finish, disabled until enabled", none, {"next", "next", "next"}, {3, "1", "-", "0", "1"}},
      {"a finish-enabled last page", [](Wizard& w, auto& p) { w.setFinishEnabled(p[3], true); },
       {"next", "next", "next"}, {3, "1", "-", "1", "1"}},
      {"a finish-enabled middle page shows Finish in place of Next",
       [](Wizard& w, auto& p) { w.setFinishEnabled(p[1], true); }, {"next"}, {1, "1", "-", "1", "1"}},
      {"Next skips a page that is not appropriate", [](Wizard& w, auto& p) { w.setAppropriate(p[1], false); },
       {"next"}, {2, "1", "1", "-", "1"}},
      {"Back skips it too", [](Wizard& w, auto& p) { w.setAppropriate(p[1], false); }, {"next", "back"},
       {0, "0", "1", "-", "1"}},
      {"an inappropriate last page makes the one before it last",
       [](Wizard& w, auto& p) { w.setAppropriate(p[3], false); }, {"next", "next"}, {2, "1", "-", "0", "1"}},
      {"Next and Back disabled on a page", [](Wizard& w, auto& p) {
         // Disabling both buttons on page 1 is checked after one Next from page 0. Back reads "0"
         // there even though page 0 lies behind it.
         w.setNextEnabled(p[1], false);
         w.setBackEnabled(p[1], false);
       }, {"next"}, {1, "0", "0", "-", "1"}},
      {"a disabled Next is not pressed by Alt+Right", [](Wizard& w, auto& p) { w.setNextEnabled(p[1], false); },
       {"alt+right", "alt+right"}, {1, "1", "0", "-", "1"}},
      {"Alt+Left goes back", none, {"alt+right", "alt+right", "alt+left"}, {1, "1", "1", "-", "1"}},
      {"Help disabled on the page only", [](Wizard& w, auto& p) { w.setHelpEnabled(p[0], false); }, {},
       {0, "0", "1", "-", "0"}},
      {"Help hidden when no page enables it", [](Wizard& w, auto& p) {
         // Help reads "-" only when every page disables it. With page 0 alone disabled it reads
         // "0", as in the case above.
         for (QWidget* page : p) w.setHelpEnabled(page, false);
       }, {}, {0, "0", "1", "-", "-"}},
  };
  for (const Case& c : cases) {
    Wizard wizard;
    std::vector<QWidget*> pages;
    for (int i = 0; i < 4; ++i) {
      pages.push_back(new Qt3Frame());
      wizard.addPage(pages.back(), u"page");
    }
    // The setup runs before show() so that the first page shown already reflects it.
    c.setUp(wizard, pages);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    // Example for the Alt+Right case: the first press moves from page 0 to page 1. There Next is
    // disabled, so the second press leaves the row at page 1 with Next "0".
    for (const std::string move : c.moves) {
      if (move == "next") QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
      if (move == "back") QTest::mouseClick(wizard.backButton(), Qt::LeftButton);
      if (move == "alt+right") QTest::keyClick(&wizard, Qt::Key_Right, Qt::AltModifier);
      if (move == "alt+left") QTest::keyClick(&wizard, Qt::Key_Left, Qt::AltModifier);
    }
    const Row actual{wizard.indexOf(wizard.currentPage()), stateOf(*wizard.backButton()),
                     stateOf(*wizard.nextButton()), stateOf(*wizard.finishButton()), stateOf(*wizard.helpButton())};
    // c.what names the failing case in the gtest output.
    EXPECT_EQ(actual, c.expected) << c.what;
  }
}

// Each button is looked up by its objectName, and its default text and mnemonic are checked. The
// class name from metaObject shows that the type is registered under its full namespace.
TEST_F(WizardPagesTest, ButtonsCarryTheirNamesAndTheFrameworkTexts) {
  const std::vector<std::pair<QPushButton*, const char*>> buttons = {
      {wizard_.backButton(), "back"}, {wizard_.nextButton(), "next"}, {wizard_.finishButton(), "finish"},
      {wizard_.cancelButton(), "cancel"}, {wizard_.helpButton(), "help"}};
  for (const auto& [button, name] : buttons) EXPECT_EQ(button->objectName(), QString::fromLatin1(name));
  EXPECT_EQ(wizard_.backButton()->text(), QStringLiteral("< &Back"));
  EXPECT_EQ(wizard_.cancelButton()->text(), QStringLiteral("&Cancel"));
  EXPECT_EQ(wizard_.nextButton()->text(), QStringLiteral("&Next >"));
  EXPECT_EQ(wizard_.finishButton()->text(), QStringLiteral("&Finish"));
  EXPECT_EQ(wizard_.helpButton()->text(), QStringLiteral("&Help"));
  EXPECT_STREQ(wizard_.metaObject()->className(), "zor::ui::qt::Wizard");
}

// The translations are added before translated is built, and resetLanguage is called before plain
// is built. translated keeps its translated texts after the reset, so the texts are fixed at
// construction. Back has no translation and stays in English.
TEST(WizardTextsTest, ButtonTextsAreTranslated) {
  addTranslation(u"&Next >", u"&Weiter >");
  addTranslation(u"&Cancel", u"Abbre&chen");
  Wizard translated;
  resetLanguage();
  Wizard plain;
  EXPECT_EQ(translated.nextButton()->text(), QStringLiteral("&Weiter >"));
  EXPECT_EQ(translated.cancelButton()->text(), QStringLiteral("Abbre&chen"));
  EXPECT_EQ(translated.backButton()->text(), QStringLiteral("< &Back"));
  EXPECT_EQ(plain.nextButton()->text(), QStringLiteral("&Next >"));
}

// Enabling Finish on page 0 makes Finish usable without moving. Each spy is created after its
// show(), so it counts only the click that follows.
TEST_F(WizardPagesTest, FinishAcceptsAndCancelRejects) {
  wizard_.setFinishEnabled(pages_[0], true);
  show();
  QSignalSpy accepted(&wizard_, &QDialog::accepted);
  click(wizard_.finishButton());
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_EQ(wizard_.result(), QDialog::Accepted);

  show();
  QSignalSpy rejected(&wizard_, &QDialog::rejected);
  click(wizard_.cancelButton());
  EXPECT_EQ(rejected.count(), 1);
  EXPECT_FALSE(wizard_.isVisible());
}

// Escape is sent to the wizard itself. It closes the dialog only once the Cancel button is enabled
// again, leaving the result Rejected.
TEST_F(WizardPagesTest, EscapeCancelsOnlyWhileCancelIsEnabled) {
  show();
  wizard_.cancelButton()->setEnabled(false);
  QTest::keyClick(&wizard_, Qt::Key_Escape);
  EXPECT_TRUE(wizard_.isVisible());

  wizard_.cancelButton()->setEnabled(true);
  QTest::keyClick(&wizard_, Qt::Key_Escape);
  EXPECT_FALSE(wizard_.isVisible());
  EXPECT_EQ(wizard_.result(), QDialog::Rejected);
}

// QKeySequence::mnemonic turns the letter after '&' into Alt plus that letter. Help is not checked
// here.
TEST_F(WizardPagesTest, ButtonMnemonics) {
  const std::vector<std::pair<QPushButton*, Qt::Key>> keys = {{wizard_.backButton(), Qt::Key_B},
                                                              {wizard_.nextButton(), Qt::Key_N},
                                                              {wizard_.finishButton(), Qt::Key_F},
                                                              {wizard_.cancelButton(), Qt::Key_C}};
  for (const auto& [button, key] : keys) {
    EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(int(Qt::ALT) | int(key)))
        << button->objectName().toStdString();
  }
}

// The selected signal carries the title of the page shown, so one Next gives "Page 1". showPage
// can jump straight to a page and hides the previous one.
TEST_F(WizardPagesTest, ShowingAPageAnnouncesItsTitle) {
  show();
  QSignalSpy selected(&wizard_, &qt3::Wizard::selected);
  click(wizard_.nextButton());
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected[0][0].toString(), QStringLiteral("Page 1"));
  wizard_.showPage(pages_[3]);
  EXPECT_EQ(wizard_.currentPage(), pages_[3]);
  EXPECT_TRUE(pages_[3]->isVisible());
  EXPECT_FALSE(pages_[1]->isVisible());
  // The widget is parented to the wizard, so it is freed with it. It was never added as a page, so
  // the current page stays pages_[3].
  wizard_.showPage(new QWidget(&wizard_));  // not a page: nothing happens
  EXPECT_EQ(wizard_.currentPage(), pages_[3]);
}

// Inserting at index 1 shifts the later pages up. An index beyond the end, 99 here, appends, so
// the appended page lands at index 5 of six.
TEST_F(WizardPagesTest, PagesAreInsertedAndRemovedInPlace) {
  auto* inserted = new Qt3Frame();
  wizard_.insertPage(inserted, u"Inserted", 1);
  EXPECT_EQ(wizard_.pageCount(), 5);
  EXPECT_EQ(wizard_.page(1), inserted);
  EXPECT_EQ(wizard_.title(inserted), QStringLiteral("Inserted"));
  auto* appended = new Qt3Frame();
  wizard_.insertPage(appended, u"End", 99);
  EXPECT_EQ(wizard_.page(5), appended);

  show();
  click(wizard_.nextButton());
  EXPECT_EQ(wizard_.currentPage(), inserted);
  // Removing the current page drops the count from six to five and moves to pages_[1], which is
  // now at index 1. The removed page is not deleted by the wizard, so the test deletes it.
  wizard_.removePage(inserted);
  EXPECT_EQ(wizard_.pageCount(), 5);
  EXPECT_EQ(wizard_.currentPage(), pages_[1]);
  delete inserted;
}

// The fourth constructor argument gives the window flags. With empty flags, the wizard sets
// CustomizeWindowHint together with a title and a system menu, but no context-help button. The
// third argument true makes it modal, and the second sets the object name.
TEST(WizardFlagsTest, WithoutCustomizeTheWindowGetsTitleAndSystemMenuButNoHelpButton) {
  Wizard decorated(nullptr, "wizard", true, {});
  const Qt::WindowFlags flags = decorated.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
  EXPECT_TRUE(decorated.isModal());
  EXPECT_EQ(decorated.objectName(), QStringLiteral("wizard"));

  // Flags that already hold CustomizeWindowHint are kept as given, without a title or system menu
  // added.
  Wizard customized(nullptr, nullptr, false, Qt::CustomizeWindowHint);
  EXPECT_TRUE(customized.windowFlags().testFlag(Qt::CustomizeWindowHint));
  EXPECT_FALSE(customized.windowFlags().testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(customized.windowFlags().testFlag(Qt::WindowSystemMenuHint));
}

// An empty WString title stays a null QString. addPage also accepts a QString title, and
// setCaption sets the window title.
TEST(WizardTitlesTest, WideTitlesAndCaption) {
  Wizard wizard;
  auto* untitled = new Qt3Frame();
  wizard.addPage(untitled, WString());
  EXPECT_TRUE(wizard.title(untitled).isNull());
  auto* titled = new Qt3Frame();
  wizard.addPage(titled, QStringLiteral("Qt title"));
  EXPECT_EQ(wizard.title(titled), QStringLiteral("Qt title"));
  wizard.setCaption(u"Orvanta - Installer");
  EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Orvanta - Installer"));
}

// A wizard with its own title row, as applications build it, that records its page switches.
class TitledWizard : public Wizard {
 public:
  // The title frame is a child of the wizard and holds a bold Label in a horizontal layout. It is
  // built here so that layOutTitleRow can place it.
  TitledWizard() : titleFrame_(new Qt3Frame(this, "titleFrame")), title_(new Label(titleFrame_)) {
    new Qt3HBoxLayout(titleFrame_, 8);
    titleFrame_->layout()->addWidget(title_);
    title_->setBold();
  }
  // The index is recorded before the base call, so shown lists every page switch in order,
  // including the first one made by show().
  void showPage(QWidget* page) override {
    shown.push_back(indexOf(page));
    Wizard::showPage(page);
  }
  std::vector<int> shown;
  Label* title() const { return title_; }

 protected:
  // Called with the row layout and the page title. This subclass shows the title in its own label
  // and adds its own frame to the row.
  void layOutTitleRow(QHBoxLayout* layout, const QString& title) override {
    title_->setText(title);
    layout->addWidget(titleFrame_);
  }

 private:
  Qt3Frame* titleFrame_;
  Label* title_;
};

// show() alone goes through the showPage override for page 0 and sets the title. next() then goes
// through both overrides again for page 1.
TEST(WizardHooksTest, TheFirstShowAndEveryPageChangeGoThroughTheOverrides) {
  TitledWizard wizard;
  auto* first = new Qt3Frame();
  auto* second = new Qt3Frame();
  wizard.addPage(first, u"Select installation directory");
  wizard.addPage(second, u"Installation");
  wizard.show();
  EXPECT_EQ(wizard.shown, (std::vector<int>{0}));
  EXPECT_EQ(wizard.title()->text(), QStringLiteral("Select installation directory"));
  wizard.next();
  EXPECT_EQ(wizard.shown, (std::vector<int>{0, 1}));
  EXPECT_EQ(wizard.title()->text(), QStringLiteral("Installation"));
}

// Builds a page with a label, a line edit and an expanding spacer that pushes them to the top.
// Help is disabled on that page. The test waits until the window is exposed before it saves the
// image.
TEST(WizardScreenshotTest, SavesASampleWizardPage) {
  TitledWizard wizard;
  wizard.setCaption(u"Orvanta - Installer");
  auto* page = new Qt3Frame(nullptr, "directoryPage");
  auto* layout = new Qt3VBoxLayout(page, 11, 6);
  layout->addWidget(new Label(u"Please select the directory in which the application is installed.", page));
  auto* edit = new LineEdit(page, "directory");
  edit->setText(QStringLiteral("C:\\Program Files\\Orvanta"));
  layout->addWidget(edit);
  layout->addItem(new Qt3SpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  wizard.addPage(page, u"Select installation directory");
  wizard.addPage(new Qt3Frame(), u"Installation");
  wizard.setHelpEnabled(page, false);
  wizard.resize(500, 450);
  wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
  test::saveScreenshot(wizard, "wizard-page.png");
}

}  // namespace
}  // namespace zor::ui::qt
