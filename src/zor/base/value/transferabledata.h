// The clipboard payload: a text plus at most one storable, array, object and typed value.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/memory/smartpointer.h"
#include "zor/cloneable.h"
#include "zor/types.h"

namespace zor::base {

class Array;
class Storable;
class TypeInfoList;
class ValueType;

// The setters that take a text replace the whole payload: afterwards the data holds the text and
// what that setter filled, nothing else. The copy setters store class-checked clones, so a clone of
// another class raises "Clone function is not implemented correctly." and leaves the data as it was.
class TransferableData {
 public:
  virtual ~TransferableData();

  // Stores the text; every other holder is emptied.
  virtual void setText(const WString& text) = 0;
  // The text, empty when none is held.
  virtual WString getText() const = 0;
  virtual bool hasText() const = 0;

  virtual void setStorable(const SmartPointer<Storable>& storable, const WString& text) = 0;
  virtual void setStorableCopy(const Storable& storable, const WString& text) = 0;
  // May be null.
  virtual SmartPointer<Storable> getStorable() const = 0;
  // 0 when none is held.
  virtual Uid getStorableClassId() const = 0;
  // A storable is held and, when uid is not 0, it is of that kind.
  virtual bool hasStorable(Uid uid) const = 0;

  virtual void setObject(std::unique_ptr<Cloneable> object, const WString& text) = 0;
  virtual void setObjectCopy(const Cloneable& object, const WString& text) = 0;
  // An object is held and, unless both uids are 0, it is of the kind of a uid that is not 0.
  virtual bool hasObject(Uid uid1, Uid uid2) const = 0;
  virtual bool hasObject(Uid uid) const = 0;
  // A clone of the object; null when none is held.
  virtual std::unique_ptr<Cloneable> getObjectCopy() const = 0;
  virtual Uid getObjectClassId() const = 0;

  // Both the array and the object stay.
  virtual void setObjectAndArray(const SmartPointer<Array>& array, std::unique_ptr<Cloneable> object,
                                 const WString& text) = 0;
  virtual void setArray(const SmartPointer<Array>& array, const WString& text) = 0;
  // The array is copied with its links (references into the copied tree lead into the copy).
  virtual void setArrayCopyAndObject(const Array& array, const Cloneable& object, const WString& text,
                                     bool allowOutsideBase) = 0;
  virtual void setArrayCopy(const Array& array, const WString& text, bool allowOutsideBase) = 0;
  // An array is held, of the kind of uid when uid is not 0; with checkReferences every reference value
  // of the array has a base.
  virtual bool hasArray(Uid uid, bool checkReferences) const = 0;
  // May be null.
  virtual SmartPointer<Array> getArray() const = 0;

  // Both the value and the object stay.
  virtual void setObjectAndValue(std::unique_ptr<ValueType> value, std::unique_ptr<Cloneable> object,
                                 const WString& text) = 0;
  virtual void setValue(std::unique_ptr<ValueType> value, const WString& text) = 0;
  // The value is cloned deep, with relinkExternal false and the given allowOutsideBase.
  virtual void setValueCopyAndObject(const ValueType& value, const Cloneable& object, const WString& text,
                                     bool allowOutsideBase) = 0;
  virtual void setValueCopy(const ValueType& value, const WString& text, bool allowOutsideBase) = 0;
  // A value is held and its TypeInfo is in the list.
  virtual bool hasValueOfType(const TypeInfoList& types) const = 0;
  // A value is held and, when typeId is not 0, it is of that type.
  virtual bool hasValueTypeId(std::int32_t typeId) const = 0;
  // A deep clone of the value (relinkExternal true, allowOutsideBase false); null when none is held.
  virtual std::unique_ptr<ValueType> getValueCopy() const = 0;

  // Empties every holder.
  virtual void clear() = 0;
};

}  // namespace zor::base
