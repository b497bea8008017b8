// Build tool: draws the widget layer's icons and writes them as compiled-in entry tables.
//
//   zor_imagegenerator <output.cpp>
//
// Every picture is drawn here from simple shapes; the file names are "<name>_<size><mode>.png"
// with a size letter and the mode N (normal) or A (active, the highlighted variant).
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- Sizes -------------------------------------------------------------------------------------

QSize sizeOf(QChar letter) {
  // Maps a size letter from an image code to its pixel size. M and S give the same 20 x 20, and C
  // is the only non-square size. Its 48 x 16 is the 3:1 ratio of the 300 x 100 box that draw()
  // uses for badges. Any other letter ends the process with status 1, so a mistyped code in a
  // table stops the build instead of yielding an image.
  switch (letter.toLatin1()) {
    case 'C': return {48, 16};  // a badge shown at its own size
    case 'E': return {17, 17};
    case 'H': return {48, 48};
    case 'L': return {32, 32};
    case 'M': return {20, 20};
    case 'S': return {20, 20};
    case 'T': return {9, 9};
    case 'W': return {45, 45};
    case 'X': return {32, 32};
  }
  std::fprintf(stderr, "unknown size letter %c\n", letter.toLatin1());
  std::exit(1);
}

// ---- Drawing helpers: a 100 x 100 box, scaled to the picture ---------------------------------

struct Canvas {
  // The painter is borrowed, not owned. Its current transform maps the 100 x 100 drawing box onto
  // the picture, so every coordinate and width below is in box units. At L size (32 px), a width
  // of 11 is about 3.5 pixels.
  QPainter& p;
  // Symbols draw with this colour unless a call passes its own.
  QColor ink;    // the colour of the symbol
  // Symbols can read this flag. The shown ones ignore it, and only drawBackground and draw act on
  // it.
  bool active;   // the highlighted variant

  // Clears the brush as well, because fill, dot and block leave a solid brush set. Without that, a
  // later polyline or ellipse outline would be filled.
  void pen(double width, const QColor& colour) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
  }
  // The round caps and joins set by pen() make wide strokes end in half circles. Because of that,
  // the ends stick out by half the width beyond the given points.
  void line(std::initializer_list<QPointF> points, double width = 11) {
    pen(width, ink);
    p.drawPolyline(QPolygonF(QVector<QPointF>(points)));
  }
  // Draws with no outline, so the polygon covers exactly its points with no added stroke width.
  void fill(std::initializer_list<QPointF> points) { fill(points, ink); }
  void fill(std::initializer_list<QPointF> points, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF(QVector<QPointF>(points)));
  }
  void dot(double x, double y, double r) { dot(x, y, r, ink); }
  void dot(double x, double y, double r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(x, y), r, r);
  }
  // Strokes a circle outline of radius r around (x, y) and leaves its inside clear.
  void ring(double x, double y, double r, double width = 10) {
    pen(width, ink);
    p.drawEllipse(QPointF(x, y), r, r);
  }
  // Draws a stroked outline with corners of radius 5 in box units, unfilled.
  void box(double x, double y, double w, double h, double width = 9) {
    pen(width, ink);
    p.drawRoundedRect(QRectF(x, y, w, h), 5, 5);
  }
  void block(double x, double y, double w, double h) { block(x, y, w, h, ink); }
  void block(double x, double y, double w, double h, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(x, y, w, h));
  }
  // An arc of a circle from `start` over `span` degrees (counter-clockwise positive), with an
  // arrow head at its end when `head` is set.
  void arc(double x, double y, double r, double start, double span, bool head, double width = 10) {
    pen(width, ink);
    QRectF bounds(x - r, y - r, 2 * r, 2 * r);
    // Qt takes arc angles in sixteenths of a degree. The casts truncate, so a fraction below 1/16
    // degree is dropped.
    p.drawArc(bounds, static_cast<int>(start * 16), static_cast<int>(span * 16));
    if (!head) return;
    // Converts the end angle to radians.
    const double end = (start + span) * M_PI / 180;
    // The y term is subtracted because screen y grows downward while arc angles run
    // counter-clockwise. With centre (50, 36), r 15 and end angle -90, the tip is (50, 51), the
    // bottom of the circle.
    QPointF tip(x + r * std::cos(end), y - r * std::sin(end));
    // The tangent in the direction of travel.
    const double sign = span >= 0 ? 1 : -1;
    // The derivative of (cos, -sin) is (-sin, -cos), which is the counter-clockwise direction. The
    // sign flips it for negative spans. At the top of a circle (end 90, span > 0) this gives (-1,
    // 0), heading left as a counter-clockwise path should.
    QPointF along(-std::sin(end) * sign, -std::cos(end) * sign);
    // Turning along by a right angle gives the direction for the base of the head.
    QPointF across(along.y(), -along.x());
    const double size = 16;
    // The head's point is 14.4 units ahead of the arc's end, and its base is 22.4 units wide
    // across that end. The head therefore covers the round cap of the stroke.
    fill({tip + along * size * 0.9, tip + across * size * 0.7, tip - across * size * 0.7});
  }
  // A straight arrow from one point to another with a filled head.
  void arrow(QPointF from, QPointF to, double width = 11) {
    // Expects two different points, because the direction is divided by their distance.
    QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    QPointF along = d / length;
    QPointF across(along.y(), -along.x());
    const double head = 24;
    // The shaft stops 14.4 units before the tip. Its round cap then stays inside the head, whose
    // base is 24 units back. For (50, 62) to (50, 14), the shaft ends at y 28.4 and the head's
    // base lies at y 38, 15.6 units to each side.
    line({from, to - along * head * 0.6}, width);
    fill({to, to - along * head + across * head * 0.65, to - along * head - across * head * 0.65});
  }
};

// ---- Symbols -------------------------------------------------------------------------------------

using Symbol = std::function<void(Canvas&)>;

// Every symbol draws inside the 100 x 100 box with the canvas ink. Some change the painter
// transform without restoring it. That holds only because each symbol is the last drawing made on
// its picture.
void symbolInfo(Canvas& c) {
  c.dot(50, 27, 8);
  c.line({{50, 44}, {50, 76}}, 13);
}
void symbolExclamation(Canvas& c) {
  c.line({{50, 22}, {50, 60}}, 13);
  c.dot(50, 77, 7.5);
}
void symbolQuestion(Canvas& c) {
  // The hook runs clockwise from 160 degrees over 250 degrees and ends at -90, the bottom point
  // (50, 51). The stem below starts there.
  c.arc(50, 36, 15, 160, -250, false, 11);
  c.line({{50, 51}, {50, 60}}, 11);
  c.dot(50, 76, 7);
}
void symbolCheck(Canvas& c) { c.line({{24, 52}, {42, 70}, {76, 30}}, 13); }
void symbolCross(Canvas& c) {
  c.line({{30, 30}, {70, 70}}, 13);
  c.line({{70, 30}, {30, 70}}, 13);
}
void symbolPlus(Canvas& c) {
  c.line({{50, 24}, {50, 76}}, 13);
  c.line({{24, 50}, {76, 50}}, 13);
}
// The angle is in degrees, counter-clockwise from pointing right, with y negated for the screen.
// At 90, d is (0, -1), so the arrow runs from (50, 78) up to (50, 20). The tail is 28 units from
// the centre and the tip 30.
void symbolArrow(Canvas& c, double angle) {
  const double a = angle * M_PI / 180;
  QPointF d(std::cos(a), -std::sin(a));
  c.arrow(QPointF(50, 50) - d * 28, QPointF(50, 50) + d * 30, 13);
}
// Draws a page outline whose top-right corner is cut off by a 14-unit fold. It sets the pen
// directly, with width 7, instead of using the canvas default. The polygon closes itself, so the
// left edge needs no extra point.
void symbolPage(Canvas& c, double x = 28, double y = 18, double w = 44, double h = 64) {
  c.p.setPen(QPen(c.ink, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  c.p.setBrush(Qt::NoBrush);
  const double fold = 14;
  c.p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + w - fold, y), QPointF(x + w, y + fold), QPointF(x + w, y + h),
                             QPointF(x, y + h)}));
}
void symbolLines(Canvas& c) {
  // Draws four text rows 14 units apart. The last one, at y 74, stops at x 56 to look like a short
  // final line.
  for (double y : {32.0, 46.0, 60.0, 74.0}) c.line({{26, y}, {y == 74.0 ? 56.0 : 74.0, y}}, 7);
}
void symbolNew(Canvas& c) {
  symbolPage(c, 22, 16, 42, 62);
  c.line({{70, 56}, {70, 84}}, 8);
  c.line({{56, 70}, {84, 70}}, 8);
}
void symbolCopy(Canvas& c) {
  // Both pages are outlines only, so the first stays visible through the second where they
  // overlap.
  symbolPage(c, 18, 14, 38, 54);
  symbolPage(c, 42, 32, 38, 54);
}
void symbolFolder(Canvas& c) {
  c.fill({{16, 30}, {40, 30}, {46, 38}, {84, 38}, {84, 78}, {16, 78}});
}
void symbolDisk(Canvas& c) {
  c.fill({{20, 20}, {70, 20}, {80, 30}, {80, 80}, {20, 80}});
  // These shading blocks are translucent, so they tint whatever ink lies below. They work with any
  // ink colour.
  c.block(32, 20, 30, 20, QColor(0, 0, 0, 90));
  c.block(30, 54, 40, 26, QColor(255, 255, 255, 200));
}
// A sign of 0 draws a plain lens. Any other value adds a horizontal bar, and a positive value also
// adds a vertical bar, making a plus.
void symbolMagnifier(Canvas& c, int sign = 0) {
  c.ring(44, 44, 20, 10);
  c.line({{58, 58}, {80, 80}}, 14);
  if (sign != 0) c.line({{34, 44}, {54, 44}}, 7);
  if (sign > 0) c.line({{44, 34}, {44, 54}}, 7);
}
void symbolGear(Canvas& c) {
  // Draws eight teeth, one every 45 degrees, from radius 20 out to 32. The ring of radius 18 then
  // closes the hub.
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    c.line({{50 + 20 * std::cos(a), 50 + 20 * std::sin(a)}, {50 + 32 * std::cos(a), 50 + 32 * std::sin(a)}}, 12);
  }
  c.ring(50, 50, 18, 12);
}
void symbolTrash(Canvas& c) {
  c.line({{22, 28}, {78, 28}}, 8);
  c.line({{42, 28}, {44, 20}, {56, 20}, {58, 28}}, 6);
  c.fill({{28, 34}, {72, 34}, {66, 82}, {34, 82}});
}
void symbolClock(Canvas& c) {
  c.ring(50, 50, 30, 9);
  c.line({{50, 30}, {50, 50}, {64, 58}}, 8);
}
void symbolPlay(Canvas& c) { c.fill({{34, 24}, {76, 50}, {34, 76}}); }
void symbolPause(Canvas& c) {
  c.block(30, 26, 14, 48);
  c.block(56, 26, 14, 48);
}
void symbolStop(Canvas& c) { c.block(28, 28, 44, 44); }
void symbolCamera(Canvas& c) {
  c.fill({{18, 34}, {36, 34}, {42, 26}, {58, 26}, {64, 34}, {82, 34}, {82, 76}, {18, 76}});
  c.dot(50, 55, 13, QColor(0, 0, 0, 110));
}
void symbolPrinter(Canvas& c) {
  c.block(32, 18, 36, 20);
  c.fill({{18, 40}, {82, 40}, {82, 68}, {18, 68}});
  // The paper is first made opaque white and then darkened by 40-alpha black. This gives a light
  // grey that does not depend on the ink colour.
  c.block(32, 60, 36, 24, QColor(255, 255, 255));
  c.block(32, 60, 36, 24, QColor(0, 0, 0, 40));
}
// Divides the frame into the given number of cells per side. With 1 the loop never runs, leaving
// an empty frame. With 3, inner lines fall at about 40.7 and 59.3.
void symbolGrid(Canvas& c, int cells) {
  c.box(22, 22, 56, 56, 6);
  for (int i = 1; i < cells; ++i) {
    const double at = 22 + 56.0 * i / cells;
    c.line({{at, 22}, {at, 78}}, 4);
    c.line({{22, at}, {78, at}}, 4);
  }
}
void symbolLock(Canvas& c) {
  // The upper half-circle is the shackle. The two short legs link its ends at y 42 to the body,
  // which starts at y 48.
  c.arc(50, 42, 14, 0, 180, false, 9);
  c.line({{36, 42}, {36, 48}}, 9);
  c.line({{64, 42}, {64, 48}}, 9);
  c.fill({{26, 48}, {74, 48}, {74, 80}, {26, 80}});
}
void symbolCircularArrow(Canvas& c, bool clockwise) {
  // Draws 280 degrees of the circle, leaving an 80-degree gap for the head. The clockwise form
  // starts at 150 and ends at -130. The other starts at 30 and ends at 310.
  c.arc(50, 52, 24, clockwise ? 150 : 30, clockwise ? -280 : 280, true);
}
void symbolCurvedArrow(Canvas& c, bool right) {
  // The two cases mirror each other. Right runs clockwise from 160 to 40 degrees, and left runs
  // counter-clockwise from 20 to 140, each with its head at the end.
  if (right) {
    c.arc(50, 62, 26, 160, -120, true);
  } else {
    c.arc(50, 62, 26, 20, 120, true);
  }
}
void symbolScissors(Canvas& c) {
  c.line({{30, 20}, {62, 66}}, 8);
  c.line({{70, 20}, {38, 66}}, 8);
  c.ring(34, 72, 10, 7);
  c.ring(66, 72, 10, 7);
}
void symbolClipboard(Canvas& c) {
  c.box(24, 22, 52, 60, 8);
  c.block(38, 16, 24, 12);
  c.line({{34, 48}, {66, 48}}, 6);
  c.line({{34, 62}, {58, 62}}, 6);
}
void symbolBrackets(Canvas& c, bool element) {
  c.line({{38, 20}, {24, 20}, {24, 80}, {38, 80}}, 9);
  c.line({{62, 20}, {76, 20}, {76, 80}, {62, 80}}, 9);
  if (element) c.dot(50, 50, 10);
}
// Builds sixteen vertices that alternate between radius 36 and 16, giving an eight-pointed star.
// Its first point faces right.
void symbolStar(Canvas& c) {
  QPolygonF star;
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    const double r = i % 2 == 0 ? 36 : 16;
    star << QPointF(50 + r * std::cos(a), 50 + r * std::sin(a));
  }
  c.p.setPen(Qt::NoPen);
  c.p.setBrush(c.ink);
  c.p.drawPolygon(star);
}
// The open tray leaves a gap between x 34 and 66 at its top for the shaft. Out runs the arrow up
// past the tray, and in runs it down into the tray.
void symbolBoxArrow(Canvas& c, bool out) {
  c.line({{34, 44}, {22, 44}, {22, 80}, {78, 80}, {78, 44}, {66, 44}}, 8);
  if (out) {
    c.arrow(QPointF(50, 62), QPointF(50, 14), 10);
  } else {
    c.arrow(QPointF(50, 14), QPointF(50, 66), 10);
  }
}
void symbolBar(Canvas& c, bool left) {
  if (left) {
    c.block(24, 26, 10, 48);
    c.fill({{74, 26}, {40, 50}, {74, 74}});
  } else {
    c.block(66, 26, 10, 48);
    c.fill({{26, 26}, {60, 50}, {26, 74}});
  }
}
void symbolSliders(Canvas& c) {
  for (int i = 0; i < 3; ++i) {
    const double x = 30 + i * 20;
    c.line({{x, 22}, {x, 78}}, 5);
    c.block(x - 8, 30 + i * 14, 16, 10);
  }
}
void symbolCursor(Canvas& c) { c.fill({{30, 18}, {72, 58}, {52, 60}, {62, 80}, {54, 84}, {44, 64}, {30, 76}}); }
void symbolLetterT(Canvas& c) {
  c.line({{24, 24}, {76, 24}}, 12);
  c.line({{50, 24}, {50, 80}}, 12);
}
void symbolFourArrows(Canvas& c) {
  c.arrow({50, 50}, {50, 16}, 8);
  c.arrow({50, 50}, {50, 84}, 8);
  c.arrow({50, 50}, {16, 50}, 8);
  c.arrow({50, 50}, {84, 50}, 8);
}
// The translate, scale, translate chain moves the star's box point (x, y) to (32 + 0.7(x + 20),
// -18 + 0.7(y + 20)). The star's centre (50, 50) therefore lands at (81, 31), beyond the handle's
// top end. Save and restore keep this transform from reaching anything drawn later.
void symbolWand(Canvas& c) {
  c.line({{24, 78}, {58, 44}}, 10);
  c.p.save();
  c.p.translate(32, -18);
  c.p.scale(0.7, 0.7);
  c.p.translate(20, 20);
  symbolStar(c);
  c.p.restore();
}
void symbolPencilPage(Canvas& c) {
  symbolPage(c, 18, 14, 42, 62);
  c.line({{48, 80}, {82, 46}}, 10);
}
void symbolProbe(Canvas& c) {
  c.block(42, 14, 16, 30);
  c.line({{50, 44}, {50, 68}}, 6);
  c.dot(50, 74, 10);
}
void symbolPower(Canvas& c) {
  c.arc(50, 54, 26, 60, 300, false, 10);
  c.line({{50, 18}, {50, 50}}, 10);
}
void symbolMap(Canvas& c) {
  c.fill({{16, 26}, {38, 18}, {62, 26}, {84, 18}, {84, 74}, {62, 82}, {38, 74}, {16, 82}});
  c.pen(4, QColor(0, 0, 0, 110));
  c.p.drawLine(QPointF(38, 18), QPointF(38, 74));
  c.p.drawLine(QPointF(62, 26), QPointF(62, 82));
}
void symbolCalculator(Canvas& c) {
  c.box(26, 16, 48, 68, 7);
  c.block(34, 24, 32, 12);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) c.dot(38 + col * 12, 48 + row * 12, 3.5);
}
void symbolChain(Canvas& c, int links) {
  for (int i = 0; i < links; ++i) {
    c.p.save();
    // Spaces links 22 units apart and centres the row. With 3 links the shifts are -22, 0 and 22,
    // and with 1 link the shift is 0.
    c.p.translate(i * 22 - (links - 1) * 11, 0);
    c.pen(10, c.ink);
    c.p.drawRoundedRect(QRectF(36, 30, 28, 40), 14, 14);
    c.p.restore();
  }
}
void symbolPaperclip(Canvas& c) {
  // The clip is one continuous path of straight runs and half-circle turns, so it is stroked in a
  // single call.
  c.pen(8, c.ink);
  QPainterPath clip;
  clip.moveTo(60, 34);
  clip.lineTo(60, 72);
  clip.arcTo(QRectF(38, 60, 22, 22), 0, -180);
  clip.lineTo(38, 26);
  clip.arcTo(QRectF(38, 12, 32, 28), 180, -180);
  clip.lineTo(70, 70);
  c.p.drawPath(clip);
}
// Draws a diagonal arrow with a small letter in the upper left. The letter is drawn at 0.45 scale,
// so its box from 20 to 80 maps to 19 to 46. X and Y get their own strokes, and any other
// character draws a Z.
void symbolAxis(Canvas& c, char axis) {
  c.arrow({18, 82}, {84, 16}, 7);
  c.p.save();
  c.p.translate(10, 14);
  c.p.scale(0.45, 0.45);
  switch (axis) {
    case 'X':
      c.line({{20, 20}, {80, 80}}, 16);
      c.line({{80, 20}, {20, 80}}, 16);
      break;
    case 'Y':
      c.line({{20, 20}, {50, 52}, {80, 20}}, 16);
      c.line({{50, 52}, {50, 84}}, 16);
      break;
    default:
      c.line({{20, 20}, {80, 20}, {20, 80}, {80, 80}}, 16);
  }
  c.p.restore();
}
void symbolBeta(Canvas& c) {
  // Only used in the wide badge: the mark is drawn in its left square.
  c.line({{40, 88}, {40, 22}}, 9);
  // The two cubic curves leave and return to the stem at x 40 and 44, forming the two bumps to the
  // right of the vertical stroke.
  c.pen(9, c.ink);
  QPainterPath bumps;
  bumps.moveTo(40, 22);
  bumps.cubicTo(70, 10, 72, 48, 44, 50);
  bumps.cubicTo(78, 50, 76, 92, 40, 80);
  c.p.drawPath(bumps);
}

// ---- Designs -------------------------------------------------------------------------------------

enum class Shape { Tile, Circle, Triangle, Octagon, Bare, Empty, Badge };

// Holds one image's drawing recipe: the background shape, the background colour, the symbol and
// its ink. The ink defaults to white. Only the Empty shape has no symbol, and draw() returns
// before calling it.
struct Design {
  Shape shape;
  QColor colour;
  Symbol symbol;
  QColor ink = Qt::white;
};

// Hue is in degrees; saturation and value run from 0 to 255.
QColor hsv(int h, int s, int v) { return QColor::fromHsv(h, s, v); }

const QColor blue = hsv(212, 200, 210);
const QColor green = hsv(120, 200, 170);
const QColor red = hsv(2, 210, 215);
const QColor orange = hsv(30, 230, 240);
const QColor yellow = hsv(50, 230, 245);
const QColor grey = hsv(210, 25, 140);
const QColor teal = hsv(180, 200, 160);
const QColor purple = hsv(275, 150, 175);
const QColor brown = hsv(25, 150, 150);
const QColor cyan = hsv(190, 220, 220);
const QColor darkRed = hsv(355, 230, 150);

// Builds a design that keeps the default white ink.
Design tile(QColor colour, Symbol symbol) { return {Shape::Tile, colour, std::move(symbol)}; }
Design circle(QColor colour, Symbol symbol) { return {Shape::Circle, colour, std::move(symbol)}; }
// A bare design draws no background, so its colour serves as the ink.
Design bare(QColor colour, Symbol symbol) { return {Shape::Bare, colour, std::move(symbol), colour}; }

// Builds the name-to-design map once, on the first call. A function-local static is initialised
// once even with several threads. Every name in the image tables except Missing must have an entry
// here, or draw() ends the process. Assigning the same name twice would keep only the last design.
const std::map<QString, Design>& designs() {
  static const std::map<QString, Design> table = [] {
    std::map<QString, Design> d;
    // Returns a symbol that captures the angle by value, so each arrow entry keeps its own
    // direction.
    auto arrow = [](double angle) { return [angle](Canvas& c) { symbolArrow(c, angle); }; };
    d["About"] = tile(blue, symbolInfo);
    d["Accept"] = tile(green, symbolCheck);
    d["ActiveCyan"] = circle(cyan, [](Canvas& c) { c.dot(50, 50, 12, QColor(255, 255, 255, 170)); });
    // Spelled out in full because it needs the Bare shape with grey ink, and none of the helpers
    // builds that pair.
    d["ActiveEmpty"] = {Shape::Bare, grey, [](Canvas& c) { c.ring(50, 50, 28, 9); }, grey};
    d["ActiveGreen"] = circle(green, [](Canvas& c) { c.dot(50, 50, 12, QColor(255, 255, 255, 170)); });
    d["Array"] = bare(purple, [](Canvas& c) { symbolBrackets(c, false); });
    d["ArrayElement"] = bare(purple, [](Canvas& c) { symbolBrackets(c, true); });
    d["ArrowDown"] = tile(teal, arrow(-90));
    d["ArrowLeft"] = tile(teal, arrow(180));
    d["ArrowRight"] = tile(teal, arrow(0));
    d["ArrowUp"] = tile(teal, arrow(90));
    d["BackupSettings"] = tile(brown, [](Canvas& c) { symbolBoxArrow(c, false); });
    // Only the badge path in draw() handles this shape. It ignores the ink field and always draws
    // white.
    d["BetaVersion"] = {Shape::Badge, orange, symbolBeta};
    d["BreakPoint"] = bare(red, [](Canvas& c) { c.dot(50, 50, 28); });
    d["BusyGreen"] = circle(green, [](Canvas& c) { for (double x : {32.0, 50.0, 68.0}) c.dot(x, 50, 7); });
    d["BusyOrange"] = circle(orange, [](Canvas& c) { for (double x : {32.0, 50.0, 68.0}) c.dot(x, 50, 7); });
    d["BusyYellow"] = circle(yellow, [](Canvas& c) { for (double x : {32.0, 50.0, 68.0}) c.dot(x, 50, 7); });
    d["Calculator"] = bare(grey, symbolCalculator);
    d["Camera"] = tile(grey, symbolCamera);
    d["Cancel"] = tile(red, symbolCross);
    d["ControlPanel"] = tile(blue, symbolSliders);
    d["Copy"] = tile(blue, symbolCopy);
    d["Critical"] = circle(red, symbolCross);
    d["Cut"] = tile(grey, symbolScissors);
    d["Delete"] = tile(red, symbolCross);
    d["DeleteAll"] = tile(darkRed, [](Canvas& c) {
      // The shifts add up. The first cross is drawn 8 units up and left, and the second 8 units
      // down and right of the centre.
      c.p.translate(-8, -8);
      symbolCross(c);
      c.p.translate(16, 16);
      symbolCross(c);
    });
    d["DeleteLast"] = tile(red, [](Canvas& c) {
      symbolCross(c);
      c.line({{80, 24}, {80, 76}}, 8);
    });
    d["DropDownMenu"] = tile(grey, [](Canvas& c) {
      symbolLines(c);
      c.fill({{56, 62}, {80, 62}, {68, 78}});
    });
    // Gives a fully transparent picture, since draw() returns before any background or symbol.
    d["Empty"] = {Shape::Empty, Qt::transparent, nullptr};
    // A dark ink keeps the mark readable on the light yellow triangle. The red variant uses the
    // default white.
    d["Exclamation"] = {Shape::Triangle, yellow, symbolExclamation, QColor(40, 40, 40)};
    d["ExclamationRed"] = {Shape::Triangle, red, symbolExclamation};
    d["Explode"] = tile(orange, symbolStar);
    d["Export"] = tile(teal, [](Canvas& c) { symbolBoxArrow(c, true); });
    d["FailureOrange"] = circle(orange, symbolCross);
    d["FailureRed"] = circle(red, symbolCross);
    d["FailureYellow"] = {Shape::Circle, yellow, symbolCross, QColor(60, 60, 60)};
    d["Fatal"] = {Shape::Octagon, darkRed, symbolCross};
    d["First"] = tile(teal, [](Canvas& c) { symbolBar(c, true); });
    d["Grid0"] = tile(grey, [](Canvas& c) { symbolGrid(c, 2); });
    d["Grid1"] = tile(grey, [](Canvas& c) { symbolGrid(c, 3); });
    d["Grid2"] = tile(grey, [](Canvas& c) { symbolGrid(c, 4); });
    d["GridMenu"] = tile(grey, [](Canvas& c) {
      symbolGrid(c, 3);
      c.fill({{60, 70}, {88, 70}, {74, 88}}, QColor(30, 30, 30));
    });
    d["Import"] = tile(teal, [](Canvas& c) { symbolBoxArrow(c, false); });
    d["Info"] = circle(blue, symbolInfo);
    d["InvalidReference"] = bare(red, [](Canvas& c) {
      symbolChain(c, 1);
      c.line({{20, 80}, {80, 20}}, 10);
    });
    d["Last"] = tile(teal, [](Canvas& c) { symbolBar(c, false); });
    d["LockSetting"] = tile(brown, symbolLock);
    d["Loop"] = bare(teal, [](Canvas& c) { symbolCircularArrow(c, true); });
    d["Magnify"] = tile(blue, [](Canvas& c) { symbolMagnifier(c); });
    d["Map"] = tile(green, symbolMap);
    d["MultipleLinks"] = bare(teal, [](Canvas& c) { symbolChain(c, 3); });
    d["New"] = tile(blue, symbolNew);
    d["NoGrid"] = tile(grey, [](Canvas& c) { symbolGrid(c, 1); });
    d["NotApplicable"] = circle(grey, [](Canvas& c) { c.line({{30, 50}, {70, 50}}, 12); });
    d["OkBlue"] = circle(blue, symbolCheck);
    d["OkGreen"] = circle(green, symbolCheck);
    d["OkYellow"] = {Shape::Circle, yellow, symbolCheck, QColor(60, 60, 60)};
    d["OneStep"] = tile(teal, [](Canvas& c) {
      c.line({{22, 70}, {44, 70}, {44, 46}, {62, 46}}, 9);
      c.arrow({62, 46}, {84, 46}, 9);
    });
    d["Open"] = tile(orange, symbolFolder);
    d["OpenSettings"] = tile(brown, symbolFolder);
    d["Options"] = tile(grey, symbolGear);
    d["Output"] = tile(grey, symbolLines);
    d["Paperclip"] = bare(grey, symbolPaperclip);
    d["Paste"] = tile(brown, symbolClipboard);
    d["Pause"] = tile(blue, symbolPause);
    d["PlusGreen"] = tile(green, symbolPlus);
    d["Print"] = tile(grey, symbolPrinter);
    d["PrintPreview"] = tile(grey, [](Canvas& c) {
      symbolPage(c, 18, 14, 42, 62);
      // Shrinks the lens into the page. Its centre, (44, 44), lands at (49.2, 49.2).
      c.p.translate(14, 14);
      c.p.scale(0.8, 0.8);
      symbolMagnifier(c);
    });
    d["Probe"] = tile(purple, symbolProbe);
    d["Question"] = circle(blue, symbolQuestion);
    d["QuestionBlue"] = circle(blue, symbolQuestion);
    d["Quit"] = tile(red, symbolPower);
    d["RecycleBin"] = bare(green, symbolTrash);
    d["Redo"] = tile(blue, [](Canvas& c) { symbolCurvedArrow(c, true); });
    d["Refresh"] = tile(green, [](Canvas& c) { symbolCircularArrow(c, true); });
    d["Reset"] = tile(orange, [](Canvas& c) { symbolCircularArrow(c, false); });
    d["RotateYccw"] = tile(purple, [](Canvas& c) { symbolCircularArrow(c, false); });
    d["RotateYcw"] = tile(purple, [](Canvas& c) { symbolCircularArrow(c, true); });
    d["RotationMode"] = tile(teal, [](Canvas& c) { symbolCircularArrow(c, true); });
    d["Run"] = tile(green, symbolPlay);
    d["RunSelection"] = tile(green, [](Canvas& c) {
      symbolPlay(c);
      c.line({{18, 84}, {82, 84}}, 6);
    });
    d["Save"] = tile(blue, symbolDisk);
    d["SelectionMode"] = tile(grey, symbolCursor);
    d["Setup"] = tile(green, [](Canvas& c) {
      c.fill({{22, 50}, {78, 50}, {78, 84}, {22, 84}});
      c.arrow({50, 12}, {50, 44}, 10);
    });
    d["SingleLink"] = bare(teal, [](Canvas& c) { symbolChain(c, 1); });
    d["StepOver"] = tile(teal, [](Canvas& c) { c.arc(50, 62, 28, 170, -140, true); c.dot(50, 78, 6); });
    d["Stop"] = tile(red, symbolStop);
    d["Text"] = tile(grey, symbolLetterT);
    d["TranslationMode"] = tile(teal, symbolFourArrows);
    d["Undo"] = tile(blue, [](Canvas& c) { symbolCurvedArrow(c, false); });
    d["UsbCamera"] = tile(purple, symbolCamera);
    d["ValidReference"] = bare(green, [](Canvas& c) { symbolChain(c, 1); });
    d["Waiting"] = bare(blue, symbolClock);
    d["WhatsThis"] = tile(blue, symbolQuestion);
    d["Wizard"] = tile(purple, symbolWand);
    d["WriteToFile"] = tile(blue, symbolPencilPage);
    d["XBlue"] = bare(blue, [](Canvas& c) { symbolAxis(c, 'X'); });
    d["XRed"] = bare(red, [](Canvas& c) { symbolAxis(c, 'X'); });
    d["YBlue"] = bare(blue, [](Canvas& c) { symbolAxis(c, 'Y'); });
    d["YGreen"] = bare(green, [](Canvas& c) { symbolAxis(c, 'Y'); });
    d["ZBlue"] = bare(blue, [](Canvas& c) { symbolAxis(c, 'Z'); });
    d["ZeroLinks"] = bare(grey, [](Canvas& c) { c.ring(50, 50, 20, 8); });
    d["Zoom"] = tile(blue, [](Canvas& c) { symbolMagnifier(c, 1); });
    d["ZoomInOutMode"] = tile(blue, [](Canvas& c) { symbolMagnifier(c, -1); });
    // The log views' images.
    d["ErrorLog"] = tile(red, [](Canvas& c) {
      symbolPage(c, 24, 14, 46, 68);
      c.line({{34, 40}, {60, 40}}, 6);
      c.line({{34, 54}, {60, 54}}, 6);
      c.dot(66, 70, 14, QColor(255, 230, 80));
    });
    d["SaveLog"] = tile(blue, [](Canvas& c) {
      symbolDisk(c);
    });
    d["LogData"] = tile(teal, [](Canvas& c) { symbolBrackets(c, true); });
    d["LogDetails"] = tile(grey, [](Canvas& c) {
      symbolLines(c);
      // The shrunken lens sits over the lower right of the text rows, with its centre at (50.8,
      // 50.8).
      c.p.translate(20, 20);
      c.p.scale(0.7, 0.7);
      symbolMagnifier(c);
    });
    d["ClearLog"] = tile(orange, [](Canvas& c) {
      symbolPage(c, 24, 14, 46, 68);
      c.line({{30, 30}, {64, 74}}, 8);
    });
    return d;
  }();
  return table;
}

// The picture of a missing image: a grey tile with a dashed edge and a red cross.
void drawMissing(QPainter& p, QSize size) {
  p.scale(size.width() / 100.0, size.height() / 100.0);
  p.setPen(QPen(QColor(110, 110, 110), 6, Qt::DashLine));
  p.setBrush(QColor(225, 225, 225));
  p.drawRect(QRectF(4, 4, 92, 92));
  // Uses a red ink on the inactive setting, only to draw the cross.
  Canvas c{p, QColor(200, 30, 30), false};
  symbolCross(c);
}

// Draws the shape behind the symbol. Bare, Empty and Badge reach the default case and draw no
// shape. The gradient runs from lighter at the top to darker at the bottom of the box. The outline
// is darker still.
void drawBackground(Canvas& c, const Design& design) {
  QColor base = design.colour;
  // Lightens the active variant first, so the gradient and outline keep the same contrast but read
  // brighter.
  if (c.active) base = base.lighter(125);
  QLinearGradient gradient(0, 0, 0, 100);
  gradient.setColorAt(0, base.lighter(135));
  gradient.setColorAt(1, base.darker(115));
  c.p.setBrush(gradient);
  c.p.setPen(QPen(base.darker(150), 3));
  switch (design.shape) {
    case Shape::Tile:
      c.p.drawRoundedRect(QRectF(6, 6, 88, 88), 18, 18);
      break;
    case Shape::Circle:
      c.p.drawEllipse(QRectF(6, 6, 88, 88));
      break;
    case Shape::Triangle:
      c.p.drawPolygon(QPolygonF({QPointF(50, 6), QPointF(95, 90), QPointF(5, 90)}));
      break;
    case Shape::Octagon: {
      QPolygonF octagon;
      for (int i = 0; i < 8; ++i) {
        // The half step rotates the vertices by 22.5 degrees. The octagon's edges then lie flat at
        // the top, bottom and sides, with vertices at radius 45.
        const double a = (i + 0.5) * M_PI / 4;
        octagon << QPointF(50 + 45 * std::cos(a), 50 + 45 * std::sin(a));
      }
      c.p.drawPolygon(octagon);
      break;
    }
    default:
      break;
  }
  // Bare designs get no glow, because there is no shape for it to sit on. draw() brightens their
  // ink instead.
  if (c.active && design.shape != Shape::Bare) {
    // The highlighted variant carries a soft glow in its upper half.
    QRadialGradient glow(50, 30, 45);
    glow.setColorAt(0, QColor(255, 255, 255, 110));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(glow);
    c.p.drawEllipse(QRectF(10, 8, 80, 50));
  }
}

// Turns a name and a two-letter code into a picture. The size letter sets the pixel size. An 'A'
// mode gives the active variant, and any other mode gives the normal one. Missing is handled
// before the table lookup, so it needs no design. Any other name without a design ends the process
// with status 1.
QImage draw(const QString& name, QChar sizeLetter, QChar mode) {
  const QSize size = sizeOf(sizeLetter);
  // Starts from a fully transparent image, so the parts outside the shape stay clear in the PNG.
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (name == "Missing") {
    drawMissing(p, size);
    return image;
  }
  auto found = designs().find(name);
  if (found == designs().end()) {
    std::fprintf(stderr, "no design for %s\n", qPrintable(name));
    std::exit(1);
  }
  const Design& design = found->second;
  if (design.shape == Shape::Empty) return image;
  const bool active = mode == 'A';
  if (design.shape == Shape::Badge) {
    // A rounded badge with the mark in its left square and three bars as a word.
    p.scale(size.width() / 300.0, size.height() / 100.0);
    QColor base = active ? design.colour.lighter(125) : design.colour;
    p.setBrush(base);
    p.setPen(QPen(base.darker(150), 4));
    p.drawRoundedRect(QRectF(3, 3, 294, 94), 40, 40);
    Canvas c{p, Qt::white, active};
    // Shifts the mark 20 units into the badge's left square. It shifts back afterwards so the bars
    // use badge coordinates.
    c.p.translate(20, 0);
    design.symbol(c);
    c.p.translate(-20, 0);
    // Three 32-unit squares, starting at x 140, 185 and 230, stand in for the word.
    for (int i = 0; i < 3; ++i) c.block(140 + i * 45, 34, 32, 32);
    return image;
  }
  p.scale(size.width() / 100.0, size.height() / 100.0);
  QColor ink = design.ink;
  // A bare design has no background to carry the highlight, so its ink is brightened instead.
  if (design.shape == Shape::Bare && active) ink = ink.lighter(130);
  Canvas c{p, ink, active};
  // The background must come first so the symbol is painted over it.
  drawBackground(c, design);
  design.symbol(c);
  return image;
}

// Encodes into memory instead of a file. A failed encode ends the process, so no entry is written
// without its data.
QByteArray png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    std::fprintf(stderr, "cannot encode a PNG\n");
    std::exit(1);
  }
  return bytes;
}

// ---- The tables ----------------------------------------------------------------------------------

struct Image {
  // Holds the image's name, which must match a design name or be Missing.
  const char* name;
  // Each code is a size letter followed by a mode letter. writeTable reads the first two
  // characters.
  const char* codes;  // comma-separated
};

// The toolkit's images.
const Image toolkitImages[] = {
    {"About", "LA,LN,SA,SN"}, {"Accept", "LA,LN,SA,SN"}, {"ActiveCyan", "LA,LN,MN,SA"}, {"ActiveEmpty", "MN"},
    {"ActiveGreen", "LA,LN,MN,SA,SN"}, {"Array", "MN"}, {"ArrayElement", "MN"}, {"ArrowDown", "LA,LN,SA,SN"},
    {"ArrowLeft", "LA,LN,SA,SN"}, {"ArrowRight", "LA,LN,SA,SN"}, {"ArrowUp", "LA,LN,SA,SN"},
    {"BackupSettings", "LA,LN,SA,SN"}, {"BetaVersion", "CN"}, {"BreakPoint", "LA,LN,MN,SA,SN"},
    {"BusyGreen", "MN,SN"}, {"BusyOrange", "MN,SN"}, {"BusyYellow", "MN,SN"}, {"Calculator", "MN"},
    {"Camera", "LA,LN,MN,SA,SN,XN"}, {"Cancel", "LA,LN,SA,SN"}, {"ControlPanel", "LA,LN,SA,SN,XN"},
    {"Copy", "LA,LN,SA,SN"}, {"Critical", "HN,MN"}, {"Cut", "LA,LN,SA,SN"}, {"Delete", "LA,LN,SA,SN"},
    {"DeleteAll", "LA,LN,SA,SN"}, {"DeleteLast", "LA,LN,SA,SN"}, {"DropDownMenu", "LA,LN,SA,SN"},
    {"Empty", "MN,SN"}, {"Exclamation", "HN,MN"}, {"ExclamationRed", "MN"}, {"Explode", "LA,LN,SA,SN"},
    {"Export", "LA,LN,SA,SN"}, {"FailureOrange", "MN,SN"}, {"FailureRed", "MN,SN"}, {"FailureYellow", "MN,SN"},
    {"Fatal", "HN,MN"}, {"First", "LA,LN,SA,SN"}, {"Grid0", "LA,LN,SA,SN"}, {"Grid1", "LA,LN,SA,SN"},
    {"Grid2", "LA,LN,SA,SN"}, {"GridMenu", "LA,LN,SA,SN"}, {"Import", "LA,LN,SA,SN"}, {"Info", "HN,MN"},
    {"InvalidReference", "EN"}, {"Last", "LA,LN,SA,SN"}, {"LockSetting", "LA,LN,SA,SN"}, {"Loop", "SN"},
    {"Magnify", "LA,LN,SA,SN"}, {"Map", "LA,LN,MN,SA,SN"}, {"MultipleLinks", "EN"}, {"New", "LA,LN,SA,SN"},
    {"NoGrid", "LA,LN,SA,SN"}, {"NotApplicable", "MN,SN"}, {"OkBlue", "MN,SN"}, {"OkGreen", "LA,LN,MN,SA,SN"},
    {"OkYellow", "MN,SN"}, {"OneStep", "LA,LN,SA,SN"}, {"Open", "LA,LN,MN,SA,SN"}, {"OpenSettings", "LA,LN,SA,SN"},
    {"Options", "LA,LN,SA,SN,XN"}, {"Output", "SA,SN"}, {"Paperclip", "MN"}, {"Paste", "LA,LN,SA,SN"},
    {"Pause", "LA,LN,SA,SN"}, {"PlusGreen", "LA,LN,SA,SN"}, {"Print", "LA,LN,SA,SN"},
    {"PrintPreview", "LA,LN,SA,SN"}, {"Probe", "LA,LN,MN,SA,SN,XN"}, {"Question", "HN"}, {"QuestionBlue", "MN"},
    {"Quit", "LA,LN,MN,SA,SN"}, {"RecycleBin", "MN"}, {"Redo", "LA,LN,SA,SN"}, {"Refresh", "LA,LN,MN,SA,SN"},
    {"Reset", "LA,LN,SA,SN"}, {"RotateYccw", "LA,LN,SA,SN"}, {"RotateYcw", "LA,LN,SA,SN"},
    {"RotationMode", "LA,LN,SA,SN"}, {"Run", "LA,LN,SA,SN"}, {"RunSelection", "LA,LN,SA,SN"},
    {"Save", "LA,LN,MN,SA,SN"}, {"SelectionMode", "LA,LN,SA,SN"}, {"Setup", "XN"}, {"SingleLink", "EN"},
    {"StepOver", "LA,LN,SA,SN"}, {"Stop", "LA,LN,SA,SN"}, {"Text", "LA,LN,MN,SA,SN"},
    {"TranslationMode", "LA,LN,SA,SN"}, {"Undo", "LA,LN,SA,SN"}, {"UsbCamera", "LA,LN,SA,SN,XN"},
    {"ValidReference", "EN"}, {"Waiting", "MN"}, {"WhatsThis", "LA,LN,SA,SN"}, {"Wizard", "LA,LN,SA,SN,XN"},
    {"WriteToFile", "LA,LN,SA,SN"}, {"XBlue", "WN"}, {"XRed", "WN"}, {"YBlue", "WN"}, {"YGreen", "WN"},
    {"ZBlue", "WN"}, {"ZeroLinks", "EN"}, {"Zoom", "LA,LN,SA,SN"}, {"ZoomInOutMode", "LA,LN,SA,SN"},
};

// The substitutes: every size letter with both modes.
const Image substituteImages[] = {
    {"Missing", "CA,CN,EA,EN,HA,HN,LA,LN,MA,MN,SA,SN,TA,TN,WA,WN,XA,XN"},
};

// The log views' images.
const Image logImages[] = {
    {"ErrorLog", "LA,LN,SA,SN,XN"}, {"SaveLog", "LA,LN,SA,SN,XN"}, {"LogData", "LA,LN,SA,SN,XN"},
    {"LogDetails", "LA,LN,SA,SN,XN"}, {"ClearLog", "LA,LN,SA,SN,XN"},
};

struct Table {
  // Names the entry array in the output. The accessor written by main returns it.
  const char* variable;  // name of the entry array in the output
  const char* function;  // qualified name of the accessor
  std::vector<Image> images;
  // Gives the number of files the table must produce. writeTable checks it, and the accessor
  // reports it as the table's length.
  std::size_t expected;
};

// Writes each picture's PNG bytes as its own array at once, while collecting the entry rows. It
// then writes the entry array for the table. The counter is shared across calls, so array names
// image0, image1 and so on stay unique in the whole output file.
void writeTable(std::FILE* out, const Table& table, int& counter) {
  std::vector<std::string> rows;
  for (const Image& image : table.images) {
    for (const QString& code : QString(image.codes).split(',')) {
      const QString file = QString("%1_%2.png").arg(image.name, code);
      // The first character of the code picks the size and the second the mode. For "SA" that is
      // 20 x 20, active.
      const QByteArray bytes = png(draw(image.name, code[0], code[1]));
      const int id = counter++;
      std::fprintf(out, "const std::uint8_t image%d[] = {", id);
      for (int i = 0; i < bytes.size(); ++i) {
        // Writes a comma before every byte except the first, and starts a new line every 24 bytes
        // to keep the output lines short.
        std::fprintf(out, "%s%s%u", i == 0 ? "" : ",", i % 24 == 0 ? "\n    " : "",
                     static_cast<unsigned char>(bytes[i]));
      }
      std::fprintf(out, "};\n");
      // Each entry holds the data array, its byte count, a zero and the file name as a UTF-16
      // literal. For instance, Accept with LA gives "Accept_LA.png".
      rows.push_back("    {image" + std::to_string(id) + ", " + std::to_string(bytes.size()) + ", 0, u\"" +
                     file.toStdString() + "\"},\n");
    }
  }
  // Catches a table whose code lists no longer match its expected count. The process exits before
  // the final rename, so the output path is not replaced.
  if (rows.size() != table.expected) {
    std::fprintf(stderr, "%s holds %zu files, not %zu\n", table.function, rows.size(), table.expected);
    std::exit(1);
  }
  std::fprintf(out, "\nconst zor::util::EmbeddedArchiveEntry %s[] = {\n", table.variable);
  for (const std::string& row : rows) std::fputs(row.c_str(), out);
  std::fprintf(out, "};\n\n");
}

}  // namespace

// Status 2 means wrong usage, and 1 means an input or output failure. Any failure while drawing or
// encoding exits with 1 from inside the helpers.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
    return 2;
  }
  // The expected counts are the totals of all code lists. Missing has 18 codes, and the log table
  // has five images with five codes each, which gives 25.
  const std::vector<Table> tables = {
      {"toolkitEntries", "zor::ui::qt::toolkitImageTable",
       {std::begin(toolkitImages), std::end(toolkitImages)}, 334},
      {"substituteEntries", "zor::ui::qt::substituteImageTable",
       {std::begin(substituteImages), std::end(substituteImages)}, 18},
      {"logEntries", "zor::ui::qt::base::logImageTable", {std::begin(logImages), std::end(logImages)}, 25},
  };
  const std::string path = argv[1];
  // All writing goes to a side file that is renamed only after a complete write. The output path
  // thus keeps its old contents if the run stops part way.
  const std::string temporary = path + ".part";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (out == nullptr) {
    std::perror(temporary.c_str());
    return 1;
  }
  std::fputs("// Written by the image generator at build time.\n", out);
  std::fputs("#include \"zor/ui/qt/kernel/imagetables.h\"\n\nnamespace {\n\n", out);
  // Numbering starts once and runs through all three tables, so no two data arrays share a name.
  int counter = 0;
  for (const Table& table : tables) writeTable(out, table, counter);
  std::fputs("}  // namespace\n\n", out);
  // The accessors are written outside the unnamed namespace so other files can call them. Each
  // returns its entry array and the checked count.
  for (const Table& table : tables) {
    std::fprintf(out, "zor::util::EmbeddedArchiveTable %s() {\n  return {%s, %zu};\n}\n", table.function,
                 table.variable, table.expected);
  }
  // The return value of fclose is checked because it reports errors from flushing buffered writes.
  // The rename then runs only after the file is fully written.
  if (std::fclose(out) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
