// The licence-agreement widget: the agreement text, read-only, with two radio buttons to accept or
// decline it and an optional check box for one yes/no option that the owner names.
#pragma once

#include "zor/types.h"
#include "zor/ui/qt/widgets/frame.h"

namespace zor {
namespace ui {
namespace qt {

class ButtonGroup;
class CheckBox;
class RadioButton;
class TextEdit;
class Widget;

namespace base {

// Declined at first: the decline button is checked and the text has a light yellow background;
// accepted, the text is white. Every click on a radio button and every setAccepted announces the
// acceptance, also when it repeats the last one. The option's check box is hidden until shown.
class LicenseAgreementWidget : public Frame {
  Q_OBJECT
 public:
  // The text is shown as rich or plain text, as Qt takes it.
  explicit LicenseAgreementWidget(const WString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  bool isAccepted() const { return accepted_; }
  bool showOption() const { return showOption_; }
  const WString& text() const { return text_; }

  TextEdit& textEdit() const { return *textEdit_; }
  RadioButton& acceptButton() const { return *accept_; }
  RadioButton& declineButton() const { return *decline_; }
  CheckBox& optionCheckBox() const { return *option_; }

 signals:
  void acceptanceChanged(bool accepted);

 public slots:
  // Checks the accept or the decline button, then applies the choice as setChoice does.
  void setAccepted(bool accepted);
  void setAcceptanceVisible(bool visible);
  // A new value is kept and shown in the check box; the value held already changes nothing.
  void setShowOption(bool show);
  void setShowOptionVisible(bool visible);
  void setShowOptionText(std::u16string text);
  // 0 accepts, any other id declines; the background follows and acceptanceChanged is announced.
  void setChoice(int id);

 private:
  TextEdit* textEdit_;
  WString text_;
  bool accepted_ = false;
  bool showOption_ = false;
  RadioButton* accept_;
  RadioButton* decline_;
  Widget* box_;
  ButtonGroup* group_;
  CheckBox* option_;
};

}  // namespace base
}  // namespace qt
}  // namespace ui
}  // namespace zor
