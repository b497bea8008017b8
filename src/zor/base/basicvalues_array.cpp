// The one-element array forms of the basic values.
#include "zor/base/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/textvalues.h"
#include "zor/exception.h"

namespace zor::base {

// Nil has no array form of its own: both directions go to ValueType's general conversion with the
// same force flag.
SmartPointer<Array>& Nil::toArray(SmartPointer<Array>& out, bool force) const { return ValueType::toArray(out, force); }
void Nil::fromArray(const SmartPointer<Array>& array, bool force) { ValueType::fromArray(array, force); }

// Every basic value forwards to ValueType in the same way; the definitions live in this source
// file, so each kind is instantiated explicitly below.
template <class Derived, BasicKind K>
SmartPointer<Array>& BasicValue<Derived, K>::toArray(SmartPointer<Array>& out, bool force) const {
  return ValueType::toArray(out, force);
}

template <class Derived, BasicKind K>
void BasicValue<Derived, K>::fromArray(const SmartPointer<Array>& array, bool force) {
  ValueType::fromArray(array, force);
}

// Instantiates both members for one kind; a kind left out of this list would have no definition to
// link against.
#define ZOR_INSTANTIATE(Kind)                                                                              \
  template SmartPointer<Array>& BasicValue<Kind, BasicKind::Kind>::toArray(SmartPointer<Array>&, bool) const; \
  template void BasicValue<Kind, BasicKind::Kind>::fromArray(const SmartPointer<Array>&, bool);
ZOR_INSTANTIATE(Bool)
ZOR_INSTANTIATE(Char)
ZOR_INSTANTIATE(UChar)
ZOR_INSTANTIATE(WChar)
ZOR_INSTANTIATE(Short)
ZOR_INSTANTIATE(Int)
ZOR_INSTANTIATE(Long)
ZOR_INSTANTIATE(UInt)
ZOR_INSTANTIATE(ULong)
ZOR_INSTANTIATE(Float)
ZOR_INSTANTIATE(Double)
#undef ZOR_INSTANTIATE

template <class Derived, class Text>
SmartPointer<Array>& TextValue<Derived, Text>::toArray(SmartPointer<Array>& out, bool force) const {
  // Both string kinds forward to ValueType unchanged as well.
  return ValueType::toArray(out, force);
}

template <class Derived, class Text>
void TextValue<Derived, Text>::fromArray(const SmartPointer<Array>& array, bool force) {
  ValueType::fromArray(array, force);
}

// Only these two text kinds are instantiated: the narrow string value and the wide string value.
template SmartPointer<Array>& TextValue<StringValue, std::string>::toArray(SmartPointer<Array>&, bool) const;
template void TextValue<StringValue, std::string>::fromArray(const SmartPointer<Array>&, bool);
template SmartPointer<Array>& TextValue<WStringValue, WString>::toArray(SmartPointer<Array>&, bool) const;
template void TextValue<WStringValue, WString>::fromArray(const SmartPointer<Array>&, bool);

}  // namespace zor::base
