/*
 * Keeps a label's style sheet as three wide-text parts joined on each change, switches font weight
 * and slant, and turns a plain left press and release into clicked.
 */
#include "zor/ui/qt/widgets/label.h"

#include <QMouseEvent>

#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/stylesheet.h"

namespace zor::ui::qt {

Label::Label(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

Label::Label(const WString& text, QWidget* parent, Qt::WindowFlags flags) : QLabel(fromWString(text), parent, flags) {}

void Label::setColor(zor::base::Color colour) {
  colorPart_ = colorStyle(u"color:", colour);
  composeStyle();
}

void Label::setBackgroundColor(zor::base::Color colour) {
  backgroundPart_ = colorStyle(u"background-color:", colour);
  composeStyle();
}

void Label::setStyleSheet(std::u16string style) {
  extraPart_ = std::move(style);
  composeStyle();
}

// Joined afresh each time, so setting one part keeps the others; the extra part always comes
// first.
void Label::composeStyle() { QWidget::setStyleSheet(toQString(extraPart_ + colorPart_ + backgroundPart_)); }

void Label::setText(std::u16string text) { QLabel::setText(fromWString(text)); }

void Label::setToolTip(std::u16string text) { QWidget::setToolTip(fromWString(text)); }

// Copies the current font, so its family and size stay and only the weight changes.
void Label::setBold(bool bold) {
  QFont font = this->font();
  font.setWeight(bold ? 75 : 50);
  setFont(font);
}

void Label::setItalic(bool italic) {
  QFont font = this->font();
  font.setItalic(italic);
  setFont(font);
}

// A press with another button held or with a modifier cannot start a click, but it still reaches
// QLabel.
void Label::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
      event->modifiers() == Qt::NoModifier) {
    pressed_ = true;
  }
  QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && event->buttons() == Qt::NoButton &&
                     event->modifiers() == Qt::NoModifier && rect().contains(event->pos());
  // Reset on every release, so a press released outside the label never counts later.
  pressed_ = false;
  if (click) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

}  // namespace zor::ui::qt
