// Labels made of parts: a label that paints arched ends, and a frame with an optional picture and
// a text whose style is composed from a text colour, a background, a raised border and a margin.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPointer>
#include <QRectF>

#include <vector>

#include "zor/base/value/color.h"
#include "zor/types.h"
#include "zor/ui/qt/widgets/frame.h"
#include "zor/ui/qt/widgets/label.h"

class QMovie;
class QPicture;
class QPixmap;

namespace zor {
namespace ui {
namespace qt {

class HBoxLayout;

// The ends are painted over the label in the window colour of the reference widget's palette (the
// widget given, else the parent, else the label itself), as seen from the label's middle: with r
// half the height (rounded up), 1 hollows the left end and rounds the right end outwards, 2 is its
// mirror image, 3 and 4 are S-shaped slopes, 3 from the upper right to the lower left and 4 the other
// way. A change shows at the next paint.
class DecoratedLabel : public Label {
 public:
  enum Decoration { None = 0, Decoration1 = 1, Decoration2 = 2, Decoration3 = 3, Decoration4 = 4 };
  enum Quarter { UpperRight, LowerRight, LowerLeft, UpperLeft };

  explicit DecoratedLabel(QWidget* parent = nullptr, QWidget* reference = nullptr, Qt::WindowFlags flags = {});

  Decoration leftDecoration() const { return left_; }
  Decoration rightDecoration() const { return right_; }
  void setLeftDecoration(Decoration decoration) { left_ = decoration; }
  void setRightDecoration(Decoration decoration) { right_ = decoration; }

  // What one end is painted with, for a label `width` wide with the radius `r`.
  struct EndShape {
    std::vector<QLineF> lines;
    std::vector<QRectF> squares;
  };
  static EndShape endShape(Decoration decoration, bool leftEnd, double width, double r);
  // Horizontal lines for k = 0 .. 3r from the arc point at the angle start + k * 90° / 3r to the
  // centre's x (`toCentre`), else to the quarter's outer edge.
  static void fillQuarter(std::vector<QLineF>& lines, Quarter quarter, QPointF centre, double r, bool toCentre);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Decoration left_ = None;
  Decoration right_ = None;
  QPointer<QWidget> reference_;
};

class CompositeLabel : public Frame {
  Q_OBJECT
 public:
  // The picture on the left or the right of the text; the picture is hidden until one is set.
  explicit CompositeLabel(QWidget* parent = nullptr, bool pictureLeft = true, Qt::WindowFlags flags = {});

  Label& pictureLabel() const { return *picture_; }
  DecoratedLabel& textLabel() const { return *text_; }

  using QWidget::setFont;

 signals:
  // A click on the picture or the text.
  void clicked();

 public slots:
  // The end of the text next to the picture's side: its right end when the picture is on the left.
  void setDecoration(zor::ui::qt::DecoratedLabel::Decoration decoration);
  void setText(const QString& text);
  void setText(std::u16string text);
  void setPixmap(const QPixmap& pixmap);
  void setPicture(const QPicture& picture);
  void setMovie(QMovie* movie);
  void clearPicture();
  void clearText();
  void clear();
  // The parent's dark colour as background, its light colour as text colour.
  void setHeaderColors();
  void setTextFormat(Qt::TextFormat format);
  void setBold(bool bold);
  void setTextColor(const QColor& colour);
  void setTextColor(zor::base::Color colour);
  void setBackgroundColor(const QColor& colour);
  void setBackgroundColor(zor::base::Color colour);
  virtual void setMargin(int margin);
  virtual void setFont(const QFont& font);
  void setGradientBackgroundActive(bool active);
  void setRaisedBorderActive(bool active);

 private:
  void composeStyle();

  Label* picture_;
  DecoratedLabel* text_;
  HBoxLayout* layout_;
  bool pictureLeft_;
  bool gradient_ = false;
  bool raisedBorder_ = false;
  QColor textColor_;
  QColor backgroundColor_{0, 0, 0, 0};
  int margin_ = 3;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
