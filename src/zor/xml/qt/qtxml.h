// Qt's SAX classes, which Qt 5.15 marks deprecated. Code that names them sits between
// ZOR_QT_XML_BEGIN and ZOR_QT_XML_END, so that the warning is silenced there and nowhere else.
#pragma once

#define ZOR_QT_XML_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define ZOR_QT_XML_END _Pragma("GCC diagnostic pop")

ZOR_QT_XML_BEGIN
#include <QtXml/qxml.h>
ZOR_QT_XML_END

#include <QString>

#include <cstdint>

#include "zor/types.h"

namespace zor::xml {

// Qt's parser descends recursively into nested elements and into the parentheses of element
// declarations; deeper nesting is refused before its stack runs out.
inline constexpr std::int32_t maximumNesting = 1000;

inline WString toWString(const QString& text) {
  return WString(reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size()));
}
inline QString toQString(const WString& text) { return QString::fromStdU16String(text); }

}  // namespace zor::xml
