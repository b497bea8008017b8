// The merge of a second array into an array.
#include <utility>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/array/arraywalk.h"
#include "zor/base/records.h"
#include "zor/base/storage/storable.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/value/valuetypefactory.h"

namespace zor::base {

namespace {

struct UpdateWalk {};
using UpdatedPair = std::pair<const Array*, const Array*>;

// The deep copy that the merge adds or puts in place of a value.
std::unique_ptr<ValueType> deepCopy(const ValueType& value) { return value.clone(true, true, false); }

SmartPointer<Array> arrayOf(const ValueType& value) {
  SmartPointer<Array> array;
  value.toArray(array, false);
  return array;
}

}  // namespace

std::uint32_t Array::update(const Array& other, bool addMissing, bool removeExtra, bool ignoreMissing,
                            const Iid& originator) {
  // Arrays that contain themselves lead back to a pair that is being merged already.
  ArrayWalk<UpdateWalk, UpdatedPair> walk(UpdatedPair(this, &other));
  if (!walk.entered()) return 0;

  // What can be checked without changing anything is checked first, so that these failures leave
  // the array as it was.
  std::vector<WString> extras;
  if (removeExtra) {
    refreshIndices(false);
    for (const std::unique_ptr<ArrayElement>& element : elements_) {
      const WString& id = element->getId();
      if (!other.contains(id)) extras.push_back(id);
    }
  }
  if (!addMissing && !ignoreMissing) {
    for (const std::unique_ptr<ArrayElement>& source : other.elements_) {
      const WString* id = source->findId();
      if (id == nullptr) raiseArrayException(MSG_UnableToUpdateWithoutIdentifier, FNC_update);
      if (!contains(*id)) raiseArrayException(MSG_UpdatesDoNotMatch, FNC_update);
    }
  }

  std::uint32_t count = 0;
  try {
    // Collected first: removing while walking the elements would skip the one behind each removal.
    // A merge without notification removes without notification too.
    const Iid& removal = originator == noNotification ? noNotification : undefinedIid;
    for (const WString& id : extras) {
      if (!contains(id)) continue;
      // Counted first: a failure of a listener reaches us after the element is gone.
      ++count;
      remove(id, removal);
    }
    const std::uint32_t sources = other.size();
    for (std::uint32_t i = 0; i < sources && i < other.size(); ++i) {
      const ArrayElement& source = *other.elements_[i];
      const WString* id = source.findId();
      ArrayElement* element = id != nullptr ? locate(*id) : nullptr;
      if (element != nullptr) {
        count += updateElement(*element, source, addMissing, removeExtra, ignoreMissing, originator);
      } else if (addMissing) {
        std::unique_ptr<ValueType> copy = deepCopy(*source.getValue());
        const std::int32_t added = id != nullptr ? add(*id, std::move(copy), originator) : add(std::move(copy), originator);
        if (added >= 0) ++count;
      } else if (!ignoreMissing) {
        raiseArrayException(id != nullptr ? MSG_UpdatesDoNotMatch : MSG_UnableToUpdateWithoutIdentifier, FNC_update);
      }
    }
  } catch (...) {
    // The changes made so far stay; the listeners learn of them before the failure goes on. A nested
    // array that changed in part has announced its own Update already.
    if (count > 0) {
      try {
        notify(ArrayChange::Update, originator);
      } catch (...) {
      }
    }
    throw;
  }
  notify(ArrayChange::Update, originator);
  return count;
}

std::uint32_t Array::updateElement(ArrayElement& element, const ArrayElement& source, bool addMissing,
                                   bool removeExtra, bool ignoreMissing, const Iid& originator) {
  const ValueType& own = *element.getValue();
  const ValueType& update = *source.getValue();
  const std::int32_t type = own.getType();
  if (type == ValueEnum::Array) {
    return updateArrayValue(element, update, addMissing, removeExtra, ignoreMissing, originator);
  }
  if (type == ValueEnum::Storable) {
    updateStorableValue(element, update);
    return 1;
  }
  std::unique_ptr<ValueType> replacement;
  if (update.getType() == type) {
    replacement = deepCopy(update);
  } else if (typeConversionMode_ == Strict) {
    raiseArrayException(MSG_CanNotConvert, FNC_updateElement);
  } else {
    replacement = ValueTypeFactory::make(type, update, typeConversionMode_ == Force);
  }
  // Straight into the element: no hooks and no change of its own; the merge announces one Update.
  element.setValue(std::move(replacement));
  return 1;
}

std::uint32_t Array::updateArrayValue(ArrayElement& element, const ValueType& source, bool addMissing,
                                      bool removeExtra, bool ignoreMissing, const Iid& originator) {
  SmartPointer<Array> nested = arrayOf(*element.getValue());
  if (!nested.isValid()) raiseArrayException(MSG_CanNotConvert, FNC_updateArrayValue);
  if (source.getType() == ValueEnum::Array) {
    SmartPointer<Array> updates = arrayOf(source);
    if (!updates.isValid()) raiseArrayException(MSG_CanNotConvert, FNC_updateArrayValue);
    return nested->update(*updates, addMissing, removeExtra, ignoreMissing, originator);
  }
  switch (typeConversionMode_) {
    case Strict:
      raiseArrayException(MSG_CanNotConvert, FNC_updateArrayValue);
    case Default:
      // The stored form of a storable whose class the nested array stands for.
      if (source.getType() == ValueEnum::Storable && source.getClassUid() != 0 &&
          source.getClassUid() == nested->getIdentity()) {
        SmartPointer<Array> stored = arrayOf(source);
        return nested->update(*stored, addMissing, removeExtra, ignoreMissing, originator);
      }
      raiseArrayException(MSG_CanNotConvert, FNC_updateArrayValue);
    case Force:
      try {
        SmartPointer<Array> converted = arrayOf(source);
        return nested->update(*converted, addMissing, removeExtra, ignoreMissing, originator);
      } catch (const Exception& failure) {
        raiseArrayException(failure, &MSG_CanNotConvert, FNC_updateArrayValue);
      }
    default:
      raiseArrayException(MSG_UnexpectedTypeConversionValue, FNC_updateArrayValue);
  }
}

void Array::updateStorableValue(ArrayElement& element, const ValueType& source) {
  const ValueType& own = *element.getValue();
  if (own.getClassUid() == 0) raiseArrayException(MSG_CanNotConvert, FNC_updateStorableValue);
  SmartPointer<Storable> storable;
  own.getStorable(storable);
  const Uid classId = storable->getClassId();
  SmartPointer<Array> stored;
  if (source.getType() == ValueEnum::Array && typeConversionMode_ != Strict) {
    stored = arrayOf(source);
    if (stored.isValid() && stored->getIdentity() != classId) stored.release();
  } else if (source.getType() == ValueEnum::Storable && source.getClassUid() == classId) {
    stored = arrayOf(source);
  }
  if (!stored.isValid()) raiseArrayException(MSG_CanNotConvert, FNC_updateStorableValue);
  storable->readFromArray(*stored, true);
}

}  // namespace zor::base
