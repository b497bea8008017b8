/*
 * Holds the shared behaviour of storables. toArray stamps the stored array with the class id, and
 * clone checks what createClone gives back. make builds an object by id through the global factory
 * and casts it down. toAsciiBytes turns 16-bit text into 7-bit bytes.
 */
#include "zor/base/storage/storable.h"

#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"

namespace zor::base {

Storable::~Storable() = default;

SmartPointer<Array> Storable::toArray() {
  SmartPointer<Array> array = ArraySupport::toArray();
  array->setIdentity(getClassId());
  return array;
}

SmartPointer<Storable> Storable::clone() const {
  SmartPointer<Storable> copy = createClone();
  // The class id check catches a derived class whose inherited createClone makes an object of its
  // base class.
  if (!copy.isValid() || copy->getClassId() != getClassId()) {
    copy.release();
    raise(MSG_CloneNotImplementedCorrectly, FNC_clone, CLS_Storable, "base/storable", 44);
  }
  return copy;
}

SmartPointer<Storable> Storable::make(Uid uid) {
  // The unique_ptr owns the object until the downcast succeeds, so a failed downcast does not leak
  // it; the SmartPointer takes over ownership after release.
  std::unique_ptr<Identifiable> object = GlobalObjectFactory::make(uid, true);
  Storable* storable = downcast<Storable>(object.get());
  object.release();
  return SmartPointer<Storable>(storable);
}

std::vector<std::uint8_t> toAsciiBytes(const WString& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size());
  // For example, 'A' (0x41) stays 0x41, while 0x00E9 becomes 0x69.
  for (char16_t c : text) bytes.push_back(static_cast<std::uint8_t>(c & 0x7F));
  return bytes;
}

}  // namespace zor::base
