// The busy scope over a window: which of the user's input reaches the window while it lasts, the
// cursor it shows, and the end of serving once it is cancelled.
#include "zor/app/installer/busyscope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace zor::app::installer {
namespace {

// A dialog as a wizard has it: an edit, a default button that Alt+Right presses too, and Cancel.
class Window : public QDialog {
 public:
  Window() {
    auto* layout = new QHBoxLayout(this);
    edit = new QLineEdit(this);
    next = new QPushButton(QStringLiteral("&Next >"), this);
    cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    layout->addWidget(edit);
    layout->addWidget(next);
    layout->addWidget(cancel);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { ++nextClicks; });
    auto* nextKey = new QShortcut(QKeySequence(int(Qt::ALT) | int(Qt::Key_Right)), this);
    connect(nextKey, &QShortcut::activated, next, &QPushButton::click);
    connect(cancel, &QPushButton::clicked, this, [this] { ++cancelClicks; });
    connect(this, &QDialog::rejected, this, [this] { ++rejects; });
  }

  QLineEdit* edit;
  QPushButton* next;
  QPushButton* cancel;
  int nextClicks = 0;
  int cancelClicks = 0;
  int rejects = 0;
};

// One kind of input: what the user does, and what of it shows when the window gets it.
struct Input {
  const char* name;
  std::function<void(Window&)> act;
  std::function<bool(const Window&)> arrived;
  bool passes;  // while a scope over the window lasts
};

void show(Window& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.edit->setFocus();
}

// Of the user's input only what cancels reaches the window; the rest is dropped, not kept for later.
// Each input first acts on a window without a scope, which shows that it is one that acts.
TEST(BusyScopeTest, OverAWindowOnlyCancelEscapeAndClosingArrive) {
  const Input inputs[] = {
      {"a click on Cancel", [](Window& w) { QTest::mouseClick(w.cancel, Qt::LeftButton); },
       [](const Window& w) { return w.cancelClicks == 1; }, true},
      {"Escape", [](Window& w) { QTest::keyClick(w.edit, Qt::Key_Escape); },
       [](const Window& w) { return w.rejects == 1; }, true},
      {"closing the window", [](Window& w) { w.windowHandle()->close(); },
       [](const Window& w) { return w.rejects == 1; }, true},
      {"a click on another button", [](Window& w) { QTest::mouseClick(w.next, Qt::LeftButton); },
       [](const Window& w) { return w.nextClicks == 1; }, false},
      {"typing", [](Window& w) { QTest::keyClicks(w.edit, "typed"); },
       [](const Window& w) { return !w.edit->text().isEmpty(); }, false},
      {"Return (the default button)", [](Window& w) { QTest::keyClick(w.edit, Qt::Key_Return); },
       [](const Window& w) { return w.nextClicks == 1; }, false},
      {"a shortcut", [](Window& w) { QTest::keyClick(&w, Qt::Key_Right, Qt::AltModifier); },
       [](const Window& w) { return w.nextClicks == 1; }, false},
      // A button's own shortcut presses it at once and clicks it a moment later.
      {"Cancel's shortcut", [](Window& w) { QTest::keyClick(w.edit, Qt::Key_C, Qt::AltModifier); },
       [](const Window& w) { return w.cancel->isDown() || w.cancelClicks == 1; }, true},
      {"another button's shortcut", [](Window& w) { QTest::keyClick(w.edit, Qt::Key_N, Qt::AltModifier); },
       [](const Window& w) { return w.next->isDown() || w.nextClicks == 1; }, false},
  };
  for (const Input& input : inputs) {
    {
      Window window;
      show(window);
      input.act(window);
      EXPECT_TRUE(input.arrived(window)) << input.name << " acts without a scope";
    }
    Window window;
    show(window);
    {
      BusyScope busy(window, *window.cancel);
      input.act(window);
      EXPECT_TRUE(busy.serve());
      EXPECT_EQ(input.arrived(window), input.passes) << input.name;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(input.arrived(window), input.passes) << input.name << " after the scope";
  }
}

TEST(BusyScopeTest, CancelledItServesNothingMore) {
  Window window;
  show(window);
  std::optional<Qt::CursorShape> shown;
  int fired = 0;
  {
    BusyScope busy(window, *window.cancel);
    if (QCursor* cursor = QGuiApplication::overrideCursor()) shown = cursor->shape();
    QTimer::singleShot(0, [&] { ++fired; });
    EXPECT_TRUE(busy.serve());
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(busy.isCancelled());

    busy.cancel();
    QTimer::singleShot(0, [&] { ++fired; });
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(busy.serve());
    EXPECT_TRUE(busy.isCancelled());
    EXPECT_EQ(fired, 1);
  }
  // The cursor tells the user that the window still answers.
  EXPECT_EQ(shown, Qt::BusyCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace zor::app::installer
