/*
 * Paints a label's ends in a surrounding colour, and builds a framed label from a picture label
 * and such a decorated text label placed side by side. DecoratedLabel lets QLabel paint first,
 * then covers each end with horizontal lines and squares that endShape computes from the width and
 * half the height. CompositeLabel keeps its colours, border, gradient and margin in fields. Each
 * setter of these rebuilds the style sheets of the frame and both children through composeStyle,
 * while the text, font and decoration setters pass straight to the text label.
 */
#include "zor/ui/qt/widgets/compositelabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QPixmap>

#include <cmath>
#include <numbers>

#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/widget.h"

namespace zor::ui::qt {

// --- DecoratedLabel ---------------------------------------------------------------------------------------

DecoratedLabel::DecoratedLabel(QWidget* parent, QWidget* reference, Qt::WindowFlags flags)
    : Label(parent, flags), reference_(reference != nullptr ? reference : parent) {
  setMargin(0);
}

// Each line runs from a point on the quarter circle to endX at the same height, so together they
// fill the strip between the arc and that x; 3r steps over an arc about 1.57r long keeps them
// dense. With r = 5, steps is 15 and k runs from 0 to 15, giving 16 lines whose angles grow by 6°.
void DecoratedLabel::fillQuarter(std::vector<QLineF>& lines, Quarter quarter, QPointF centre, double r,
                                 bool toCentre) {
  // Start angles in degrees, indexed by Quarter value, so the order must follow the enum. With y
  // growing downwards, 270° is straight above the centre, so UpperRight sweeps 270°–360°,
  // LowerRight 0°–90°, LowerLeft 90°–180° and UpperLeft 180°–270°.
  static constexpr double starts[] = {270.0, 0.0, 90.0, 180.0};
  const double start = starts[quarter];
  const bool right = quarter == UpperRight || quarter == LowerRight;
  // With toCentre the inside of the circle is filled toward its vertical axis; otherwise the
  // corner outside the arc is filled out to x ± r.
  const double endX = toCentre ? centre.x() : right ? centre.x() + r : centre.x() - r;
  const double steps = 3.0 * r;
  // k is compared with the fractional steps, so a non-integral 3r is rounded down: r = 10.5 gives
  // steps 31.5 and k 0..31.
  for (int k = 0; k <= steps; ++k) {
    const double angle = (start + k * 90.0 / steps) * std::numbers::pi / 180.0;
    const QPointF arc(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
    lines.emplace_back(arc, QPointF(endX, arc.y()));
  }
}

// Every circle is centred at height r. The left end works from x = 0 and the right end from w, and
// decorations 3 and 4 add one r × r corner square. For Decoration1 on the left, the two right
// quarters around (0, r) are filled back to x = 0, a half disc that hollows the end. On the right
// they are centred at w − r and filled outward to w.
DecoratedLabel::EndShape DecoratedLabel::endShape(Decoration decoration, bool leftEnd, double width, double r) {
  EndShape shape;
  const double w = width;
  auto quarter = [&](Quarter q, double cx, bool toCentre) { fillQuarter(shape.lines, q, QPointF(cx, r), r, toCentre); };
  auto square = [&](double x, double y) { shape.squares.emplace_back(x, y, r, r); };
  switch (decoration) {
    case Decoration1:
      quarter(UpperRight, leftEnd ? 0 : w - r, leftEnd);
      quarter(LowerRight, leftEnd ? 0 : w - r, leftEnd);
      break;
    case Decoration2:
      quarter(UpperLeft, leftEnd ? r : w, !leftEnd);
      quarter(LowerLeft, leftEnd ? r : w, !leftEnd);
      break;
    case Decoration3:
      if (leftEnd) {
        quarter(UpperLeft, 2 * r, false);
        quarter(LowerRight, 0, true);
        square(0, 0);
      } else {
        quarter(UpperLeft, w, true);
        quarter(LowerRight, w - 2 * r, false);
        square(w - r, r);
      }
      break;
    case Decoration4:
      if (leftEnd) {
        quarter(UpperRight, 0, true);
        quarter(LowerLeft, 2 * r, false);
        square(0, r);
      } else {
        quarter(UpperRight, w - 2 * r, false);
        quarter(LowerLeft, w, true);
        square(w - r, 0);
      }
      break;
    case None:
      break;
  }
  return shape;
}

// The base label paints its text first, and the ends are drawn over it; nothing is drawn when
// neither end is decorated or the update lies outside the label.
void DecoratedLabel::paintEvent(QPaintEvent* event) {
  Label::paintEvent(event);
  if ((left_ == None && right_ == None) || !event->rect().intersects(rect())) return;
  QPainter painter(this);
  painter.setClipRegion(event->region() & rect());
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The reference is a QPointer, so once it is destroyed the label falls back to its own palette.
  const QWidget* reference = reference_.isNull() ? this : reference_.data();
  const QColor colour = reference->palette().color(QPalette::Window);
  // Pen and brush share the colour, so the lines and the squares' outlines and fills all blend
  // into the background.
  painter.setPen(colour);
  painter.setBrush(colour);
  // Half of height + 1, e.g. 10.5 for a height of 20 and 11 for 21, so circles centred at y = r
  // reach at least the bottom edge.
  const double r = (height() + 1) / 2.0;
  for (const bool leftEnd : {true, false}) {
    const EndShape shape = endShape(leftEnd ? left_ : right_, leftEnd, width(), r);
    painter.drawLines(shape.lines.data(), static_cast<int>(shape.lines.size()));
    for (const QRectF& square : shape.squares) painter.drawRect(square);
  }
}

// --- CompositeLabel ---------------------------------------------------------------------------------------

CompositeLabel::CompositeLabel(QWidget* parent, bool pictureLeft, Qt::WindowFlags flags)
    : Frame(parent, flags),
      picture_(new Label(this)),
      text_(new DecoratedLabel(this, parent)),
      layout_(new HBoxLayout(this)),
      pictureLeft_(pictureLeft),
      textColor_(palette().color(QPalette::WindowText)) {
  // The text label got this frame as parent and the frame's own parent as reference, so its ends
  // take the surrounding window colour; with no parent, the reference falls back to this frame.
  picture_->setObjectName(QStringLiteral("compositePictureLabel"));
  text_->setObjectName(QStringLiteral("compositeTextLabel"));
  layout_->setObjectName(QStringLiteral("compositeLabelLayout"));
  // With no margins or spacing, the picture and the text touch each other and the frame's edges.
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // The picture keeps at least its size hint, while the expanding text takes the remaining width.
  picture_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  // Hidden until setPixmap or setPicture shows it, so an absent picture takes no room.
  picture_->hide();
  text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  if (pictureLeft) {
    layout_->addWidget(picture_);
    layout_->addWidget(text_);
  } else {
    layout_->addWidget(text_);
    layout_->addWidget(picture_);
  }
  // Grows in width but never beyond its size hint in height.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  // backgroundColor_ starts with alpha 0 and both flags start false, so the first sheet has no
  // border and a transparent background.
  composeStyle();
  // Clicks on either part are passed on as the frame's own clicked signal.
  connect(picture_, &Label::clicked, this, &CompositeLabel::clicked);
  connect(text_, &Label::clicked, this, &CompositeLabel::clicked);
}

// Rebuilt whole from the fields on every change: a raised border is lit on the top and left and
// shadowed on the bottom and right.
void CompositeLabel::composeStyle() {
  const QString border = raisedBorder_ ? QStringLiteral(
                                             "border-left: 1px solid palette(light);"
                                             "border-top: 1px solid palette(light);"
                                             "border-right: 1px solid palette(shadow);"
                                             "border-bottom: 1px solid palette(shadow);")
                                       : QStringLiteral("border: 0px;");
  // The gradient, darker to the right, wins over the background colour. A colour with alpha 0
  // becomes transparent; any other is written by name as #RRGGBB, dropping its alpha.
  const QString background =
      gradient_ ? QStringLiteral(
                      "background: qlineargradient(x1:0, y1:0, x2:1, y2:0,stop:0 palette(button),stop:1 palette(dark));")
                : QStringLiteral("background: ") +
                      (backgroundColor_.alpha() == 0 ? QStringLiteral("transparent") : backgroundColor_.name()) +
                      QLatin1Char(';');
  // The type selector, with its namespaces written with '--', limits the rule to CompositeLabel
  // widgets, so the child labels don't take the border.
  QWidget::setStyleSheet(QStringLiteral("zor--ui--qt--CompositeLabel {") + border + background + QLatin1Char('}'));
  // Both children stay transparent so the frame's background shows through. This text becomes each
  // label's extra part, ahead of its own colour and background parts.
  text_->setStyleSheet(toWString(QStringLiteral("background: transparent;color: ") + textColor_.name() +
                                 QLatin1Char(';')));
  picture_->setStyleSheet(toWString(QStringLiteral("background: transparent;margin: ") + QString::number(margin_) +
                                    QStringLiteral("px;")));
}

// Only one end is set; the other keeps whatever setLeftDecoration or setRightDecoration gave it.
void CompositeLabel::setDecoration(DecoratedLabel::Decoration decoration) {
  if (pictureLeft_) {
    text_->setRightDecoration(decoration);
  } else {
    text_->setLeftDecoration(decoration);
  }
}

void CompositeLabel::setText(const QString& text) { text_->setText(text); }

void CompositeLabel::setText(std::u16string text) { text_->setText(fromWString(text)); }

void CompositeLabel::setPixmap(const QPixmap& pixmap) {
  picture_->show();
  picture_->setPixmap(pixmap);
}

void CompositeLabel::setPicture(const QPicture& picture) {
  picture_->show();
  picture_->setPicture(picture);
}

// Unlike setPixmap and setPicture, this leaves the picture label's visibility as it is.
void CompositeLabel::setMovie(QMovie* movie) { picture_->setMovie(movie); }

void CompositeLabel::clearPicture() {
  picture_->hide();
  picture_->clear();
}

void CompositeLabel::clearText() { text_->clear(); }

// Colours, border and margin stay as they are.
void CompositeLabel::clear() {
  clearPicture();
  clearText();
}

void CompositeLabel::setHeaderColors() {
  // Without a parent, the frame's own palette supplies the colours; they are copied, so later
  // palette changes are not followed.
  const QWidget* source = parentWidget() != nullptr ? parentWidget() : this;
  backgroundColor_ = source->palette().color(QPalette::Dark);
  textColor_ = source->palette().color(QPalette::Light);
  composeStyle();
}

void CompositeLabel::setTextFormat(Qt::TextFormat format) { text_->setTextFormat(format); }

void CompositeLabel::setBold(bool bold) { text_->setBold(bold); }

void CompositeLabel::setTextColor(const QColor& colour) {
  textColor_ = colour;
  composeStyle();
}

void CompositeLabel::setTextColor(zor::base::Color colour) { setTextColor(toQColor(colour)); }

void CompositeLabel::setBackgroundColor(const QColor& colour) {
  backgroundColor_ = colour;
  composeStyle();
}

void CompositeLabel::setBackgroundColor(zor::base::Color colour) { setBackgroundColor(toQColor(colour)); }

void CompositeLabel::setMargin(int margin) {
  margin_ = margin;
  composeStyle();
}

// Only the text takes the font; the frame and the picture keep theirs.
void CompositeLabel::setFont(const QFont& font) { text_->setFont(font); }

void CompositeLabel::setGradientBackgroundActive(bool active) {
  // Unchanged values return early, sparing a rebuild of all three style sheets.
  if (active == gradient_) return;
  gradient_ = active;
  composeStyle();
}

void CompositeLabel::setRaisedBorderActive(bool active) {
  if (active == raisedBorder_) return;
  raisedBorder_ = active;
  composeStyle();
}

}  // namespace zor::ui::qt
