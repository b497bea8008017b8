#include "zor/ui/qt/dialogs/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <vector>

#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/kernel/timer.h"

namespace zor::ui::qt {

namespace {

const char16_t* const iconNames[] = {nullptr, u"Info", u"Question", u"Exclamation", u"Critical", u"Fatal"};

struct ButtonText {
  QMessageBox::StandardButton button;
  const char16_t* text;
};

const ButtonText buttonTexts[] = {
    {QMessageBox::Ok, u"&Ok"},           {QMessageBox::Cancel, u"&Cancel"},     {QMessageBox::Yes, u"&Yes"},
    {QMessageBox::No, u"&No"},           {QMessageBox::Abort, u"&Abort"},       {QMessageBox::Retry, u"&Retry"},
    {QMessageBox::Ignore, u"&Ignore"},   {QMessageBox::YesToAll, u"Yes to &All"}, {QMessageBox::NoToAll, u"N&o to All"},
};

// The room a message box leaves on either side of it on its screen.
constexpr int screenMargin = 32;

// The most of an available length (0 without a screen) that a message box takes: all but the margins,
// and half of it at least.
int withinMargins(int available) { return std::max(available - 2 * screenMargin, available / 2); }

// The available size of the screen a dialog of the parent opens on; empty without a screen.
QSize availableSize(const QWidget* parent) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return {0, 0};
  QScreen* screen = parent != nullptr ? parent->window()->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().size() : QSize(0, 0);
}

constexpr QChar zeroWidthSpace(0x200B);
// Begins a line cut inside a character: what follows a break there (combining marks, joiners) would
// otherwise join the zero-width space, and Qt breaks no line inside what is shaped as one.
constexpr QChar wordJoiner(0x2060);

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

bool endsWord(QChar c) { return c.isSpace() || c == zeroWidthSpace; }

// The ends of the grapheme clusters of the text, after a 0.
std::vector<int> characterBounds(const QString& text) {
  std::vector<int> bounds{0};
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  for (int next = characters.toNextBoundary(); next != -1; next = characters.toNextBoundary()) bounds.push_back(next);
  return bounds;
}

// The ends of the code points of the text, after a 0: a surrogate pair is one.
std::vector<int> codePointBounds(const QString& text) {
  std::vector<int> bounds{0};
  for (int at = 0; at < text.size();) {
    at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    bounds.push_back(at);
  }
  return bounds;
}

// Cuts the text at some of its `bounds` into pieces of as many steps (from one bound to the next) as
// fit in `width`, one at least, and hands each to `append` as the indexes of its first and last bound.
// A piece's end is found by measuring it at 2, 4, 8, ... steps until it does not fit, then halving the
// step between the last two lengths: a few measurements of no more than twice the piece each, so that
// the work grows with the length of the text and not with the square of the length of its pieces
// (zero-width characters make long ones).
template <class Append>
void cutAtBounds(const QString& text, const std::vector<int>& bounds, const QFontMetrics& metrics, int width,
                 Append append) {
  const int last = static_cast<int>(bounds.size()) - 1;
  for (int start = 0; start < last;) {
    // Whether the piece from `start` may end at `end`: it fits, or it is a single step.
    const auto fits = [&](int end) {
      if (end == start + 1) return true;
      return metrics.horizontalAdvance(text.mid(bounds[start], bounds[end] - bounds[start])) <= width;
    };
    // The piece may end at `low` and not at `high` (past the last bound: the text ends first).
    int low = start + 1;
    int high = last + 1;
    for (int step = 1; low < last; step *= 2) {
      const int probe = std::min(low + step, last);
      if (!fits(probe)) {
        high = probe;
        break;
      }
      low = probe;
    }
    while (high - low > 1) {
      const int middle = low + (high - low) / 2;
      (fits(middle) ? low : high) = middle;
    }
    append(start, low);
    start = low;
  }
}

// Appends the part, with break opportunities between its characters where it is wider than `width`:
// each piece as many characters as fit, one at least, and a character still wider than `width` cut
// alike between its code points, each cut a zero-width space and a word joiner.
void appendInPieces(QString& out, const QString& part, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(part) <= width) {
    out += part;
    return;
  }
  const std::vector<int> characters = characterBounds(part);
  const int last = static_cast<int>(characters.size()) - 1;
  cutAtBounds(part, characters, metrics, width, [&](int start, int end) {
    const QString piece = part.mid(characters[start], characters[end] - characters[start]);
    if (end == start + 1 && metrics.horizontalAdvance(piece) > width) {
      const std::vector<int> codePoints = codePointBounds(piece);
      const int lastCodePoint = static_cast<int>(codePoints.size()) - 1;
      cutAtBounds(piece, codePoints, metrics, width, [&](int from, int to) {
        out += piece.mid(codePoints[from], codePoints[to] - codePoints[from]);
        if (to == lastCodePoint) return;
        out += zeroWidthSpace;
        out += wordJoiner;
      });
    } else {
      out += piece;
    }
    if (end < last) out += zeroWidthSpace;
  });
}

// The fewest lines of a message that a box shows.
constexpr int minimumMessageLines = 3;

int minimumMessageHeight(const QLabel& label) { return minimumMessageLines * label.fontMetrics().lineSpacing(); }

// Shows a message's label where its text is too high for its box: no frame and no background of its
// own, and a vertical scroll bar always (it is there only while the text needs one). Its width is that
// of the label and of the scroll bar; it would be as high as it is given, and is no less high than a
// few lines.
class MessageScrollArea : public QScrollArea {
 public:
  MessageScrollArea(QLabel& label, int height) : QScrollArea(label.parentWidget()), height_(height) {
    setObjectName(QStringLiteral("messageScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    setWidgetResizable(true);
    delete label.parentWidget()->layout()->replaceWidget(&label, this);
    setWidget(&label);
    label.show();
    show();
  }

  int textHeight() const { return height_; }
  void setTextHeight(int height) {
    height_ = height;
    updateGeometry();
  }

  QSize sizeHint() const override { return {labelWidth(label()->sizeHint().width()), height_}; }
  QSize minimumSizeHint() const override {
    return {labelWidth(label()->minimumSizeHint().width()), std::min(height_, minimumMessageHeight(*label()))};
  }

 private:
  const QLabel* label() const { return static_cast<const QLabel*>(widget()); }
  // The width of the area for a label of the width hint: a width set is the label's minimum.
  int labelWidth(int hint) const {
    const int minimum = label()->minimumWidth();
    return std::max(hint, minimum) + verticalScrollBar()->sizeHint().width();
  }

  int height_;
};

MessageScrollArea* areaOf(const QLabel& label) {
  QWidget* viewport = label.parentWidget();
  auto* area = viewport != nullptr ? dynamic_cast<MessageScrollArea*>(viewport->parentWidget()) : nullptr;
  return area != nullptr && area->widget() == &label ? area : nullptr;
}

void addStandardButton(QMessageBox& box, int code) {
  const int button = code & ~(QMessageBox::Default | QMessageBox::Escape);
  if (button == 0) return;
  QPushButton* added = box.addButton(static_cast<QMessageBox::StandardButton>(button));
  if (added == nullptr) return;
  if ((code & QMessageBox::Default) != 0) box.setDefaultButton(added);
  if ((code & QMessageBox::Escape) != 0) box.setEscapeButton(added);
}

}  // namespace

QWidget* defaultDialogParent(QWidget* parent) {
  if (parent != nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return parent;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

MessageBox::MessageBox(int countdown, int resultAtZero, const QString& caption, const QString& text, int iconType,
                       int button0, int button1, int button2, QWidget* parent, const char* name, bool modal,
                       Qt::WindowFlags flags)
    : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, defaultDialogParent(parent), flags),
      countdown_(countdown),
      messageText_(text),
      resultAtZero_(resultAtZero) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  setModal(modal);
  for (int button : {button0, button1, button2}) addStandardButton(*this, button);
  setUpIcon(iconType);
  if (countdown_ != 0) {
    ++countdown_;
    secondEllapsed();
  } else {
    showText(messageText_);
  }
}

MessageBox::MessageBox(const WString& caption, const WString& text, int iconType, int button0, int button1,
                       int button2, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : MessageBox(0, 0, toQString(caption), toQString(text), iconType, button0, button1, button2, parent, name, modal,
                 flags) {}

void MessageBox::setUpIcon(int iconType) {
  if (iconType < 1 || iconType > 5) return;
  setIconPixmap(getPixmap(6, iconNames[iconType]));
  for (const ButtonText& entry : buttonTexts) {
    if (QAbstractButton* shown = button(entry.button)) shown->setText(toQString(translate(entry.text)));
  }
}

void MessageBox::secondEllapsed() {
  --countdown_;
  const QString unit = countdown_ == 1 ? QStringLiteral("second") : QStringLiteral("seconds");
  showText(messageText_ + QString::number(countdown_) + QLatin1Char(' ') + unit);
  if (countdown_ != 0) {
    Timer::singleShot(1000, this, SLOT(secondEllapsed()));
  } else {
    done(resultAtZero_);
  }
}

QLabel* MessageBox::messageLabel() const { return findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

void MessageBox::showText(const QString& text) {
  // QMessageBox sizes the box for the label in its place.
  if (auto* label = messageLabel()) unscrollMessage(*label);
  setWrappedText(text);
  if (isVisible()) fitHeight();
}

void MessageBox::setWrappedText(const QString& text) {
  setText(text);
  auto* label = messageLabel();
  if (label == nullptr || showsRichText(*label, text)) return;
  // QMessageBox wraps its text where the box would be wider than half the screen or 500 pixels, and
  // then makes the box as wide as its widest word needs: no part of a word may be wider than that.
  const int wrapWidth = std::min(availableSize(parentWidget()).width() / 2, 500);
  const bool wrapping = label->wordWrap();
  label->setWordWrap(false);
  const int boxWidth = layout()->totalMinimumSize().width();
  label->setWordWrap(wrapping);
  if (boxWidth <= wrapWidth) return;
  const QFontMetrics metrics = label->fontMetrics();
  const int textWidth = metrics.boundingRect(QRect(), Qt::AlignLeft, text).width();
  setText(withBreakOpportunities(text, metrics, wrapWidth - (boxWidth - textWidth)));
}

bool MessageBox::fitHeight() {
  auto* label = messageLabel();
  if (label == nullptr || messageScrollArea(*label) != nullptr) return false;
  const QSize shown = size();
  if (!fitMessageHeight(*label, label->height(), shown.height(), messageBoxHeightLimit(parentWidget()))) return false;
  // As high as the layout asks now, and wider by the scroll bar, so that the text keeps its width;
  // QMessageBox sizes the box only for a label in its place.
  const int barWidth = messageScrollArea(*label)->verticalScrollBar()->sizeHint().width();
  layout()->activate();
  const int width = std::max(std::min(shown.width() + barWidth, availableSize(parentWidget()).width()), shown.width());
  setFixedSize(std::max(width, layout()->totalMinimumSize().width()), layout()->totalSizeHint().height());
  return true;
}

bool MessageBox::event(QEvent* event) {
  // QMessageBox sizes the box again at each layout request, for a label in its place: a box whose text
  // scrolls keeps the size it was given.
  if (event->type() == QEvent::LayoutRequest) {
    auto* label = messageLabel();
    if (label != nullptr && messageScrollArea(*label) != nullptr) return QDialog::event(event);
  }
  return QMessageBox::event(event);
}

void MessageBox::showEvent(QShowEvent* event) {
  if (auto* label = messageLabel()) unscrollMessage(*label);
  // QMessageBox sizes the box for its text, then places it.
  QMessageBox::showEvent(event);
  if (!fitHeight() || event->spontaneous() || testAttribute(Qt::WA_Moved)) return;
  adjustPosition(parentWidget());
  setAttribute(Qt::WA_Moved, false);
}

int messageBoxWidthLimit(const QWidget* parent) { return withinMargins(availableSize(parent).width()); }

int messageBoxHeightLimit(const QWidget* parent) { return withinMargins(availableSize(parent).height()); }

bool fitMessageHeight(QLabel& label, int textHeight, int boxHeight, int limit) {
  MessageScrollArea* area = areaOf(label);
  const QWidget* place = area != nullptr ? area->parentWidget() : label.parentWidget();
  if (place == nullptr || place->layout() == nullptr) return false;
  if (limit <= 0 || boxHeight <= limit) {
    if (area == nullptr) return false;
    unscrollMessage(label);
    return true;
  }
  // A few lines at least, on the smallest screens too.
  const int height = std::max(textHeight - (boxHeight - limit), minimumMessageHeight(label));
  if (area == nullptr) {
    new MessageScrollArea(label, height);
  } else if (area->textHeight() != height) {
    area->setTextHeight(height);
  } else {
    return false;
  }
  return true;
}

void unscrollMessage(QLabel& label) {
  MessageScrollArea* area = areaOf(label);
  if (area == nullptr) return;
  area->takeWidget();
  delete area->parentWidget()->layout()->replaceWidget(area, &label);
  label.show();
  delete area;
}

QScrollArea* messageScrollArea(const QLabel& label) { return areaOf(label); }

QString withBreakOpportunities(const QString& text, const QFontMetrics& metrics, int width) {
  if (width <= 0) return text;
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (int at = 0; at < text.size();) {
    if (endsWord(text[at])) {
      out += text[at++];
      continue;
    }
    int end = at;
    while (end < text.size() && !endsWord(text[end])) ++end;
    const QString word = text.mid(at, end - at);
    at = end;
    if (metrics.horizontalAdvance(word) <= width) {
      out += word;
      continue;
    }
    // A run of separators (as in "\\server") stays together; a break is wanted only before more text.
    int start = 0;
    for (int i = 0; i + 1 < word.size(); ++i) {
      if (isSeparator(word[i]) && !isSeparator(word[i + 1])) {
        appendInPieces(out, word.mid(start, i + 1 - start), metrics, width);
        out += zeroWidthSpace;
        start = i + 1;
      }
    }
    appendInPieces(out, word.mid(start), metrics, width);
  }
  return out;
}

bool showsRichText(const QLabel& label, const QString& text) {
  return label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
}

int showMessageBox(const QString& caption, const QString& text, QWidget* parent, int iconType, int button0,
                   int button1, int button2, int countdown, int resultAtZero) {
  parent = defaultDialogParent(parent);
  QString shownCaption = caption;
  // The framework's windows keep their caption as the window title.
  if (shownCaption.isNull() && parent != nullptr) shownCaption = parent->window()->windowTitle();
  MessageBox box(countdown, resultAtZero, shownCaption, text, iconType, button0, button1, button2, parent, nullptr,
                 true, Qt::MSWindowsFixedSizeDialogHint);
  return box.exec();
}

void information(const WString& text, QWidget* parent, const WString& caption) {
  showMessageBox(toQString(caption), toQString(text), parent, 1, QMessageBox::Ok);
}

int question(const WString& text, QWidget* parent, const WString& caption) {
  return showMessageBox(toQString(caption), toQString(text), parent, 2, QMessageBox::Yes, QMessageBox::No);
}

int questionWithCancel(const WString& text, QWidget* parent, const WString& caption) {
  return showMessageBox(toQString(caption), toQString(text), parent, 2, QMessageBox::Yes, QMessageBox::No,
                        QMessageBox::Cancel);
}

int warning(const WString& text, int button0, int button1, int button2, QWidget* parent, const WString& caption) {
  return showMessageBox(toQString(caption), toQString(text), parent, 3, button0, button1, button2);
}

}  // namespace zor::ui::qt
