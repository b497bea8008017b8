#include "zor/ui/qt/dialogs/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/kernel/timer.h"

namespace zor::ui::qt {

namespace {

const char16_t* const iconNames[] = {nullptr, u"Info", u"Question", u"Exclamation", u"Critical", u"Fatal"};

struct ButtonText {
  QMessageBox::StandardButton button;
  const char16_t* text;
};

const ButtonText buttonTexts[] = {
    {QMessageBox::Ok, u"&Ok"},           {QMessageBox::Cancel, u"&Cancel"},     {QMessageBox::Yes, u"&Yes"},
    {QMessageBox::No, u"&No"},           {QMessageBox::Abort, u"&Abort"},       {QMessageBox::Retry, u"&Retry"},
    {QMessageBox::Ignore, u"&Ignore"},   {QMessageBox::YesToAll, u"Yes to &All"}, {QMessageBox::NoToAll, u"N&o to All"},
};

void addStandardButton(QMessageBox& box, int code) {
  const int button = code & ~(QMessageBox::Default | QMessageBox::Escape);
  if (button == 0) return;
  QPushButton* added = box.addButton(static_cast<QMessageBox::StandardButton>(button));
  if (added == nullptr) return;
  if ((code & QMessageBox::Default) != 0) box.setDefaultButton(added);
  if ((code & QMessageBox::Escape) != 0) box.setEscapeButton(added);
}

}  // namespace

QWidget* defaultDialogParent(QWidget* parent) {
  if (parent != nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return parent;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

MessageBox::MessageBox(int countdown, int resultAtZero, const QString& caption, const QString& text, int iconType,
                       int button0, int button1, int button2, QWidget* parent, const char* name, bool modal,
                       Qt::WindowFlags flags)
    : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, defaultDialogParent(parent), flags),
      countdown_(countdown),
      messageText_(text),
      resultAtZero_(resultAtZero) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  setModal(modal);
  for (int button : {button0, button1, button2}) addStandardButton(*this, button);
  setUpIcon(iconType);
  if (countdown_ != 0) {
    ++countdown_;
    secondEllapsed();
  }
}

MessageBox::MessageBox(const WString& caption, const WString& text, int iconType, int button0, int button1,
                       int button2, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : MessageBox(0, 0, toQString(caption), toQString(text), iconType, button0, button1, button2, parent, name, modal,
                 flags) {}

void MessageBox::setUpIcon(int iconType) {
  if (iconType < 1 || iconType > 5) return;
  setIconPixmap(getPixmap(6, iconNames[iconType]));
  for (const ButtonText& entry : buttonTexts) {
    if (QAbstractButton* shown = button(entry.button)) shown->setText(toQString(translate(entry.text)));
  }
}

void MessageBox::secondEllapsed() {
  --countdown_;
  const QString unit = countdown_ == 1 ? QStringLiteral("second") : QStringLiteral("seconds");
  setText(messageText_ + QString::number(countdown_) + QLatin1Char(' ') + unit);
  if (countdown_ != 0) {
    Timer::singleShot(1000, this, SLOT(secondEllapsed()));
  } else {
    done(resultAtZero_);
  }
}

int showMessageBox(const QString& caption, const QString& text, QWidget* parent, int iconType, int button0,
                   int button1, int button2, int countdown, int resultAtZero) {
  parent = defaultDialogParent(parent);
  QString shownCaption = caption;
  // The framework's windows keep their caption as the window title.
  if (shownCaption.isNull() && parent != nullptr) shownCaption = parent->window()->windowTitle();
  MessageBox box(countdown, resultAtZero, shownCaption, text, iconType, button0, button1, button2, parent, nullptr,
                 true, Qt::MSWindowsFixedSizeDialogHint);
  return box.exec();
}

void information(const WString& text, QWidget* parent, const WString& caption) {
  showMessageBox(toQString(caption), toQString(text), parent, 1, QMessageBox::Ok);
}

int question(const WString& text, QWidget* parent, const WString& caption) {
  return showMessageBox(toQString(caption), toQString(text), parent, 2, QMessageBox::Yes, QMessageBox::No);
}

int questionWithCancel(const WString& text, QWidget* parent, const WString& caption) {
  return showMessageBox(toQString(caption), toQString(text), parent, 2, QMessageBox::Yes, QMessageBox::No,
                        QMessageBox::Cancel);
}

int warning(const WString& text, int button0, int button1, int button2, QWidget* parent, const WString& caption) {
  return showMessageBox(toQString(caption), toQString(text), parent, 3, button0, button1, button2);
}

}  // namespace zor::ui::qt
