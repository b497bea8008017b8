/*
 * Keeps one clipboard payload in five holders: text, storable, array, object and value. Each
 * setter clears the stale flags of the holders it fills, stores them, and ends in setText, whose
 * sweep empties every holder still flagged. So a payload keeps only what the latest setter call
 * filled, plus its text. Combined setters fill the object holder first and then chain into the
 * array or value setter. Copying setters clone their input before any holder changes; queries read
 * the holders directly, and clear empties them all.
 */
#include "zor/base/value/defaulttransferabledata.h"

#include <algorithm>
#include <utility>

#include "zor/base/array/arrayiterator.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/typeinfolist.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {

DefaultTransferableData::~DefaultTransferableData() = default;

void DefaultTransferableData::sweep() {
  // Moved out first, so that a destructor that reads this data meets a consistent state.
  std::unique_ptr<WString> text = textStale_ ? std::move(text_) : nullptr;
  SmartPointer<Storable> storable;
  if (storableStale_) storable.take(storable_);
  SmartPointer<Array> array;
  if (arrayStale_) array.take(array_);
  std::unique_ptr<Cloneable> object = objectStale_ ? std::move(object_) : nullptr;
  std::unique_ptr<ValueType> value = valueStale_ ? std::move(value_) : nullptr;
  // Every flag is set again, so the next setter must clear the flags of the holders it fills, or
  // its sweep empties them.
  textStale_ = storableStale_ = arrayStale_ = objectStale_ = valueStale_ = true;
}

// --- Text ------------------------------------------------------------------------------------------------

void DefaultTransferableData::setText(const WString& text) {
  // The copy is made before anything changes, so a failing allocation leaves the text and every
  // flag as they were.
  auto copy = std::make_unique<WString>(text);
  textStale_ = false;
  text_ = std::move(copy);
  // Every setter ends here; this sweep empties the holders the call did not fill, e.g. after
  // setStorable the array, object and value holders.
  sweep();
}

// An empty text when none is held; after any setter a text is held, even an empty one, until
// clear.
WString DefaultTransferableData::getText() const { return text_ ? *text_ : WString(); }

bool DefaultTransferableData::hasText() const { return text_ != nullptr; }

// --- Storable --------------------------------------------------------------------------------------------

void DefaultTransferableData::setStorable(const SmartPointer<Storable>& storable, const WString& text) {
  storableStale_ = false;
  storable_ = storable;
  setText(text);
}

void DefaultTransferableData::setStorableCopy(const Storable& storable, const WString& text) {
  setStorable(storable.clone(), text);
}

SmartPointer<Storable> DefaultTransferableData::getStorable() const { return storable_; }

Uid DefaultTransferableData::getStorableClassId() const {
  // 0 when no storable is held.
  return storable_.isValid() ? storable_->getClassId() : 0;
}

bool DefaultTransferableData::hasStorable(Uid uid) const {
  // A uid of 0 accepts a storable of any kind.
  return storable_.isValid() && (uid == 0 || storable_->isKindOf(uid));
}

// --- Object ----------------------------------------------------------------------------------------------

void DefaultTransferableData::setObject(std::unique_ptr<Cloneable> object, const WString& text) {
  objectStale_ = false;
  object_ = std::move(object);
  setText(text);
}

void DefaultTransferableData::setObjectCopy(const Cloneable& object, const WString& text) {
  setObject(object.clone(), text);
}

bool DefaultTransferableData::hasObject(Uid uid1, Uid uid2) const {
  if (object_ == nullptr) return false;
  // Both ids 0 accept any object; otherwise the object must be a kind of either non-zero id.
  if (uid1 == 0 && uid2 == 0) return true;
  return (uid1 != 0 && object_->isKindOf(uid1)) || (uid2 != 0 && object_->isKindOf(uid2));
}

// The second id 0 is ignored, so uid 0 accepts any object.
bool DefaultTransferableData::hasObject(Uid uid) const { return hasObject(uid, 0); }

std::unique_ptr<Cloneable> DefaultTransferableData::getObjectCopy() const {
  return object_ ? object_->clone() : nullptr;
}

Uid DefaultTransferableData::getObjectClassId() const { return object_ ? object_->getClassId() : 0; }

// --- Array -----------------------------------------------------------------------------------------------

void DefaultTransferableData::setObjectAndArray(const SmartPointer<Array>& array, std::unique_ptr<Cloneable> object,
                                                const WString& text) {
  // The object is filled first; setArray then fills array and text, and the sweep empties the
  // storable and value holders.
  objectStale_ = false;
  object_ = std::move(object);
  setArray(array, text);
}

void DefaultTransferableData::setArray(const SmartPointer<Array>& array, const WString& text) {
  arrayStale_ = false;
  array_ = array;
  setText(text);
}

void DefaultTransferableData::setArrayCopyAndObject(const Array& array, const Cloneable& object, const WString& text,
                                                    bool allowOutsideBase) {
  // Both copies are made before any holder changes.
  SmartPointer<Array> copy;
  array.cloneWithLinks(copy, false, allowOutsideBase);
  std::unique_ptr<Cloneable> objectCopy = object.clone();
  setObjectAndArray(copy, std::move(objectCopy), text);
}

void DefaultTransferableData::setArrayCopy(const Array& array, const WString& text, bool allowOutsideBase) {
  SmartPointer<Array> copy;
  array.cloneWithLinks(copy, false, allowOutsideBase);
  setArray(copy, text);
}

bool DefaultTransferableData::hasArray(Uid uid, bool checkReferences) const {
  if (!array_.isValid()) return false;
  if (uid != 0 && !array_->isKindOf(uid)) return false;
  if (!checkReferences) return true;
  // Walks only the Reference elements: an array without any passes, and one reference without a
  // base fails the check.
  for (ArrayIterator references(array_, ValueEnum::Reference); !references.isAtEnd(); ++references) {
    if (references.getReference()->getBase() == nullptr) return false;
  }
  return true;
}

SmartPointer<Array> DefaultTransferableData::getArray() const { return array_; }

// --- Value -----------------------------------------------------------------------------------------------

void DefaultTransferableData::setObjectAndValue(std::unique_ptr<ValueType> value, std::unique_ptr<Cloneable> object,
                                                const WString& text) {
  objectStale_ = false;
  object_ = std::move(object);
  setValue(std::move(value), text);
}

void DefaultTransferableData::setValue(std::unique_ptr<ValueType> value, const WString& text) {
  // What can fail is done before a holder changes, so that a failure leaves the data as it was.
  switch (value->getType()) {
    case ValueEnum::Array: {
      SmartPointer<Array> array;
      value->toArray(array, false);
      valueStale_ = false;
      value_ = std::move(value);
      // setArray fills the array holder too; the sweep then empties storable and object, so the
      // value and its array stay together.
      arrayStale_ = false;
      setArray(array, text);
      return;
    }
    case ValueEnum::Storable: {
      SmartPointer<Storable> storable;
      value->getStorable(storable);
      valueStale_ = false;
      value_ = std::move(value);
      // Value and storable are kept; array and object are swept.
      setStorable(storable, text);
      return;
    }
    case ValueEnum::Reference: {
      Reference* reference = value->getReference();
      // The value's own reference is switched to its path form before it is stored, so the held
      // value and the object copy both carry that form.
      if (reference->isLinked()) reference->unlinkToPath();
      std::unique_ptr<Cloneable> copy = reference->clone();
      valueStale_ = false;
      value_ = std::move(value);
      setObject(std::move(copy), text);
      return;
    }
    default: {
      WString own;
      // The value's own text is taken only when no text is given; a given text is used as it is.
      if (text.empty()) value->toWString(own);
      valueStale_ = false;
      value_ = std::move(value);
      setText(text.empty() ? own : text);
      return;
    }
  }
}

void DefaultTransferableData::setValueCopyAndObject(const ValueType& value, const Cloneable& object,
                                                    const WString& text, bool allowOutsideBase) {
  std::unique_ptr<ValueType> copy = value.clone(true, false, allowOutsideBase);
  std::unique_ptr<Cloneable> objectCopy = object.clone();
  setObjectAndValue(std::move(copy), std::move(objectCopy), text);
}

void DefaultTransferableData::setValueCopy(const ValueType& value, const WString& text, bool allowOutsideBase) {
  setValue(value.clone(true, false, allowOutsideBase), text);
}

bool DefaultTransferableData::hasValueOfType(const TypeInfoList& types) const {
  if (value_ == nullptr) return false;
  const TypeInfo type = value_->getTypeInfo();
  // An empty list matches nothing; the value's type info must equal one entry.
  return std::find(types.begin(), types.end(), type) != types.end();
}

bool DefaultTransferableData::hasValueTypeId(std::int32_t typeId) const {
  // Type id 0 accepts any held value.
  return value_ != nullptr && (typeId == 0 || value_->getType() == typeId);
}

std::unique_ptr<ValueType> DefaultTransferableData::getValueCopy() const {
  return value_ ? value_->clone(true, true, false) : nullptr;
}

void DefaultTransferableData::clear() {
  // With every flag set, the sweep empties all five holders, so hasText is false afterwards.
  textStale_ = storableStale_ = arrayStale_ = objectStale_ = valueStale_ = true;
  sweep();
}

}  // namespace zor::base
