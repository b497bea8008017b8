/*
 * Elides text to a pixel width with QFontMetrics::elidedText, either as a whole or one line at a
 * time, and reports whether anything was shortened.
 */
#include "zor/ui/qt/kernel/fontmetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace zor::ui::qt {

bool FontMetrics::elide(QString& text, int width, bool showMnemonic, std::int32_t mode) const {
  // Mode 0 maps to ElideLeft and 2 to ElideRight. Any other value, such as 1 or 7, maps to
  // ElideMiddle.
  const Qt::TextElideMode elideMode = mode == 0 ? Qt::ElideLeft : mode == 2 ? Qt::ElideRight : Qt::ElideMiddle;
  const QString elided = elidedText(text, elideMode, width, showMnemonic ? Qt::TextShowMnemonic : 0);
  if (elided == text) return false;
  text = elided;
  return true;
}

bool FontMetrics::elideLines(QString& text, int width, bool showMnemonic, std::int32_t mode) const {
  if (width < 1) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    width = screen != nullptr ? screen->geometry().width() / 2 : 0;
  }
  // A text without a newline goes straight to elide, with no split or join.
  if (!text.contains(QLatin1Char('\n'))) return elide(text, width, showMnemonic, mode);
  QStringList lines = text.split(QLatin1Char('\n'));
  bool changed = false;
  // elide comes before || so it runs for every line. Written the other way round, lines after the
  // first change would be skipped.
  for (QString& line : lines) changed = elide(line, width, showMnemonic, mode) || changed;
  if (changed) text = lines.join(QLatin1Char('\n'));
  return changed;
}

}  // namespace zor::ui::qt
