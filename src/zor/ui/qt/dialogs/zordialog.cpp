/*
 * Builds the standard dialog's layout in its constructor: the framed work area first, then the
 * button row. setButtons takes at most one accept and one reject button from the tables below,
 * plus Apply, and connects them to ok, cancel and apply. Apply posts an event whose delivery in
 * customEvent runs applyChanges and clears the data-changed state, which in turn disables Apply.
 * Stored state is read when usePersistentSettings sets the key and written on each hide.
 */
#include "zor/ui/qt/dialogs/zordialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <exception>

#include "zor/base/array/array.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/translate.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/kernel/routedevent.h"
#include "zor/util/persistentsettings.h"

namespace zor::ui::qt {

namespace {

const char* const kSource = "ui/qt/zordialog";

// A button's code, the untranslated text handed to translate, and its object name.
struct ButtonKind {
  int code;
  const char16_t* text;
  const char* name;
};

// The first entry of each group also stands for any combination of its codes.
const ButtonKind acceptButtons[] = {{ZorDialog::okButton, u"&Ok", "ok"},
                                    {ZorDialog::retryButton, u"&Retry", "retry"},
                                    {ZorDialog::resumeButton, u"&Resume", "resume"},
                                    {ZorDialog::yesButton, u"&Yes", "yes"},
                                    {ZorDialog::continueButton, u"C&ontinue", "continue"}};
const ButtonKind rejectButtons[] = {{ZorDialog::cancelButton, u"&Cancel", "cancel"},
                                    {ZorDialog::closeButton, u"&Close", "close"},
                                    {ZorDialog::noButton, u"&No", "no"},
                                    {ZorDialog::stopButton, u"&Stop", "stop"}};

// Returns the entry whose code equals the masked bits exactly; anything else gets the first entry.
// Example: an accept part of 1|64 = 65 matches no single entry, so an Ok button is made.
template <std::size_t N>
const ButtonKind& kindOf(const ButtonKind (&kinds)[N], int codes) {
  for (const ButtonKind& kind : kinds) {
    if (kind.code == codes) return kind;
  }
  return kinds[0];
}

// The key of a text's mnemonic without modifiers; 0 without one.
int mnemonicKey(const QString& text) {
  const QKeySequence mnemonic = QKeySequence::mnemonic(text);
  // Masking the modifiers leaves the bare key, so "&Yes" gives Qt::Key_Y and a text without '&'
  // gives 0.
  return mnemonic.isEmpty() ? 0 : (mnemonic[0] & ~Qt::KeyboardModifierMask);
}

}  // namespace

ZorDialog::ZorDialog(util::PersistentSettings* settings, QWidget* parent, const char* name, bool modal,
                     Qt::WindowFlags flags)
    : Qt3Dialog(parent, name, modal, flags),
      workFrame_(new Qt3Frame(this, "zorDialogWorkFrame")),
      formLayout_(new Qt3VBoxLayout(this, 11, 6, "formLayout")),
      frameLayout_(new Qt3VBoxLayout(workFrame_, 11, 6, "frameLayout")),
      buttonLayout_(new Qt3HBoxLayout(6, "buttonLayout")),
      settings_(settings) {
  // In Qt style sheets, "--" stands for "::" in a namespaced class name. The selector therefore
  // reaches only this frame, by its object name, and not the content placed inside it.
  workFrame_->setStyleSheet(QStringLiteral(
      "zor--ui--qt--Qt3Frame#zorDialogWorkFrame {border: 2px solid palette(dark);border-radius: 5px;}"));
  formLayout_->addWidget(workFrame_);
  formLayout_->addLayout(buttonLayout_);
}

ZorDialog::~ZorDialog() = default;

PushButton* ZorDialog::addButton(const char16_t* text, const char* name) {
  // The button is parented to the dialog and appended to the row, so buttons appear left to right
  // in call order.
  auto* button = new PushButton(translate(text), this, name);
  buttonLayout_->addWidget(button);
  return button;
}

void ZorDialog::setButtons(int buttonSet, int defaultButton, bool rightAlign) {
  if (rightAlign) buttonLayout_->addItem(new Qt3SpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  // acceptGroup 0x271 holds Ok, Retry, Resume, Yes and Continue; rejectGroup 0x186 holds Cancel,
  // Close, No and Stop. Example: set 1|2|8 = 11 gives Ok, Cancel and Apply in that order.
  if (const int accept = buttonSet & acceptGroup) {
    const ButtonKind& kind = kindOf(acceptButtons, accept);
    acceptButton_ = addButton(kind.text, kind.name);
    connect(acceptButton_, &QPushButton::clicked, this, &ZorDialog::ok);
  }
  if (const int reject = buttonSet & rejectGroup) {
    const ButtonKind& kind = kindOf(rejectButtons, reject);
    rejectButton_ = addButton(kind.text, kind.name);
    connect(rejectButton_, &QPushButton::clicked, this, &ZorDialog::cancel);
  }
  if ((buttonSet & applyButton) != 0) {
    applyButton_ = addButton(u"&Apply", "apply");
    applyButton_->setEnabled(dataChanged_);
    connect(applyButton_, &QPushButton::clicked, this, &ZorDialog::apply);
    // With Apply present, Escape no longer clicks the reject button and bare letters are no longer
    // taken as mnemonics.
    plainLetterMnemonics_ = false;
    escapeRejects_ = false;
  }
  // The default is looked up only after all buttons exist, so any of them can be chosen.
  if (QPushButton* chosen = getButton(defaultButton)) chosen->setDefault(true);
}

void ZorDialog::removeButtons() {
  delete acceptButton_;
  delete rejectButton_;
  delete applyButton_;
  // The pointers are nulled so that getButton, setDataChanged, apply and Escape stop referring to
  // deleted buttons.
  acceptButton_ = rejectButton_ = applyButton_ = nullptr;
}

QPushButton* ZorDialog::getButton(int code) const {
  if (code == 0) return nullptr;
  // Any code lying wholly within a group selects that group's single button, whatever kind it was
  // made as. Example: getButton(64) returns the Ok button of set 1.
  if ((code & acceptGroup) == code) return acceptButton_;
  if ((code & rejectGroup) == code) return rejectButton_;
  if (code == applyButton) return applyButton_;
  return nullptr;
}

void ZorDialog::usePersistentSettings(const zor::base::SharedWStringList& key) {
  if (!settings_.isValid()) return;
  // The key is kept only with a store and even when restoring fails, so hideEvent still writes
  // under it.
  key_ = key;
  try {
    const zor::base::SmartPointer<zor::base::Array> stored = settings_->restoreSettings(key);
    // Restoring passes notify as false.
    if (stored.isValid()) read(*stored, false);
  } catch (const Exception& exception) {
    Log::writeItemWithContext(exception, MSG_ExceptionRestoringSettings, FNC_usePersistentSettings, CLS_ZorDialog,
                              company::Torvel, logtype::DeveloperOnly, nullptr, nullptr, kSource, 117, {});
  } catch (const std::exception&) {
    Log::writeItem(MSG_ExceptionRestoringSettings, FNC_usePersistentSettings, CLS_ZorDialog, company::Torvel,
                   logtype::DeveloperOnly, nullptr, nullptr, kSource, 120, {});
  }
}

bool ZorDialog::applyChanges() { return true; }

void ZorDialog::setDataChanged(bool changed) {
  // An unchanged value returns early and leaves the Apply button alone.
  if (changed == dataChanged_) return;
  if (applyButton_ != nullptr) applyButton_->setEnabled(changed);
  dataChanged_ = changed;
}

void ZorDialog::ok() {
  if (applyChanges()) accept();
}

void ZorDialog::cancel() { reject(); }

void ZorDialog::apply() {
  if (applyButton_ != nullptr) {
    // Disabling and repainting at once shows Apply as disabled before the posted event runs the
    // possibly slow applyChanges from the event loop.
    applyButton_->setEnabled(false);
    applyButton_->repaint();
  }
  QCoreApplication::postEvent(this, new CustomEvent(applyEventType));
}

void ZorDialog::customEvent(QEvent* event) {
  if (event->type() != applyEventType) {
    Qt3Dialog::customEvent(event);
    return;
  }
  // On success, the state is cleared, which keeps Apply disabled. On failure, the data-changed
  // state stays true and Apply is enabled again.
  if (applyChanges()) {
    setDataChanged(false);
  } else if (applyButton_ != nullptr) {
    applyButton_->setEnabled(true);
  }
}

void ZorDialog::keyPressEvent(QKeyEvent* event) {
  // Escape is always consumed here, so the base dialog's own Escape reject never runs. With
  // escapeRejects_ false or no reject button, Escape does nothing.
  if (event->key() == Qt::Key_Escape) {
    if (escapeRejects_ && rejectButton_ != nullptr) rejectButton_->animateClick(100);
    event->accept();
    return;
  }
  // Only these modifiers count. The keypad modifier is among them, so a keypad key never triggers
  // a mnemonic.
  const Qt::KeyboardModifiers held =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                            Qt::KeypadModifier);
  if (plainLetterMnemonics_ && held == Qt::NoModifier) {
    // This covers every descendant button, including those in the work frame's content. The first
    // visible button with a matching mnemonic is clicked.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
      // A button the user cannot see is not clicked by its letter.
      if (!button->isVisibleTo(this)) continue;
      const int key = mnemonicKey(button->text());
      if (key != 0 && key == event->key()) {
        button->animateClick(100);
        event->accept();
        return;
      }
    }
  }
  // Unmatched keys, and any key with a modifier held, go to the base handler.
  Qt3Dialog::keyPressEvent(event);
}

void ZorDialog::hideEvent(QHideEvent* event) {
  Qt3Dialog::hideEvent(event);
  // Without a store or a key, nothing is written; the state is written after the base handler on
  // every hide.
  if (!settings_.isValid() || key_.isEmpty()) return;
  try {
    settings_->setValue(key_, *toArray(), false);
  } catch (const Exception&) {
    // The state is simply not kept.
  }
}

}  // namespace zor::ui::qt
