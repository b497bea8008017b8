// Font metrics that elide texts to a width in pixels.
#pragma once

#include <QFontMetrics>
#include <QString>

#include <cstdint>

namespace zor {
namespace ui {
namespace qt {

class FontMetrics : public QFontMetrics {
 public:
  explicit FontMetrics(const QFont& font) : QFontMetrics(font) {}

  // Elides the text to `width` pixels: mode 0 on the left, 2 on the right, any other in the middle;
  // with `showMnemonic` an "&" marks the next character as Qt shows mnemonics. True when the text
  // changed.
  bool elide(QString& text, int width, bool showMnemonic, std::int32_t mode) const;
  // The same line by line; a width below 1 is half the width of the primary screen. True when any
  // line changed.
  bool elideLines(QString& text, int width, bool showMnemonic, std::int32_t mode) const;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
