// The base of every object that is saved as an array and made again from its class id.
#pragma once

#include <cstdint>
#include <vector>

#include "zor/base/storage/arraysupport.h"
#include "zor/base/records.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/identifiable.h"

namespace zor::base {

// A storable lives in a counted body shared through SmartPointers and may be watched through weak
// links. Every storable class answers its own class id (isKindOf also asks its base class), writes its
// members in `write` and reads them back in `read`. The class factory of the class's namespace makes
// a new object of it from the class id; the stored form carries that id as the array's identity.
//
// Storables may be locked through their body (lock, tryLock, unlock); the operations here take no
// lock themselves.
class Storable : public SmartWeakBodyTmpl<Mutex>, public Identifiable, public ArraySupport {
  ZOR_IDENTITY_ONLY(classid::Storable, u"Storable")
 public:
  Storable() = default;
  // A new body with the other's members; no owners.
  Storable(const Storable& other) = default;
  // Keeps this object's body: only the members of derived classes are assigned.
  Storable& operator=(const Storable&) = default;
  ~Storable() override;

  // The members written into a new array whose identity is getClassId().
  SmartPointer<Array> toArray() override;

  // A copy made by createClone. No copy, or a copy of another class than this object, raises "Clone
  // function is not implemented correctly." and releases the wrong copy; this object stays unchanged.
  SmartPointer<Storable> clone() const;

  // A new object of the class `uid`, made by the global object factory. When no factory makes one,
  // "Unable to make the specified object ..."; an object that is not a storable is deleted and raises
  // the fatal error of a failed downcast.
  static SmartPointer<Storable> make(Uid uid);

 protected:
  // A new copy of this object, or null when the class cannot be copied.
  virtual SmartPointer<Storable> createClone() const = 0;
};

// One byte per character: the low 7 bits of each 16-bit unit. Turns texts of hexadecimal digits into
// password bytes.
std::vector<std::uint8_t> toAsciiBytes(const WString& text);

}  // namespace zor::base
