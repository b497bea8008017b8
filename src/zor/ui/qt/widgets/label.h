// The framework's label: wide-text setters, a style composed of parts, bold and italic switches,
// and a click signal.
#pragma once

#include <QLabel>

#include "zor/base/value/color.h"
#include "zor/types.h"

namespace zor {
namespace ui {
namespace qt {

// The style sheet is always the extra part, the colour part and the background part, in that order.
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  Label(const WString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  using QLabel::setText;
  using QWidget::setStyleSheet;
  using QWidget::setToolTip;

 signals:
  // A press and release of the left button alone, without modifiers, released inside the label.
  void clicked();

 public slots:
  // The colour part: "color:#RRGGBB;".
  virtual void setColor(zor::base::Color colour);
  // The background part: "background-color:#RRGGBB;".
  virtual void setBackgroundColor(zor::base::Color colour);
  // The extra part, taken as it is.
  virtual void setStyleSheet(std::u16string style);
  virtual void setText(std::u16string text);
  virtual void setToolTip(std::u16string text);
  // Weight 75 when set, 50 when not.
  virtual void setBold(bool bold);
  void setBold() { setBold(true); }
  virtual void setItalic(bool italic);
  void setItalic() { setItalic(true); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void composeStyle();

  bool pressed_ = false;
  WString backgroundPart_;
  WString colorPart_;
  WString extraPart_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
