// A test driver loaded into the set-up program (LD_PRELOAD): once the application object exists it
// looks at the program's windows every 20 ms, writes what it sees to the file named by
// ZOR_ROBOT_LOG and answers as a user would, after the plan in ZOR_ROBOT_PLAN:
//   "cancel"  cancels the wizard on its first page;
//   "finish"  accepts the agreement, presses Next (and Yes to questions) and at last Finish; when the
//             installation fails ("Information" is shown) it writes "status|<text>" and cancels.
// Every message box is written as "box|<caption>|<texts>" and closed with "&Yes" or "&Ok"; the
// wizard's window title is written once as "wizard|<title>". After 60 s it ends the process with
// exit code 99, so that a program that hangs cannot hold a test.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

int ticks = 0;
bool wizardSeen = false;

void note(const QString& line) {
  QFile log(QString::fromLocal8Bit(std::getenv("ZOR_ROBOT_LOG")));
  if (log.open(QIODevice::Append)) log.write((line + "\n").toUtf8());
}

QAbstractButton* button(QWidget& window, const QString& nameOrText) {
  for (QAbstractButton* candidate : window.findChildren<QAbstractButton*>()) {
    if ((candidate->objectName() == nameOrText || candidate->text() == nameOrText) && candidate->isVisible() &&
        candidate->isEnabled()) {
      return candidate;
    }
  }
  return nullptr;
}

// Clicks from the event loop, never from inside a tick: a click that opens a modal box would hold
// the tick, and with it this driver, until the box closes.
void press(QAbstractButton* target) { QTimer::singleShot(0, target, &QAbstractButton::click); }

void answerBox(QWidget& box) {
  QString texts;
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts += label->text().replace('\n', ' ') + " ";
  }
  note("box|" + box.windowTitle() + "|" + texts.trimmed());
  for (const char* text : {"&Yes", "&Ok", "OK"}) {
    if (QAbstractButton* pressed = button(box, QString::fromLatin1(text))) {
      press(pressed);
      return;
    }
  }
  QTimer::singleShot(0, &box, &QWidget::close);
}

void driveWizard(QWidget& wizard, const QString& plan) {
  if (!wizardSeen) {
    wizardSeen = true;
    note("wizard|" + wizard.windowTitle());
  }
  if (plan == "cancel") {
    if (QAbstractButton* cancel = button(wizard, "cancel")) press(cancel);
    return;
  }
  for (QRadioButton* radio : wizard.findChildren<QRadioButton*>()) {
    if (radio->isVisible() && radio->text().startsWith("I &accept") && !radio->isChecked()) {
      press(radio);
      return;
    }
  }
  QWidget* information = wizard.findChild<QWidget*>("information");
  if (information != nullptr && information->isVisible()) {
    if (QLabel* status = wizard.findChild<QLabel*>("status")) note("status|" + status->text());
    if (QAbstractButton* cancel = button(wizard, "cancel")) press(cancel);
    return;
  }
  for (const char* name : {"next", "finish"}) {
    if (QAbstractButton* pressed = button(wizard, QString::fromLatin1(name))) {
      note(QString("press|") + name);
      press(pressed);
      return;
    }
  }
}

void tick() {
  if (++ticks > 3000) {
    note("timeout");
    std::_Exit(99);
  }
  const QString plan = QString::fromLocal8Bit(std::getenv("ZOR_ROBOT_PLAN"));
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->findChild<QPushButton*>("next") == nullptr) {
    answerBox(*modal);
    return;
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->findChild<QPushButton*>("next") != nullptr) {
      driveWizard(*window, plan);
      return;
    }
  }
}

void start() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, &tick);
  timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
