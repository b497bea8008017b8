// The framework's own clipboard payload.
#pragma once

#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/storage/storable.h"
#include "zor/base/value/transferabledata.h"
#include "zor/base/value/valuetype.h"

namespace zor::base {

// Five holders, each with a stale flag that is set between two setters. A setter clears the flag of
// each holder it fills; its closing setText empties every holder whose flag is still set and sets
// all flags again. Starts empty.
//
// setValue files the value by its type as well: an array value also fills the array holder, a
// storable value the storable holder, a reference value the object holder with a copy of the
// reference in its path form; for any other value the text defaults to the value's own text.
class DefaultTransferableData : public TransferableData {
 public:
  DefaultTransferableData() = default;
  DefaultTransferableData(const DefaultTransferableData&) = delete;
  DefaultTransferableData& operator=(const DefaultTransferableData&) = delete;
  ~DefaultTransferableData() override;

  void setText(const WString& text) override;
  WString getText() const override;
  bool hasText() const override;

  void setStorable(const SmartPointer<Storable>& storable, const WString& text) override;
  void setStorableCopy(const Storable& storable, const WString& text) override;
  SmartPointer<Storable> getStorable() const override;
  Uid getStorableClassId() const override;
  bool hasStorable(Uid uid) const override;

  void setObject(std::unique_ptr<Cloneable> object, const WString& text) override;
  void setObjectCopy(const Cloneable& object, const WString& text) override;
  bool hasObject(Uid uid1, Uid uid2) const override;
  bool hasObject(Uid uid) const override;
  std::unique_ptr<Cloneable> getObjectCopy() const override;
  Uid getObjectClassId() const override;

  void setObjectAndArray(const SmartPointer<Array>& array, std::unique_ptr<Cloneable> object,
                         const WString& text) override;
  void setArray(const SmartPointer<Array>& array, const WString& text) override;
  void setArrayCopyAndObject(const Array& array, const Cloneable& object, const WString& text,
                             bool allowOutsideBase) override;
  void setArrayCopy(const Array& array, const WString& text, bool allowOutsideBase) override;
  bool hasArray(Uid uid, bool checkReferences) const override;
  SmartPointer<Array> getArray() const override;

  void setObjectAndValue(std::unique_ptr<ValueType> value, std::unique_ptr<Cloneable> object,
                         const WString& text) override;
  void setValue(std::unique_ptr<ValueType> value, const WString& text) override;
  void setValueCopyAndObject(const ValueType& value, const Cloneable& object, const WString& text,
                             bool allowOutsideBase) override;
  void setValueCopy(const ValueType& value, const WString& text, bool allowOutsideBase) override;
  bool hasValueOfType(const TypeInfoList& types) const override;
  bool hasValueTypeId(std::int32_t typeId) const override;
  std::unique_ptr<ValueType> getValueCopy() const override;

  void clear() override;

 private:
  // Empties every holder whose stale flag is set, then sets all flags.
  void sweep();

  std::unique_ptr<WString> text_;
  SmartPointer<Storable> storable_;
  SmartPointer<Array> array_;
  std::unique_ptr<Cloneable> object_;
  std::unique_ptr<ValueType> value_;
  bool textStale_ = true;
  bool storableStale_ = true;
  bool arrayStale_ = true;
  bool objectStale_ = true;
  bool valueStale_ = true;
};

}  // namespace zor::base
