/*
 * Implements the class-checked copy and the two helpers that the header's downcast template calls:
 * typeName turns a type_info into a readable name, and invalidDowncast raises a fatal error
 * carrying the object's address and both type names.
 */
#include "zor/cloneable.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"

namespace zor {

WString Identifiable::getClassName() const {
  return StringConverter::format(u"Identifiable (Uid=%1)",
                                 StringConverter::toWString(static_cast<std::int32_t>(getClassId())));
}

std::unique_ptr<Cloneable> Cloneable::clone() const {
  std::unique_ptr<Cloneable> copy(deepCopy());
  // The copy is accepted only when deepCopy returned an object whose class id equals this
  // object's; otherwise the copy is freed before raising.
  if (copy != nullptr && copy->getClassId() == getClassId()) return copy;
  copy.reset();
  raise(MSG_CloneNotImplemented, FNC_clone, CLS_Cloneable, "cloneable", 23);
}

std::string typeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter; a nonzero status falls
  // back to the raw name.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void invalidDowncast(const void* object, const std::string& sourceType, const std::string& targetType,
                     const char* reason) {
  WString comment = StringConverter::format(
      u"Pointer to object = %1.\nSource type = %2.\nTarget pointer type = %3.\nReason = %4",
      StringConverter::pointerToHexWString(object), StringConverter::toWString(sourceType),
      StringConverter::toWString(targetType), StringConverter::toWString(reason));
  raiseFatal(MSG_InternalError16, FNC_invalidDowncast, CLS_GLOBAL, "zordefs", 40, nullptr, std::move(comment));
}

}  // namespace zor
