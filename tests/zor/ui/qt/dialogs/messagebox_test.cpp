#include "zor/ui/qt/dialogs/messagebox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "support/timebound.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {
namespace {

constexpr int Ok = QMessageBox::Ok;
constexpr int Cancel = QMessageBox::Cancel;
constexpr int Yes = QMessageBox::Yes;
constexpr int No = QMessageBox::No;

// The texts of the box's buttons by their codes.
std::map<int, QString> buttonTexts(QWidget& widget) {
  std::map<int, QString> texts;
  auto* box = qobject_cast<QMessageBox*>(&widget);
  if (box == nullptr) return texts;
  for (QAbstractButton* button : box->buttons()) texts[box->standardButton(button)] = button->text();
  return texts;
}

// What a modal box showed before it was answered.
struct Seen {
  QString caption;
  QString text;
  std::map<int, QString> buttons;
  QWidget* parent = nullptr;
};

// Answers the next modal box with the button of `text` and records what it showed.
void answer(const QString& text, Seen& seen) {
  test::whenModal([text, &seen](QWidget& modal) {
    seen = {modal.windowTitle(), static_cast<QMessageBox&>(modal).text(), buttonTexts(modal), modal.parentWidget()};
    QWidget* button = test::findButton(modal, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  });
}

// A countdown's text: `text` followed by "n seconds".
QString counted(const QString& text, int figure) {
  return text + QString::number(figure) + (figure == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

// The figure that a countdown box's text has reached, -1 when it ends in none: the box's own timer
// counts on while a busy machine shows it, so a test reads the figure rather than expecting the first,
// and then checks the whole text with it.
int countedFigure(const QString& shown) {
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+) seconds?$")).match(shown);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(MessageBoxTest, EntryPointsShowTheirButtonsAndReturnThePressedOne) {
  Seen seen;
  answer(QStringLiteral("&Ok"), seen);
  information(u"Done.", nullptr, u"Info caption");
  EXPECT_EQ(seen.caption, QStringLiteral("Info caption"));
  EXPECT_EQ(seen.text, QStringLiteral("Done."));
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{Ok, QStringLiteral("&Ok")}}));

  answer(QStringLiteral("&No"), seen);
  EXPECT_EQ(question(u"Create it?"), No);
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{Yes, QStringLiteral("&Yes")}, {No, QStringLiteral("&No")}}));

  answer(QStringLiteral("&Yes"), seen);
  EXPECT_EQ(question(u"Create it?"), Yes);

  answer(QStringLiteral("&Cancel"), seen);
  EXPECT_EQ(questionWithCancel(u"Replace it?"), Cancel);
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{Yes, QStringLiteral("&Yes")},
                                                  {No, QStringLiteral("&No")},
                                                  {Cancel, QStringLiteral("&Cancel")}}));

  answer(QStringLiteral("&Retry"), seen);
  EXPECT_EQ(warning(u"Failed.", QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore), QMessageBox::Retry);
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{QMessageBox::Abort, QStringLiteral("&Abort")},
                                                  {QMessageBox::Retry, QStringLiteral("&Retry")},
                                                  {QMessageBox::Ignore, QStringLiteral("&Ignore")}}));
}

TEST(MessageBoxTest, ButtonsOutsideTheTableAndBoxesWithoutIconKeepQtsTexts) {
  QMessageBox plain(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Save);
  const QString qtOk = plain.button(QMessageBox::Ok)->text();
  const QString qtSave = plain.button(QMessageBox::Save)->text();

  MessageBox framework(u"", u"text", 1, Ok, QMessageBox::Save, QMessageBox::YesToAll);
  EXPECT_EQ(framework.button(QMessageBox::Ok)->text(), QStringLiteral("&Ok"));
  EXPECT_EQ(framework.button(QMessageBox::Save)->text(), qtSave);
  EXPECT_EQ(framework.button(QMessageBox::YesToAll)->text(), QStringLiteral("Yes to &All"));

  for (int iconType : {0, 6, -1}) {
    MessageBox withoutIcon(u"", u"text", iconType, Ok, 0, 0);
    EXPECT_EQ(withoutIcon.button(QMessageBox::Ok)->text(), qtOk) << iconType;
    EXPECT_TRUE(withoutIcon.iconPixmap().isNull()) << iconType;
  }
}

TEST(MessageBoxTest, ButtonTextsAndIconsComeFromTheFramework) {
  addTranslation(u"&Yes", u"&Ja");
  MessageBox translated(u"", u"text", 2, Yes, No, 0);
  resetLanguage();
  EXPECT_EQ(translated.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
  EXPECT_EQ(translated.button(QMessageBox::No)->text(), QStringLiteral("&No"));

  const char16_t* const names[] = {u"Info", u"Question", u"Exclamation", u"Critical", u"Fatal"};
  for (int iconType = 1; iconType <= 5; ++iconType) {
    MessageBox box(u"", u"text", iconType, Ok, 0, 0);
    const QImage shown = box.iconPixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(48, 48)) << iconType;
    EXPECT_EQ(shown, getPixmap(6, names[iconType - 1]).toImage()) << iconType;  // both decoded alike
  }
}

TEST(MessageBoxTest, TheCountdownCountsInTheTextAndClosesWithItsResult) {
  MessageBox box(3, No, QStringLiteral("caption"), QStringLiteral("Closing in "), 1, Ok, 0, 0);
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 3 seconds"));
  box.secondEllapsed();
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 2 seconds"));
  box.secondEllapsed();
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 1 second"));
  box.setResult(0);
  box.secondEllapsed();
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 0 seconds"));
  EXPECT_EQ(box.result(), No);
}

TEST(MessageBoxTest, AnUnansweredCountdownReturnsItsResultAndAClickEndsItEarly) {
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(showMessageBox(QStringLiteral("c"), QStringLiteral("t "), nullptr, 2, Yes, No, 0, 1, No), No);
  EXPECT_GE(clock.elapsed(), 900);

  Seen seen;
  answer(QStringLiteral("&Yes"), seen);
  EXPECT_EQ(showMessageBox(QStringLiteral("c"), QStringLiteral("Wait "), nullptr, 2, Yes, No, 0, 30, No), Yes);
  const int figure = countedFigure(seen.text);
  EXPECT_GT(figure, 0) << seen.text.toStdString();
  EXPECT_LE(figure, 30) << seen.text.toStdString();
  EXPECT_EQ(seen.text, counted(QStringLiteral("Wait "), figure));
}

TEST(MessageBoxTest, ANullCaptionIsTheParentWindowsTitle) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Orvanta - Installer"));
  auto* inner = new QWidget(&window);
  Seen seen;

  answer(QStringLiteral("&Ok"), seen);
  information(u"text", inner, u"");
  EXPECT_EQ(seen.caption, QStringLiteral("Orvanta - Installer"));
  EXPECT_EQ(seen.parent, inner);

  answer(QStringLiteral("&Ok"), seen);
  information(u"text", inner, u"Own caption");
  EXPECT_EQ(seen.caption, QStringLiteral("Own caption"));

  answer(QStringLiteral("&Ok"), seen);
  information(u"text", nullptr, u"");
  EXPECT_TRUE(seen.caption.isEmpty());
  EXPECT_EQ(seen.parent, nullptr);
}

TEST(MessageBoxTest, ANullParentBecomesTheActiveModalWidget) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Modal dialog"));
  dialog.open();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  EXPECT_EQ(defaultDialogParent(nullptr), &dialog);
  QWidget other;
  EXPECT_EQ(defaultDialogParent(&other), &other);
  MessageBox box(u"", u"text", 0, Ok, 0, 0);
  EXPECT_EQ(box.parentWidget(), &dialog);
  dialog.close();
}

using test::breakOpportunity;
using test::repeated;
const QString& twoPaths = test::twoPathsMessage;

TEST(MessageBoxTest, BreakOpportunitiesGoAfterTheSeparatorsOfWordsTooWideOnly) {
  const QFontMetrics metrics(QApplication::font());
  const QString path = QStringLiteral("C:\\Program Files\\Orvanta\\bin");
  const int pathWidth = metrics.horizontalAdvance(QStringLiteral("Files\\Orvanta\\bin"));
  const QString zw(breakOpportunity);
  struct Case {
    QString text;
    int width;
    QString expected;
  };
  const Case cases[] = {
      {QStringLiteral("see ") + path + QStringLiteral(" now"), pathWidth,
       QStringLiteral("see ") + path + QStringLiteral(" now")},
      {QStringLiteral("see ") + path + QStringLiteral("\nnow"), pathWidth - 1,
       QStringLiteral("see C:\\Program Files\\") + zw + QStringLiteral("Orvanta\\") + zw + QStringLiteral("bin\nnow")},
      // A run of separators stays whole, and there is nothing to break before after the last one.
      {QStringLiteral("\\\\host\\share\\dir\\"), 1,
       QStringLiteral("\\\\") + zw + QStringLiteral("host\\") + zw + QStringLiteral("share\\") + zw + QStringLiteral("dir\\")},
      {QStringLiteral("//host/share"), 1, QStringLiteral("//") + zw + QStringLiteral("host/") + zw + QStringLiteral("share")},
      {QStringLiteral("a/b c\\d"), 0, QStringLiteral("a/b c\\d")},
  };
  for (const Case& each : cases) {
    const QString shown = withBreakOpportunities(each.text, metrics, each.width);
    // A part still wider than the width is cut between characters: check those parts alone.
    if (each.width > 1) {
      EXPECT_EQ(shown, each.expected) << each.text.toStdString();
    }
    EXPECT_EQ(QString(shown).remove(breakOpportunity), each.text) << each.text.toStdString();
  }

  // Between characters: as much of the part as fits, then a break.
  const QString word = repeated(QStringLiteral("Measurement"), 300);
  const int width = metrics.horizontalAdvance(QStringLiteral("Measurement")) * 3;
  const QString shown = withBreakOpportunities(QStringLiteral("x ") + word, metrics, width);
  EXPECT_EQ(shown.left(2), QStringLiteral("x "));
  const QStringList pieces = shown.mid(2).split(breakOpportunity);
  EXPECT_GT(pieces.size(), 2);
  EXPECT_EQ(pieces.join(QString()), word);
  for (int i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(metrics.horizontalAdvance(pieces[i]), width) << i;
    if (i + 1 < pieces.size()) {
      EXPECT_GT(metrics.horizontalAdvance(pieces[i] + pieces[i + 1][0]), width) << i;
    }
  }
}

// The ends of the steps of the text after a 0: its characters (grapheme clusters), else its code points.
std::vector<int> stepEnds(const QString& text, bool characters) {
  std::vector<int> ends{0};
  if (characters) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) ends.push_back(next);
    return ends;
  }
  for (int at = 0; at < text.size(); ends.push_back(at)) at += text[at].isHighSurrogate() ? 2 : 1;
  return ends;
}

// The lines of the text filled step by step: a line ends before the first step that would make it
// wider than `width`, after one step at least.
QStringList filledLines(const QString& text, bool characters, const QFontMetrics& metrics, int width) {
  const std::vector<int> ends = stepEnds(text, characters);
  QStringList lines;
  std::size_t start = 0;
  for (std::size_t end = 1; end < ends.size(); ++end) {
    if (end - 1 > start && metrics.horizontalAdvance(text.mid(ends[start], ends[end] - ends[start])) > width) {
      lines.append(text.mid(ends[start], ends[end - 1] - ends[start]));
      start = end - 1;
    }
  }
  lines.append(text.mid(ends[start], ends.back() - ends[start]));
  return lines;
}

// The word with a break opportunity wherever a line filled with it character by character breaks; a
// character wider than `width` has lines of its own, filled alike code point by code point, each
// break there a zero-width space and a word joiner.
QString filledCharacterByCharacter(const QString& word, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (const QString& line : filledLines(word, true, metrics, width)) {
    lines.append(metrics.horizontalAdvance(line) <= width
                     ? line
                     : filledLines(line, false, metrics, width).join(QString(breakOpportunity) + QChar(0x2060)));
  }
  return lines.join(breakOpportunity);
}

TEST(MessageBoxTest, AWordTooWideIsCutAsALineFilledCharacterByCharacter) {
  const QFontMetrics metrics(QApplication::font());
  const struct {
    const char* name;
    QString word;
  } cases[] = {
      {"letters", repeated(QStringLiteral("Measurement"), 300)},
      {"combining marks", repeated(QStringLiteral("Me\u0301su\u0308reme\u0300\u0323nt"), 300)},
      {"surrogate pairs", repeated(QStringLiteral("\U0001D400\U0001D401x\U0001F600"), 300)},
      {"ideographs", repeated(QStringLiteral("\u6E2C\u91CF\u5100"), 300)},
      {"word joiners between letters", repeated(QStringLiteral("x\u2060\u2060y"), 300)},
      {"word joiners after letters",
       QString(200, QLatin1Char('x')) + QString(600, QChar(0x2060)) + QStringLiteral("y")},
  };
  for (const auto& each : cases) {
    for (int width : {1, 40, 123, 400}) {
      SCOPED_TRACE(std::string(each.name) + ", width " + std::to_string(width));
      const QString shown = withBreakOpportunities(each.word, metrics, width);
      EXPECT_EQ(shown, filledCharacterByCharacter(each.word, metrics, width));
      // No break splits a surrogate pair, and none comes right before a combining mark: a word joiner
      // is there for it to rest on.
      for (int at = shown.indexOf(breakOpportunity); at != -1; at = shown.indexOf(breakOpportunity, at + 1)) {
        EXPECT_FALSE(shown[at - 1].isHighSurrogate()) << at;
        if (at + 1 == shown.size()) continue;
        EXPECT_FALSE(shown[at + 1].isLowSurrogate()) << at;
        EXPECT_FALSE(shown[at + 1].isMark()) << at;
      }
    }
  }
}

// Checks that the box lies within its screen with all its buttons, and that its label shows the
// whole message.
void expectFitsAndShowsAll(const QMessageBox& box, const QString& message) {
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(label, nullptr);
  test::expectFitsAndShowsAll(box, *label, message);
}

TEST(MessageBoxTest, ALongMessageIsWrappedWithinTheScreenAndShownWhole) {
  struct Case {
    const char* name;
    QString text;
    int countdown;
  };
  const Case cases[] = {
      {"two-paths", twoPaths, 0},
      {"words", repeated(QStringLiteral("The installation cannot go on. "), 300), 0},
      {"one-word", repeated(QStringLiteral("Measurement"), 300), 0},
      {"countdown", twoPaths + QStringLiteral(" Closing in "), 3600},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    MessageBox box(each.countdown, No, QStringLiteral("Orvanta - Installer"), each.text, 4, Ok, 0, 0);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    if (each.countdown == 0) {
      expectFitsAndShowsAll(box, each.text);
    } else {
      const int figure = countedFigure(box.text());
      EXPECT_GT(figure, 0) << box.text().toStdString();
      expectFitsAndShowsAll(box, counted(each.text, figure));
    }
    // As high as the screen allows: nothing scrolls.
    EXPECT_EQ(box.findChild<QScrollArea*>(), nullptr);
    if (std::string(each.name) == "two-paths") test::saveScreenshot(box, "message-box-long-paths.png");
  }

  // A message that fits keeps its text as it is.
  const QString path = QStringLiteral("The file C:\\ProgramData\\Orvanta\\setup.log is missing.");
  MessageBox box(u"", path.toStdU16String(), 3, Ok, 0, 0);
  EXPECT_EQ(box.text(), path);
}

// The length of the long texts below, far too long for any screen: in the sanitizer build, where they
// take many times as long, a fifth of it.
constexpr int longText = zor::test::sanitized ? 4000 : 20000;

// A box shown by the warning entry point, checked while it runs and answered with the Return key.
void expectWarningFitsAndShowsAll(const QString& message, QSize* shownSize = nullptr) {
  bool checked = false;
  test::whenModal([&](QWidget& modal) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&modal));
    expectFitsAndShowsAll(static_cast<QMessageBox&>(modal), message);
    if (shownSize != nullptr) *shownSize = modal.size();
    checked = true;
    QTest::keyClick(&modal, Qt::Key_Return);
  });
  EXPECT_EQ(warning(message.toStdU16String(), Ok, 0, 0, nullptr, u"Orvanta - Installer"), Ok);
  EXPECT_TRUE(checked);
}

// The path of the installer's warning as a user could type it, `length` characters in scripts of
// several writing directions, with a character of two surrogates among them.
QString mixedScriptsPath(int length) {
  return repeated(QStringLiteral("Programme\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B\\\u6E2C\u91CF"
                                 "\u5100\\\u0628\u0631\u0627\u0645\u062C\\\u0915\u093E\u0930\u094D\u092F\\"
                                 "\u03A0\u03C1\u03CC\u03B3\u03C1\u03B1\u03BC\u03BC\u03B1\\\U0001F600\\"),
                  length);
}

TEST(MessageBoxTest, AMessageTooHighForTheScreenScrollsWithinIt) {
  const struct {
    const char* name;
    QString message;
  } cases[] = {
      {"path", test::notAFullPathMessage(repeated(QStringLiteral("Program Files\\Orvanta\\"), longText))},
      {"mixed scripts", test::notAFullPathMessage(mixedScriptsPath(longText))},
      {"short lines", repeated(QStringLiteral("A line of its own.\n"), longText)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    expectWarningFitsAndShowsAll(each.message);
  }

  // The countdown changes the text of a box that scrolls, which keeps its size and place. The step
  // checked is the test's own, with no event served between it and the check.
  const QString closingIn = cases[0].message + QStringLiteral(" Closing in ");
  MessageBox box(3600, No, QStringLiteral("Orvanta - Installer"), closingIn, 4, Ok, 0, 0);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const int first = countedFigure(box.text());
  ASSERT_GT(first, 1) << box.text().right(30).toStdString();
  expectFitsAndShowsAll(box, counted(closingIn, first));
  test::saveScreenshot(box, "message-box-scrolling.png");
  const QRect shown = box.frameGeometry();
  box.secondEllapsed();
  expectFitsAndShowsAll(box, counted(closingIn, first - 1));
  EXPECT_EQ(box.frameGeometry(), shown);
  // Shown again, alike.
  box.hide();
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const int again = countedFigure(box.text());
  EXPECT_GT(again, 0);
  EXPECT_LE(again, first - 1);
  expectFitsAndShowsAll(box, counted(closingIn, again));
  EXPECT_EQ(box.frameGeometry().size(), shown.size());
}

// A message that fits shows as QMessageBox shows it: the same size, the same picture.
TEST(MessageBoxTest, AMessageThatFitsShowsAsQMessageBoxShowsIt) {
  for (const QString& message : {QStringLiteral("The file C:\\ProgramData\\Orvanta\\setup.log is missing."),
                                 repeated(QStringLiteral("A line of its own.\n"), 200)}) {
    SCOPED_TRACE(message.left(30).toStdString());
    MessageBox box(u"Orvanta - Installer", message.toStdU16String(), 3, Ok, 0, 0, nullptr, nullptr, true,
                   Qt::MSWindowsFixedSizeDialogHint);
    QMessageBox plain(QMessageBox::NoIcon, QStringLiteral("Orvanta - Installer"), message, QMessageBox::NoButton,
                      nullptr, Qt::MSWindowsFixedSizeDialogHint);
    plain.setIconPixmap(getPixmap(6, u"Exclamation"));
    plain.addButton(QMessageBox::Ok)->setText(QStringLiteral("&Ok"));
    for (QMessageBox* shown : {static_cast<QMessageBox*>(&box), &plain}) {
      shown->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    EXPECT_EQ(box.findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(box.size(), plain.size());
    EXPECT_EQ(box.grab().toImage(), plain.grab().toImage());
  }
}

// Single characters far wider than any line: a letter with 20,000 vowel signs, 20,000 leading jamo,
// a letter before 20,000 number signs that stand in front of what follows, and 10,001 emoji joined
// by 10,000 zero-width joiners (a fifth of each in the sanitizer build).
struct WideCharacter {
  const char* name;
  QString text;
};
const WideCharacter wideCharacters[] = {
    {"vowel signs", QStringLiteral("x") + QString(longText, QChar(0x093E))},
    {"jamo", QStringLiteral("x") + QString(longText, QChar(0x1100))},
    {"number signs", QStringLiteral("x") + QString(longText, QChar(0x0600))},
    {"joined emoji", QStringLiteral("\U0001F468") + QStringLiteral("\u200D\U0001F468").repeated(longText / 2)},
};

TEST(MessageBoxTest, ACharacterWiderThanTheLineIsCutBetweenItsCodePoints) {
  const QFontMetrics metrics(QApplication::font());
  const int width = 300;
  for (const WideCharacter& each : wideCharacters) {
    SCOPED_TRACE(each.name);
    const QString shown = withBreakOpportunities(QStringLiteral("at ") + each.text, metrics, width);
    ASSERT_TRUE(shown.startsWith(QStringLiteral("at ")));
    // Lines no wider than the width; a cut inside the character is followed by a word joiner.
    QStringList lines = shown.mid(3).split(breakOpportunity);
    int cutsInside = 0;
    for (int i = 0; i < lines.size(); ++i) {
      if (lines[i].startsWith(QChar(0x2060))) {
        lines[i].remove(0, 1);
        ++cutsInside;
      }
      EXPECT_FALSE(lines[i].isEmpty()) << i;
      EXPECT_LE(metrics.horizontalAdvance(lines[i]), width) << i;
      EXPECT_FALSE(lines[i].at(0).isLowSurrogate()) << i;
      EXPECT_FALSE(lines[i].at(lines[i].size() - 1).isHighSurrogate()) << i;
    }
    EXPECT_EQ(lines.join(QString()), each.text);
    EXPECT_GT(cutsInside, 20);
  }

  // The warning box wraps them within its screen and shows them whole.
  for (const WideCharacter& each : wideCharacters) {
    SCOPED_TRACE(each.name);
    expectWarningFitsAndShowsAll(test::notAFullPathMessage(each.text));
  }
}

// A character of thousands of code points is cut in no more time than its code points take as characters
// of their own (a word joiner between each two): no piece is measured again at each code point.
TEST(MessageBoxTest, ACharacterWiderThanTheLineIsCutAsFastAsItsCodePointsApart) {
  using Clock = std::chrono::steady_clock;
  const QFontMetrics metrics(QApplication::font());
  const auto timeToCut = [&](const QString& text) {
    const Clock::time_point start = Clock::now();
    const QString shown = withBreakOpportunities(text, metrics, 300);
    const Clock::duration took = Clock::now() - start;
    EXPECT_GT(shown.size(), text.size());
    return took;
  };
  for (const WideCharacter& each : wideCharacters) {
    SCOPED_TRACE(each.name);
    QString apart;
    for (int at = 0; at < each.text.size(); ++at) {
      apart += each.text[at];
      if (!each.text[at].isHighSurrogate() && at + 1 < each.text.size()) apart += QChar(0x2060);
    }
    Clock::duration usual{};
    Clock::duration took{};
    Clock::duration bound{};
    // Measured again once when a busy machine got in the way (but not when far over).
    for (int attempt = 0; attempt < 2; ++attempt) {
      usual = timeToCut(apart);
      took = timeToCut(each.text);
      bound = 3 * usual + zor::test::timeBound(std::chrono::milliseconds(100));
      if (took < bound || took > 10 * bound) break;
    }
    using std::chrono::milliseconds;
    EXPECT_LT(took, bound) << std::chrono::duration_cast<milliseconds>(took).count() << " ms, apart "
                           << std::chrono::duration_cast<milliseconds>(usual).count() << " ms";
  }
}

// Characters of no width that do not end a word, 40,000 after a name wider than the box, make no
// piece that is measured again at each of its characters: the box shows as soon as one with as many
// letters there.
TEST(MessageBoxTest, ALongRunOfZeroWidthCharactersShowsAsFastAsOneOfLetters) {
  test::expectZeroWidthRunsShowAsFastAsLetters(
      40000,
      [](const QString& text) {
        return std::make_unique<MessageBox>(0, No, QStringLiteral("Orvanta - Installer"), text, 4, Ok, 0, 0);
      },
      [](const QWidget& box, const QString& text) { expectFitsAndShowsAll(dynamic_cast<const QMessageBox&>(box), text); },
      [](const QWidget& box) { return dynamic_cast<const QMessageBox&>(box).text(); });
}

TEST(MessageBoxTest, SavesAScreenshotOfAQuestion) {
  test::whenModal([](QWidget& modal) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    test::saveScreenshot(modal, "message-box.png");
    QTest::mouseClick(test::findButton(modal, QStringLiteral("&Yes")), Qt::LeftButton);
  });
  EXPECT_EQ(question(u"The directory does not exist, do you want to create it?", nullptr, u"Orvanta - Installer"),
            Yes);
}

}  // namespace
}  // namespace zor::ui::qt
