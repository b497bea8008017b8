// The framework's message box: framework icons and button texts, the caption of the parent window
// when none is given, and an optional countdown that closes the box with a preset result.
#pragma once

#include <QMessageBox>
#include <QString>

#include <cstdint>

#include "zor/types.h"

class QFontMetrics;
class QLabel;
class QScrollArea;

namespace zor {
namespace ui {
namespace qt {

// Icon types: 0 none, 1 Info, 2 Question, 3 Exclamation, 4 Critical, 5 Fatal; any other is none.
// Buttons are Qt's standard button codes (Ok 0x400, Yes 0x4000, No 0x10000, Cancel 0x400000, ...),
// 0 for none; QMessageBox::Default and QMessageBox::Escape mark the default and the escape button.
class MessageBox : public QMessageBox {
  Q_OBJECT
 public:
  // With a countdown of n seconds the text ends in "n seconds", counting down each second, and at
  // 0 the box closes with `resultAtZero`. A null parent becomes the default dialog parent.
  MessageBox(int countdown, int resultAtZero, const QString& caption, const QString& text, int iconType,
             int button0, int button1, int button2, QWidget* parent = nullptr, const char* name = nullptr,
             bool modal = true, Qt::WindowFlags flags = {});
  // Without countdown.
  MessageBox(const WString& caption, const WString& text, int iconType, int button0, int button1, int button2,
             QWidget* parent = nullptr, const char* name = nullptr, bool modal = true, Qt::WindowFlags flags = {});

 public slots:
  // One second of the countdown.
  void secondEllapsed();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setUpIcon(int iconType);
  // QMessageBox's label of the text.
  QLabel* messageLabel() const;
  // Shows the text within the box's screen: wrapped where the box would be too wide, scrolling where
  // it would be too high.
  void showText(const QString& text);
  // Sets the text, with break opportunities where the box would otherwise be too wide for its screen.
  void setWrappedText(const QString& text);
  // Once QMessageBox has sized the box for the label in its place: the text scrolls where the box is
  // too high for its screen. Returns whether the box changed.
  bool fitHeight();

  int countdown_;
  QString messageText_;
  int resultAtZero_;
};

// A non-null parent; for null the active modal widget, else the active window (null without an
// application object).
QWidget* defaultDialogParent(QWidget* parent);

// The widest a message box may be: the available width of the screen it opens on (that of the
// parent's window, else the one under the cursor, else the primary screen) less a margin on either
// side; 0 without a screen.
int messageBoxWidthLimit(const QWidget* parent);
// The highest a message box may be, alike: the available height of that screen less a margin above
// and below; 0 without a screen.
int messageBoxHeightLimit(const QWidget* parent);

// Keeps a box no higher than `limit` where `boxHeight` is the height it needs to show the whole text
// of the label, `textHeight` of it for the text: where that is more, the label is shown in a scroll
// area in its place in the layout of its parent, as much less high as needed (a few lines at least),
// and its text scrolls there (the area asks the width of the label and of its scroll bar); else the
// label is in its place and no area is shown. Returns whether anything changed.
bool fitMessageHeight(QLabel& label, int textHeight, int boxHeight, int limit);
// The label back in its place where fitMessageHeight put it into a scroll area.
void unscrollMessage(QLabel& label);
// The scroll area that shows the label; null when it is in its place.
QScrollArea* messageScrollArea(const QLabel& label);

// The text with zero-width spaces as break opportunities, so that a word-wrapped label shows every
// part of it within `width`: after the path separators (backslash, slash) of each word wider than
// that, and between the characters of any part still wider. A single character wider than that is
// cut between its code points, each cut a zero-width space and a word joiner (on which what follows
// rests). Other text is left as it is.
QString withBreakOpportunities(const QString& text, const QFontMetrics& metrics, int width);

// Whether the label shows the text as rich text.
bool showsRichText(const QLabel& label, const QString& text);

// Builds and runs a modal box (fixed size) and returns its result: the code of the pressed button,
// or the countdown's result. A null caption is taken from the window of the parent.
int showMessageBox(const QString& caption, const QString& text, QWidget* parent, int iconType, int button0,
                   int button1 = 0, int button2 = 0, int countdown = 0, int resultAtZero = 0);

// Info with an Ok button.
void information(const WString& text, QWidget* parent = nullptr, const WString& caption = {});
// Question with Yes and No; returns the code of the pressed button.
int question(const WString& text, QWidget* parent = nullptr, const WString& caption = {});
// Question with Yes, No and Cancel.
int questionWithCancel(const WString& text, QWidget* parent = nullptr, const WString& caption = {});
// Exclamation with the given buttons.
int warning(const WString& text, int button0, int button1 = 0, int button2 = 0, QWidget* parent = nullptr,
            const WString& caption = {});

}  // namespace qt
}  // namespace ui
}  // namespace zor
