/*
 * Puts Qt's attribute list behind AttributesBase and converts between WString and QString. Reads
 * by position check the range first. Reads by name raise "Attribute not found." when no attribute
 * carries the name, rather than returning an empty or default text. getIndex answers -1 for any
 * miss.
 */
#include "zor/xml/attributes.h"

#include <algorithm>

#include "zor/exception.h"
#include "zor/xml/qt/qtxml.h"
#include "zor/xml/records.h"

ZOR_QT_XML_BEGIN

namespace zor::xml {
namespace {

constexpr const char* kFile = "xml/attributes";

// A name-based read: the text, or "Attribute not found." when Qt has none.
WString found(const QString& text, const FunctionRecord& function, std::int32_t line) {
  // Qt gives a null string for a missing attribute, while an empty value is not null, so an empty
  // attribute is still found.
  if (text.isNull()) raise(MSG_AttributeNotFound, function, CLS_Attributes, kFile, line);
  return toWString(text);
}

}  // namespace

AttributesBase::~AttributesBase() = default;

Attributes::~Attributes() = default;

void Attributes::checkIndex(std::int32_t index, const FunctionRecord& function) const {
  // Valid positions run from 0 to count - 1.
  if (index < 0 || index >= attributes_.count()) raise(MSG_AttributeIndexOutOfRange, function, CLS_Attributes, kFile, 31);
}

std::int32_t Attributes::getLength() const { return attributes_.count(); }

WString Attributes::getUri(std::int32_t index) const {
  checkIndex(index, FNC_getUri);
  return toWString(attributes_.uri(index));
}

WString Attributes::getLocalName(std::int32_t index) const {
  checkIndex(index, FNC_getLocalName);
  return toWString(attributes_.localName(index));
}

WString Attributes::getQName(std::int32_t index) const {
  checkIndex(index, FNC_getQName);
  return toWString(attributes_.qName(index));
}

// Qt answers a type even for a name that no attribute carries: the name is looked up first.
WString Attributes::getType(const WString& qName) const {
  if (getIndex(qName) < 0) raise(MSG_AttributeNotFound, FNC_getType, CLS_Attributes, kFile, 57);
  return toWString(attributes_.type(toQString(qName)));
}

WString Attributes::getType(const WString& uri, const WString& localName) const {
  if (getIndex(uri, localName) < 0) raise(MSG_AttributeNotFound, FNC_getType, CLS_Attributes, kFile, 61);
  return toWString(attributes_.type(toQString(uri), toQString(localName)));
}

WString Attributes::getType(std::int32_t index) const {
  checkIndex(index, FNC_getType);
  return toWString(attributes_.type(index));
}

WString Attributes::getValue(const WString& qName) const {
  const std::int32_t index = getIndex(qName);
  // Looking up the index first lets a missing name raise instead of reading as empty.
  if (index < 0) raise(MSG_AttributeNotFound, FNC_getValue, CLS_Attributes, kFile, 70);
  return toWString(attributes_.value(index));
}

WString Attributes::getValue(const WString& uri, const WString& localName) const {
  return found(attributes_.value(toQString(uri), toQString(localName)), FNC_getValue, 74);
}

WString Attributes::getValue(std::int32_t index) const {
  checkIndex(index, FNC_getValue);
  return toWString(attributes_.value(index));
}

std::int32_t Attributes::getIndex(const WString& qName) const {
  const int count = attributes_.count();
  if (count == 0) return -1;
  // A short Latin-1 name (every name of the stored formats) Qt compares in place.
  char latin1[32];
  // Names of at most 32 units, all at or below 0xFF, fit the buffer as Latin-1. For example, "idx"
  // copies three bytes. QLatin1String takes an explicit length, so no terminator is needed.
  if (qName.size() <= sizeof latin1 &&
      std::all_of(qName.begin(), qName.end(), [](char16_t unit) { return unit <= 0xFF; })) {
    std::copy(qName.begin(), qName.end(), latin1);
    const int index = attributes_.index(QLatin1String(latin1, static_cast<int>(qName.size())));
    // Any negative answer from Qt becomes -1.
    return index < 0 ? -1 : index;
  }
  // Otherwise compared here: a lookup makes no copy of the name.
  for (int i = 0; i < count; ++i) {
    const QString name = attributes_.qName(i);
    // Sizes are compared first; then the UTF-16 units are compared directly.
    if (static_cast<std::size_t>(name.size()) == qName.size() &&
        std::equal(qName.begin(), qName.end(), reinterpret_cast<const char16_t*>(name.utf16())))
      return i;
  }
  return -1;
}

std::int32_t Attributes::getIndex(const WString& uri, const WString& localName) const {
  const int index = attributes_.index(toQString(uri), toQString(localName));
  // Same normalisation of a miss to -1 as above.
  return index < 0 ? -1 : index;
}

}  // namespace zor::xml

ZOR_QT_XML_END
