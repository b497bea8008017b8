// Polymorphic copies with a class check, and the guarded downcast.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "zor/classids.h"
#include "zor/identifiable.h"

namespace zor {

class Cloneable : public Identifiable {
  ZOR_IDENTITY_ONLY(classid::Cloneable, u"Cloneable")
 public:
  // A new object of the same class, owned by the caller.
  virtual Cloneable* deepCopy() const = 0;

  // deepCopy, refused (and the wrong copy deleted) when it is null or of another class.
  std::unique_ptr<Cloneable> clone() const;
};

// The platform's name of a type, demangled.
std::string typeName(const std::type_info& type);

// Never returns: raises the invalid-downcast fatal error.
[[noreturn]] void invalidDowncast(const void* object, const std::string& sourceType, const std::string& targetType,
                                  const char* reason);

// The object as Target, null for null; a failed run-time check is a fatal error.
template <class Target, class Source>
Target* downcast(Source* object) {
  if (object == nullptr) return nullptr;
  if (auto* target = dynamic_cast<Target*>(object)) return target;
  invalidDowncast(object, typeName(typeid(Source)), typeName(typeid(Target*)), "Pointer downcast fails.");
}

// clone followed by the guarded downcast.
template <class Target>
std::unique_ptr<Target> cloneAs(const Cloneable& object) {
  std::unique_ptr<Cloneable> copy = object.clone();
  Target* target = downcast<Target>(copy.get());
  copy.release();
  return std::unique_ptr<Target>(target);
}

}  // namespace zor
