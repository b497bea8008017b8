/*
 * Adapts the qt3 wizard to the framework by decorating its window flags, translating the four
 * navigation button texts and converting wide page titles and captions to QString before passing
 * them to the base.
 */
#include "zor/ui/qt/dialogs/wizard.h"

#include <QPushButton>

#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"

namespace zor::ui::qt {

// Unlike the dialog base, no close-button hint is added.
Qt::WindowFlags Wizard::decorated(Qt::WindowFlags flags) {
  if (flags.testFlag(Qt::CustomizeWindowHint)) return flags;
  return flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
}

Wizard::Wizard(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : qt3::Wizard(parent, name, modal, decorated(flags)) {
  backButton()->setText(fromWString(translate(u"< &Back")));
  cancelButton()->setText(fromWString(translate(u"&Cancel")));
  nextButton()->setText(fromWString(translate(u"&Next >")));
  finishButton()->setText(fromWString(translate(u"&Finish")));
}

void Wizard::addPage(QWidget* page, const WString& title) { qt3::Wizard::addPage(page, fromWString(title)); }

void Wizard::insertPage(QWidget* page, const WString& title, int index) {
  qt3::Wizard::insertPage(page, fromWString(title), index);
}

// Declaring the wide overloads would hide the base's QString ones, so these override them and
// forward unchanged.
void Wizard::addPage(QWidget* page, const QString& title) { qt3::Wizard::addPage(page, title); }

void Wizard::insertPage(QWidget* page, const QString& title, int index) {
  qt3::Wizard::insertPage(page, title, index);
}

void Wizard::setCaption(const WString& caption) { setWindowTitle(fromWString(caption)); }

}  // namespace zor::ui::qt
