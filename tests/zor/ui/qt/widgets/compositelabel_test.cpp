/*
 * Tests CompositeLabel, a widget whose horizontal layout holds a picture label and a text label
 * that carries end decorations, together with the static geometry and painting of DecoratedLabel.
 * The composite label rebuilds its own style sheet from its border, background, text colour and
 * margin settings. Each test therefore changes those settings and compares the exact sheet strings
 * that result. The constructor's boolean decides which part comes first in the layout, and
 * setDecoration uses it to pick the end of the text that is decorated. The DecoratedLabel tests
 * check the line and square generators directly, then sample painted pixels against a reference
 * widget's Window colour.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include "zor/ui/qt/widgets/compositelabel.h"
#include "zor/ui/qt/kernel/widget.h"

namespace zor::ui::qt {
namespace {

// Wraps declarations in the selector block the label writes. The selector is the class name with
// :: written as --, so the expected sheets match the widget's text character for character.
QString frameStyle(const QString& inside) { return QStringLiteral("zor--ui--qt--CompositeLabel {") + inside + "}"; }

// Expected fragments for the raised border (light on top and left, shadow on bottom and right) and
// for the gradient background. The tests join them border first, then background, which is the
// order the label writes them.
const QString raisedBorder = QStringLiteral(
    "border-left: 1px solid palette(light);border-top: 1px solid palette(light);"
    "border-right: 1px solid palette(shadow);border-bottom: 1px solid palette(shadow);");
const QString gradient = QStringLiteral(
    "background: qlineargradient(x1:0, y1:0, x2:1, y2:0,stop:0 palette(button),stop:1 palette(dark));");

TEST(CompositeLabelTest, AFreshLabelHasItsPartsAndTheBareStyle) {
  Widget parent;
  CompositeLabel label(&parent, true);
  // With no border and no background set, the label still writes an explicit "border: 0px" and a
  // transparent background rather than an empty sheet.
  EXPECT_EQ(label.styleSheet(), frameStyle("border: 0px;background: transparent;"));
  // The picture part stays hidden until a pixmap is set.
  EXPECT_TRUE(label.pictureLabel().isHidden());
  EXPECT_EQ(label.pictureLabel().objectName(), QStringLiteral("compositePictureLabel"));
  EXPECT_EQ(label.textLabel().objectName(), QStringLiteral("compositeTextLabel"));
  EXPECT_EQ(label.textLabel().margin(), 0);
  EXPECT_EQ(label.pictureLabel().styleSheet(), QStringLiteral("background: transparent;margin: 3px;"));
  // The text colour defaults to the label's own WindowText palette colour, written as a #rrggbb
  // name.
  EXPECT_EQ(label.textLabel().styleSheet(),
            QStringLiteral("background: transparent;color: ") + label.palette().color(QPalette::WindowText).name() + ";");
  auto* layout = qobject_cast<QHBoxLayout*>(label.layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->objectName(), QStringLiteral("compositeLabelLayout"));
  EXPECT_EQ(layout->spacing(), 0);
  EXPECT_EQ(layout->contentsMargins(), QMargins());
  // With the constructor's second argument true, the picture is the layout's first item. The label
  // named right below passes false and gets the text first.
  EXPECT_EQ(layout->itemAt(0)->widget(), &label.pictureLabel());
  EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(label.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
  EXPECT_EQ(label.getClassId(), 0xA001Bu);
  EXPECT_STREQ(label.metaObject()->className(), "zor::ui::qt::CompositeLabel");

  CompositeLabel right(&parent, false);
  EXPECT_EQ(right.layout()->itemAt(0)->widget(), &right.textLabel());
}

TEST(CompositeLabelTest, TheStyleIsComposedFromBorderBackgroundColoursAndMargin) {
  Widget parent;
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Dark, QColor(0x12, 0x34, 0x56));
  palette.setColor(QPalette::Light, QColor(0xab, 0xcd, 0xef));
  parent.setPalette(palette);
  CompositeLabel label(&parent, true);

  label.setRaisedBorderActive(true);
  label.setGradientBackgroundActive(true);
  // With both flags set, the border comes before the gradient, and the gradient stands in for any
  // plain background colour.
  EXPECT_EQ(label.styleSheet(), frameStyle(raisedBorder + gradient));
  label.setGradientBackgroundActive(false);
  // A plain colour shows once the gradient is off. Here 255, 0, 16 is written as #ff0010.
  label.setBackgroundColor(zor::base::Color(255, 0, 16));
  EXPECT_EQ(label.styleSheet(), frameStyle(raisedBorder + "background: #ff0010;"));
  label.setRaisedBorderActive(false);
  // A colour with alpha 0 is written as "transparent". Turning the raised border off brings back
  // "border: 0px".
  label.setBackgroundColor(QColor(1, 2, 3, 0));
  EXPECT_EQ(label.styleSheet(), frameStyle("border: 0px;background: transparent;"));

  label.setTextColor(zor::base::Color(0, 128, 0));
  EXPECT_EQ(label.textLabel().styleSheet(), QStringLiteral("background: transparent;color: #008000;"));
  // The margin goes into the picture part's sheet in pixels: 7 gives "margin: 7px".
  label.setMargin(7);
  EXPECT_EQ(label.pictureLabel().styleSheet(), QStringLiteral("background: transparent;margin: 7px;"));

  // setHeaderColors takes the background from the Dark colour and the text colour from the Light
  // colour of the palette the label inherited from its parent. So 0x12, 0x34, 0x56 gives #123456
  // and 0xab, 0xcd, 0xef gives #abcdef.
  label.setHeaderColors();
  EXPECT_EQ(label.styleSheet(), frameStyle("border: 0px;background: #123456;"));
  EXPECT_EQ(label.textLabel().styleSheet(), QStringLiteral("background: transparent;color: #abcdef;"));
}

TEST(CompositeLabelTest, PictureAndTextPartsAndTheirClicks) {
  CompositeLabel label(nullptr, true);
  label.resize(200, 30);
  QPixmap pixmap(8, 8);
  pixmap.fill(Qt::red);
  label.setPixmap(pixmap);
  EXPECT_FALSE(label.pictureLabel().isHidden());
  label.setText(u"wide");
  EXPECT_EQ(label.textLabel().text(), QStringLiteral("wide"));
  label.setBold(true);
  // 75 is Qt's bold weight on its 0 to 99 weight scale.
  EXPECT_EQ(label.textLabel().font().weight(), 75);

  QSignalSpy clicked(&label, &CompositeLabel::clicked);
  // The parts are sized by hand so that the click point (5, 5) lies inside each of them, whatever
  // the layout did.
  label.textLabel().resize(50, 20);
  label.pictureLabel().resize(20, 20);
  // A click on either part emits the composite label's clicked signal, so the count rises by one
  // for each click.
  QTest::mouseClick(&label.textLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clicked.count(), 1);
  QTest::mouseClick(&label.pictureLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clicked.count(), 2);

  // clearPicture hides the picture part again, and clear empties the text.
  label.clearPicture();
  EXPECT_TRUE(label.pictureLabel().isHidden());
  label.clear();
  EXPECT_EQ(label.textLabel().text(), QString());

  // The decoration goes to the end of the text next to the picture.
  label.setDecoration(DecoratedLabel::Decoration2);
  // On the picture-first label the decoration lands on the text's right end and the left end stays
  // None. On the text-first label it lands on the left end.
  EXPECT_EQ(label.textLabel().rightDecoration(), DecoratedLabel::Decoration2);
  EXPECT_EQ(label.textLabel().leftDecoration(), DecoratedLabel::None);
  CompositeLabel right(nullptr, false);
  right.setDecoration(DecoratedLabel::Decoration3);
  EXPECT_EQ(right.textLabel().leftDecoration(), DecoratedLabel::Decoration3);
}

// fillQuarter fills a quarter disc of radius 11 about c = (20, 11) with horizontal lines, and 34
// are expected for this radius. With toCentre each line runs from the arc to c.x. Without it, each
// line runs from the arc out to c.x + r or c.x - r.
TEST(DecoratedLabelTest, AQuarterOfRadiusElevenIsThirtyFourLines) {
  struct Case {
    DecoratedLabel::Quarter quarter;
    bool toCentre;
    QLineF first;
    QLineF last;
  };
  const QPointF c(20, 11);
  // Each quarter's lines run clockwise on screen. UpperRight goes from the top (20, 0) down to the
  // side (31, 11), and LowerLeft goes from the bottom (20, 22) up to the side (9, 11). With
  // toCentre, UpperRight's top line ends at c.x and has zero length. Without it, the side line
  // (31, 11) to (31, 11) is the one with zero length.
  const Case cases[] = {
      {DecoratedLabel::UpperRight, true, {20, 0, 20, 0}, {31, 11, 20, 11}},
      {DecoratedLabel::UpperRight, false, {20, 0, 31, 0}, {31, 11, 31, 11}},
      {DecoratedLabel::LowerRight, true, {31, 11, 20, 11}, {20, 22, 20, 22}},
      {DecoratedLabel::LowerLeft, false, {20, 22, 9, 22}, {9, 11, 9, 11}},
      {DecoratedLabel::UpperLeft, true, {9, 11, 20, 11}, {20, 0, 20, 0}},
  };
  for (const Case& k : cases) {
    std::vector<QLineF> lines;
    DecoratedLabel::fillQuarter(lines, k.quarter, c, 11.0, k.toCentre);
    ASSERT_EQ(lines.size(), 34u) << k.quarter;
    // Only the first and last lines are compared, to within 1e-9. Every line must also be
    // horizontal, as checked below.
    for (const QLineF* line : {&lines.front(), &lines.back()}) {
      const QLineF& expected = line == &lines.front() ? k.first : k.last;
      EXPECT_NEAR(line->x1(), expected.x1(), 1e-9) << k.quarter;
      EXPECT_NEAR(line->y1(), expected.y1(), 1e-9) << k.quarter;
      EXPECT_NEAR(line->x2(), expected.x2(), 1e-9) << k.quarter;
      EXPECT_NEAR(line->y2(), expected.y2(), 1e-9) << k.quarter;
    }
    for (const QLineF& line : lines) EXPECT_DOUBLE_EQ(line.y1(), line.y2());
  }
}

// endShape gives, for one end of a label of width w and end radius r, the lines to paint and any
// r-by-r squares to fill.
TEST(DecoratedLabelTest, EndShapesFollowTheTable) {
  const double w = 100;
  const double r = 11;
  struct Case {
    DecoratedLabel::Decoration decoration;
    bool left;
    std::vector<QRectF> squares;
  };
  // Decorations 1 and 2 give arc lines only, and 3 and 4 add one square. Decoration 3 puts its
  // square at the top on the left and at the bottom on the right. Decoration 4 does the reverse.
  // Squares sit at x 0 on the left and at x w - r on the right.
  const Case cases[] = {
      {DecoratedLabel::None, true, {}},
      {DecoratedLabel::Decoration1, true, {}},
      {DecoratedLabel::Decoration2, false, {}},
      {DecoratedLabel::Decoration3, true, {QRectF(0, 0, r, r)}},
      {DecoratedLabel::Decoration3, false, {QRectF(w - r, r, r, r)}},
      {DecoratedLabel::Decoration4, true, {QRectF(0, r, r, r)}},
      {DecoratedLabel::Decoration4, false, {QRectF(w - r, 0, r, r)}},
  };
  for (const Case& k : cases) {
    const DecoratedLabel::EndShape shape = DecoratedLabel::endShape(k.decoration, k.left, w, r);
    // Any decoration other than None yields 68 lines, twice the 34 of one radius-11 quarter.
    EXPECT_EQ(shape.lines.size(), k.decoration == DecoratedLabel::None ? 0u : 68u) << k.decoration << k.left;
    EXPECT_EQ(shape.squares, k.squares) << k.decoration << k.left;
  }
  // Value 1 on the right: the corners outside an arc about (w - r, r) reach the right edge.
  const DecoratedLabel::EndShape right = DecoratedLabel::endShape(DecoratedLabel::Decoration1, false, w, r);
  for (const QLineF& line : right.lines) EXPECT_DOUBLE_EQ(line.x2(), w);
  // Value 2 on the left: about (r, r), out to x = 0.
  const DecoratedLabel::EndShape left = DecoratedLabel::endShape(DecoratedLabel::Decoration2, true, w, r);
  for (const QLineF& line : left.lines) EXPECT_DOUBLE_EQ(line.x2(), 0.0);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Counts paint events and returns false, so each event still reaches the label.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The label's own background is blue. The decorated ends must show the reference widget's Window
// colour, red, instead.
TEST(DecoratedLabelTest, EndsArePaintedInTheReferenceWindowColourAtTheNextPaint) {
  Widget reference;
  QPalette palette = reference.palette();
  palette.setColor(QPalette::Window, Qt::red);
  reference.setPalette(palette);
  Widget parent;
  DecoratedLabel label(&parent, &reference);
  QPalette own = label.palette();
  own.setColor(QPalette::Window, Qt::blue);
  label.setPalette(own);
  label.setAutoFillBackground(true);
  label.setGeometry(0, 0, 100, 21);
  parent.resize(100, 21);
  parent.show();
  // Lets the show and the first paint run now, so the counter installed later sees only paints
  // caused by the decoration setters.
  QApplication::processEvents();

  const QImage plain = label.grab().toImage();
  // Before any decoration, the left edge shows the label's own blue.
  EXPECT_EQ(plain.pixelColor(1, 10), QColor(Qt::blue));

  PaintCounter counter;
  label.installEventFilter(&counter);
  // The decoration setters schedule no paint by themselves: no paint event arrives while events
  // are processed. The grab below paints the widget afresh, and that is where the ends appear.
  label.setLeftDecoration(DecoratedLabel::Decoration1);
  label.setRightDecoration(DecoratedLabel::Decoration1);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);

  const QImage image = label.grab().toImage();
  // Left: a half disc cut into the end; right: the corners outside the rounded end. Edges are
  // antialiased, so the points lie clear of them.
  auto red = [&](int x, int y) { return image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).blue() < 60; };
  auto blue = [&](int x, int y) { return image.pixelColor(x, y).blue() > 200 && image.pixelColor(x, y).red() < 60; };
  // Points (2, 10) and (99, 0) lie in the painted ends. Points (9, 1), (50, 10) and (85, 10) lie
  // in the label's own background.
  EXPECT_TRUE(red(2, 10));
  EXPECT_TRUE(blue(9, 1));
  EXPECT_TRUE(blue(50, 10));
  EXPECT_TRUE(red(99, 0));
  EXPECT_TRUE(blue(85, 10));
}

}  // namespace
}  // namespace zor::ui::qt
