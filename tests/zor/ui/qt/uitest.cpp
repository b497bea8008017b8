/*
 * Shared helpers for the widget tests: long messages, checks that a message box fits its screen
 * and shows its whole text, and a timing comparison of zero-width character runs against letters.
 * A gtest environment owns the one QApplication of the run, on the offscreen platform unless one
 * is already chosen. whenModal, whenPopup and the helpers built on them only queue a zero-delay
 * timer, so they must be called before the code that opens the dialog or menu; that code's own
 * event loop then runs the polls every 10 ms, up to 500 times. GrantedPermission replaces the
 * application permission set for its lifetime.
 */
#include "zor/ui/qt/uitest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPixmap>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "support/timebound.h"
#include "zor/base/permission/permissionset.h"
#include "zor/base/permission/rootpermissionset.h"

namespace zor::ui::qt::test {

// Two long paths without blanks in one sentence, so a box that wraps it has to break inside both
// paths.
const QString twoPathsMessage = QStringLiteral(
    "Error 0012:0034\n\nThe common data directory "
    "'C:\\ProgramData\\OrvantaSoftware\\OrvantaMeasurementSuite\\SharedConfiguration\\Instruments\\Calibration' "
    "is reached through the symbolic link "
    "'Z:\\home\\measurement\\shared\\OrvantaMeasurementSuite\\SharedConfiguration\\Linked': no rights are "
    "granted through a link.");

// Repeats part once more than length / part.size() times, so the result is at least length long,
// then cuts it; "ab" with length 5 gives "ababab", cut to "ababa". part must not be empty, since
// its size is the divisor.
QString repeated(const QString& part, int length) { return part.repeated(length / part.size() + 1).left(length); }

QString longNameMessage(QChar filler, int count) {
  // The 300 x's and the count fillers form one name without blanks, so any wrapping has to break
  // inside it.
  return QStringLiteral("Path 'C:\\") + QString(300, QLatin1Char('x')) + QString(count, filler) +
         QStringLiteral("' already exists as a file.");
}

// The path goes between the quotes as it is, with no escaping.
QString notAFullPathMessage(const QString& path) {
  return QStringLiteral("The installation directory \"") + path +
         QStringLiteral("\" is not a full path. Please enter a path that begins with a drive, such as C:\\Program Files.");
}

QString withoutBreakOpportunities(const QString& shown, const QString& message) {
  constexpr QChar wordJoiner(0x2060);
  QString text;
  text.reserve(shown.size());
  for (int at = 0; at < shown.size(); ++at) {
    const int next = text.size();
    const bool expected = next < message.size() && message[next] == shown[at];
    if (shown[at] != breakOpportunity || expected) {
      text += shown[at];
      continue;
    }
    const bool joinerExpected = next < message.size() && message[next] == wordJoiner;
    // A word joiner right after a dropped break belongs to that break and is skipped too, unless
    // the message itself has a joiner at this position.
    if (at + 1 < shown.size() && shown[at + 1] == wordJoiner && !joinerExpected) ++at;
  }
  return text;
}

void expectFitsAndShowsAll(const QWidget& box, const QLabel& label, const QString& message) {
  const QRect available = box.screen()->availableGeometry();
  // The 1,024-pixel limit holds whatever the size of the offscreen screen is.
  EXPECT_LE(box.frameGeometry().width(), 1024);
  EXPECT_TRUE(available.contains(box.frameGeometry()))
      << box.frameGeometry().width() << " x " << box.frameGeometry().height();
  // Hidden buttons are skipped; each visible one must lie inside the box and inside the screen's
  // available area.
  for (const QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
    if (!button->isVisible()) continue;
    EXPECT_TRUE(box.rect().contains(QRect(button->mapTo(&box, QPoint(0, 0)), button->size())))
        << button->text().toStdString();
    EXPECT_TRUE(available.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
        << button->text().toStdString();
  }
  // The label may add break opportunities, but apart from them it must show exactly the message.
  EXPECT_EQ(withoutBreakOpportunities(label.text(), message), message);
  // A wrapping label needs its minimum width and the height its text takes when wrapped at its
  // actual width; a label that does not wrap needs its size hint.
  const QSize needed = label.wordWrap() ? QSize(label.minimumSizeHint().width(), label.heightForWidth(label.width()))
                                        : label.sizeHint();
  EXPECT_LE(needed.width(), label.width());
  EXPECT_LE(needed.height(), label.height());
  // The label, or the scroll area that shows it, lies within the box.
  const QWidget* shown = &label;
  const QScrollArea* area = nullptr;
  // Walks up from the label to the box; the loop does not stop at the first scroll area, so the
  // outermost one found is the one checked.
  for (const QWidget* above = label.parentWidget(); above != nullptr && above != &box; above = above->parentWidget()) {
    if (const auto* scrolling = qobject_cast<const QScrollArea*>(above)) {
      area = scrolling;
      shown = scrolling;
    }
  }
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(box.rect().contains(QRect(shown->mapTo(&box, QPoint(0, 0)), shown->size())));
  if (area != nullptr) {
    const QScrollBar* bar = area->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The bar's range plus one viewport height must reach the label's full height, so every line
    // can be scrolled into view.
    EXPECT_GE(bar->maximum() + area->viewport()->height(), label.height());
    EXPECT_LE(label.width(), area->viewport()->width());
  }
}

void expectZeroWidthRunsShowAsFastAsLetters(int count, const std::function<std::unique_ptr<QWidget>(const QString&)>& makeBox,
                                            const std::function<void(const QWidget&, const QString&)>& expectShownWhole,
                                            const std::function<QString(const QWidget&)>& shownText) {
  using Clock = std::chrono::steady_clock;
  // Times making, showing and exposing one box; the checks run after the clock stops, so they are
  // not part of the time. A zero-width box must show its whole message; the letter box is only
  // checked to be no wider than the screen and to show its text.
  const auto timeToShow = [&](const QString& text, bool zeroWidth) {
    const Clock::time_point start = Clock::now();
    std::unique_ptr<QWidget> box = makeBox(text);
    box->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const Clock::duration took = Clock::now() - start;
    if (zeroWidth) {
      expectShownWhole(*box, text);
    } else {
      EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
      EXPECT_EQ(withoutBreakOpportunities(shownText(*box), text), text);
    }
    return took;
  };
  const QString letters = longNameMessage(QLatin1Char('y'), count);
  const struct {
    const char* name;
    QChar filler;
  } cases[] = {{"word joiners", QChar(0x2060)}, {"left-to-right marks", QChar(0x200E)}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const QString zeroWidth = longNameMessage(each.filler, count);
    Clock::duration usual{};
    Clock::duration took{};
    Clock::duration bound{};
    // Measured again once when a busy machine got in the way (but not when far over).
    for (int attempt = 0; attempt < 2; ++attempt) {
      usual = timeToShow(letters, false);
      took = timeToShow(zeroWidth, true);
      // With letters taking 40 ms and a time bound of 100 ms, the limit is 3 * 40 + 100 = 220 ms.
      bound = 3 * usual + zor::test::timeBound(std::chrono::milliseconds(100));
      // With a bound of 220 ms, a time of 300 ms is measured once more, while 50 ms or 3 s ends
      // the loop at once.
      if (took < bound || took > 10 * bound) break;
    }
    using std::chrono::milliseconds;
    EXPECT_LT(took, bound) << std::chrono::duration_cast<milliseconds>(took).count() << " ms, with letters "
                           << std::chrono::duration_cast<milliseconds>(usual).count() << " ms";
  }
}

namespace {

// Drops the offscreen platform's notes on what it cannot do and on the missing runtime folder;
// passes everything else on.
QtMessageHandler defaultHandler = nullptr;

// defaultHandler is set in SetUp before the application object exists, so it holds the handler
// that was installed before this one.
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("This plugin does not support")) ||
      message.contains(QStringLiteral("XDG_RUNTIME_DIR not set"))) {
    return;
  }
  defaultHandler(type, context, message);
}

// One application object for the whole run, on the offscreen platform unless one is chosen.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Installed before QApplication is made, so the platform plugin's startup notes are filtered
    // too.
    defaultHandler = qInstallMessageHandler(&filterMessages);
    // argc and argv are static because QApplication keeps referring to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  // Destroys the application object after the last test of the run.
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};

// Registered during static initialisation, before main runs the tests; gtest takes ownership of
// the environment.
const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Runs the action once an active modal widget of the wanted class exists; otherwise it schedules
// itself again in 10 ms with one try fewer, so 500 tries give about five seconds before the
// failure.
void poll(std::function<void(QWidget&)> action, const char* className, int triesLeft) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && (className == nullptr || modal->inherits(className))) {
    action(*modal);
    return;
  }
  if (triesLeft == 0) {
    ADD_FAILURE() << "no modal dialog appeared";
    return;
  }
  QTimer::singleShot(10, [action = std::move(action), className, triesLeft] {
    poll(action, className, triesLeft - 1);
  });
}

// As poll, but it waits for an active popup widget that is a QMenu.
void pollPopup(std::function<void(QMenu&)> action, int triesLeft) {
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    action(*menu);
    return;
  }
  if (triesLeft == 0) {
    ADD_FAILURE() << "no popup menu appeared";
    return;
  }
  QTimer::singleShot(10, [action = std::move(action), triesLeft] { pollPopup(action, triesLeft - 1); });
}

}  // namespace

void whenPopup(std::function<void(QMenu&)> action) {
  // The zero delay lets the first poll run once an event loop turns, such as the loop of the menu
  // opened after this call.
  QTimer::singleShot(0, [action = std::move(action)] { pollPopup(action, 500); });
}

void chooseEntry(QMenu& menu, QAction* entry) {
  // Clicks the centre of the entry's rectangle, so the menu takes the same path as for a real
  // click.
  QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(entry).center());
}

void whenModal(std::function<void(QWidget&)> action, const char* className) {
  QTimer::singleShot(0, [action = std::move(action), className] { poll(action, className, 500); });
}

// Searches all descendants and returns the first button whose object name or text matches exactly.
QWidget* findButton(QWidget& widget, const QString& nameOrText) {
  for (QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
    if (button->objectName() == nameOrText || button->text() == nameOrText) return button;
  }
  return nullptr;
}

void clickWhenModal(const QString& nameOrText) {
  // A missing button fails the test and closes the modal widget, so its event loop ends instead of
  // waiting.
  whenModal([nameOrText](QWidget& modal) {
    auto* button = qobject_cast<QAbstractButton*>(findButton(modal, nameOrText));
    if (button == nullptr) {
      ADD_FAILURE() << "no button " << nameOrText.toStdString() << " in " << modal.metaObject()->className();
      modal.close();
      return;
    }
    button->click();
  });
}

void chooseInFileDialog(const QString& hostPath, QString* shownDirectory, QString* shownFilter,
                        QString* shownCaption) {
  whenModal([hostPath, shownDirectory, shownFilter, shownCaption](QWidget& modal) {
    // The cast holds because the class name passed to whenModal lets only widgets that inherit
    // QFileDialog through.
    auto& dialog = static_cast<QFileDialog&>(modal);
    // The folder, filter and caption are read before the dialog is answered and closed.
    if (shownDirectory != nullptr) *shownDirectory = dialog.directory().absolutePath();
    if (shownFilter != nullptr) *shownFilter = dialog.selectedNameFilter();
    if (shownCaption != nullptr) *shownCaption = dialog.windowTitle();
    if (hostPath.isEmpty()) {
      dialog.reject();
      return;
    }
    dialog.selectFile(hostPath);
    // accept is reached through the meta-object system because QFileDialog does not make it
    // public.
    QMetaObject::invokeMethod(&dialog, "accept");
  }, "QFileDialog");
}

GrantedPermission::GrantedPermission(const Permission& permission) {
  // A new set that holds only the given permission becomes the application's set.
  zor::base::SmartPointer<zor::base::MutablePermissionSet> set(new zor::base::MutablePermissionSet(u"test", true));
  set->addPermission(permission);
  zor::base::setApplicationPermissionSet(set);
}

GrantedPermission::~GrantedPermission() {
  // An empty pointer leaves the application with no permission set.
  zor::base::setApplicationPermissionSet(zor::base::SmartPointer<zor::base::PermissionSet>());
}

std::string saveScreenshot(QWidget& widget, const std::string& fileName) {
  const std::string path = std::string(ZOR_TEST_ARTEFACT_DIR) + "/" + fileName;
  // A failed save fails the test, but the path is returned all the same.
  EXPECT_TRUE(widget.grab().save(QString::fromStdString(path), "PNG")) << path;
  return path;
}

}  // namespace zor::ui::qt::test

// Qt's offscreen platform plugin never frees its screen objects, even when the application object
// is destroyed. The leak checker of the sanitizer build is told to pass over that leak of Qt's;
// full stacks let it tell the plugin's allocations from any others.
extern "C" const char* __lsan_default_suppressions() { return "leak:libqoffscreen.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
