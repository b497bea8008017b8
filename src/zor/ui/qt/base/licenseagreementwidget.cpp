/*
 * Builds the licence widget and keeps the text background, accepted_ and the acceptanceChanged
 * signal in step through setChoice, which both button-group clicks and setAccepted reach. The
 * option check box and showOption_ are linked both ways: a toggle calls setShowOption, which
 * ignores the value it already holds.
 */
#include "zor/ui/qt/base/licenseagreementwidget.h"

#include "zor/translate.h"
#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/ui/qt/widgets/textedit.h"
#include "zor/ui/qt/kernel/widget.h"

namespace zor::ui::qt::base {

namespace {

constexpr char16_t acceptedStyle[] = u"QTextEdit { background-color: white; }";
constexpr char16_t declinedStyle[] = u"QTextEdit { background-color: rgb(255, 255, 228); }";

}  // namespace

LicenseAgreementWidget::LicenseAgreementWidget(const WString& text, QWidget* parent, Qt::WindowFlags flags)
    : Frame(parent, flags), textEdit_(new TextEdit(this)), text_(text) {
  auto* layout = new VBoxLayout(this);

  textEdit_->setObjectName(QStringLiteral("text"));
  // Matches accepted_ being false and the decline button checked below; setChoice restyles it
  // later.
  textEdit_->setStyleSheet(WString(declinedStyle));
  textEdit_->setText(text_);
  textEdit_->setReadOnly(true);
  layout->addWidget(textEdit_);

  box_ = new Widget(this);
  box_->setObjectName(QStringLiteral("licenseAgreementWidgetBox"));
  auto* radioLayout = new VBoxLayout(box_);
  radioLayout->setObjectName(QStringLiteral("radioButtonLayout"));
  accept_ = new RadioButton(translate(u"I &accept the terms in this license agreement"), box_);
  radioLayout->addWidget(accept_);
  decline_ = new RadioButton(translate(u"I &do not accept the terms in this license agreement"), box_);
  radioLayout->addWidget(decline_);

  group_ = new ButtonGroup(box_);
  // The ids matter: setChoice treats 0 as accept, so the accept button must carry 0.
  group_->addButton(accept_, 0);
  group_->addButton(decline_, 1);
  // This is set before the connects below, so construction announces nothing.
  decline_->setChecked(true);
  layout->addWidget(box_);

  option_ = new CheckBox(WString(), this);
  option_->hide();
  // showOption_ is still false here, so the box starts unchecked.
  option_->setChecked(showOption_);
  layout->addWidget(option_);

  connect(group_, &QButtonGroup::idClicked, this, &LicenseAgreementWidget::setChoice);
  connect(option_, &QCheckBox::toggled, this, &LicenseAgreementWidget::setShowOption);
}

void LicenseAgreementWidget::setAccepted(bool accepted) {
  (accepted ? accept_ : decline_)->setChecked(true);
  setChoice(accepted ? 0 : 1);
}

void LicenseAgreementWidget::setAcceptanceVisible(bool visible) { box_->setVisible(visible); }

void LicenseAgreementWidget::setShowOption(bool show) {
  // This guard ends the round trip: setChecked emits toggled, which calls this slot again with the
  // same value.
  if (show == showOption_) return;
  showOption_ = show;
  option_->setChecked(show);
}

void LicenseAgreementWidget::setShowOptionVisible(bool visible) { option_->setVisible(visible); }

void LicenseAgreementWidget::setShowOptionText(std::u16string text) { option_->setText(std::move(text)); }

void LicenseAgreementWidget::setChoice(int id) {
  accepted_ = id == 0;
  textEdit_->setStyleSheet(WString(accepted_ ? acceptedStyle : declinedStyle));
  emit acceptanceChanged(accepted_);
}

}  // namespace zor::ui::qt::base
