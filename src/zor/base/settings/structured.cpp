/*
 * Implements the type and quantity guard of structured records. classifyAssignment sorts a
 * replacement into one of ten outcomes. beforeSet acts on that outcome only while tracking is on
 * and no update is open. The five empty hooks let subclasses react to class mismatches. classOf
 * and holdsPlainArray supply the class comparisons, and raiseMemberOfWrongClass is the shared
 * failure path of getMemberAs.
 */
#include "zor/base/settings/structured.h"

#include "zor/base/array/array.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/value/valuetype.h"
#include "zor/exception.h"
#include "zor/logitem.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/structured";

// The class an array, storable or reference value stands for: the array's identity (a record's class
// id), the storable's class id, the class of the reference's target.
Uid classOf(const ValueType& value) {
  // A reference is compared by the type of its target; arrays and storables by their own class
  // uid.
  if (value.getType() == ValueEnum::Reference) return value.getReference()->getTypeInfo().getUid();
  return value.getClassUid();
}

// Whether the array value holds a plain Array (no record, no other array class).
bool holdsPlainArray(const ValueType& value) {
  SmartPointer<Array> array;
  value.toArray(array, false);
  // A value that yields no array also counts as plain, so it can never classify as Same.
  return !array.isValid() || array->getClassId() == classid::Array;
}

}  // namespace

Structured::Structured() = default;

Structured::Structured(const Structured& source, bool copyElements, CloneContext* cloneContext)
    : Customizable(source, copyElements, cloneContext) {}

Structured::~Structured() = default;

std::int32_t Structured::classifyAssignment(const ValueType& current, const ValueType& replacement) {
  const std::int32_t currentType = current.getType();
  const std::int32_t newType = replacement.getType();
  // Nil is checked first, so a Nil on either side is WithNil, never TypeMismatch.
  if (currentType == ValueEnum::Nil || newType == ValueEnum::Nil) return WithNil;
  if (currentType != newType) {
    // Example: an array of class X replaced by a reference to an X is Same; with a different class
    // it is ArrayReplacedByReference.
    if (currentType == ValueEnum::Array && newType == ValueEnum::Reference) {
      return classOf(current) == classOf(replacement) ? Same : ArrayReplacedByReference;
    }
    if (currentType == ValueEnum::Reference && newType == ValueEnum::Array) {
      return classOf(current) == classOf(replacement) ? Same : ReferenceReplacedByArray;
    }
    return TypeMismatch;
  }
  // A replacement with quantity 0 passes against any current quantity. A nonzero one must equal
  // the current quantity.
  if (replacement.getQuantityId() != 0 && replacement.getQuantityId() != current.getQuantityId()) {
    return QuantityMismatch;
  }
  switch (currentType) {
    case ValueEnum::Array:
      // A plain Array on either side is always a mismatch, even when both sides are plain Arrays.
      if (holdsPlainArray(current) || holdsPlainArray(replacement)) return ArrayClassMismatch;
      return classOf(current) == classOf(replacement) ? Same : ArrayClassMismatch;
    case ValueEnum::Storable:
      return classOf(current) == classOf(replacement) ? Same : StorableClassMismatch;
    case ValueEnum::Reference:
      return classOf(current) == classOf(replacement) ? Same : ReferenceClassMismatch;
    case ValueEnum::Bool:
    case ValueEnum::UChar:
    case ValueEnum::Long:
    case ValueEnum::Int:
    case ValueEnum::UInt:
    case ValueEnum::Double:
    case ValueEnum::String:
    case ValueEnum::WString:
      return Same;
    default:
      // Types not listed above fall here and are not checked.
      return Unchecked;
  }
}

void Structured::beforeSet(std::uint32_t index, const ValueType& value, const WString* id, const Iid& originator) {
  // A record that is not yet modified (being read) or is inside an update bracket accepts any
  // value.
  if (!isModified() || isUpdating()) return;
  switch (classifyAssignment(*getValue(index), value)) {
    case ArrayClassMismatch: onArrayClassMismatch(index, value, id, originator); break;
    case ReferenceClassMismatch: onReferenceClassMismatch(index, value, id, originator); break;
    case StorableClassMismatch: onStorableClassMismatch(index, value, id, originator); break;
    case ArrayReplacedByReference: onArrayReplacedByReference(index, value, id, originator); break;
    case ReferenceReplacedByArray: onReferenceReplacedByArray(index, value, id, originator); break;
    // TypeMismatch and QuantityMismatch raise, so the set does not proceed; WithNil, Same and
    // Unchecked pass silently.
    case TypeMismatch: raise(MSG_TypesDoNotMatch, FNC_beforeSet, CLS_Structured, kFile, 171);
    case QuantityMismatch: raise(MSG_QuantitiesDoNotMatch, FNC_beforeSet, CLS_Structured, kFile, 176);
    default: break;
  }
}

// Empty defaults; a subclass overrides one to react to that mismatch, which is otherwise accepted.
void Structured::onArrayClassMismatch(std::uint32_t, const ValueType&, const WString*, const Iid&) {}
void Structured::onReferenceClassMismatch(std::uint32_t, const ValueType&, const WString*, const Iid&) {}
void Structured::onStorableClassMismatch(std::uint32_t, const ValueType&, const WString*, const Iid&) {}
void Structured::onArrayReplacedByReference(std::uint32_t, const ValueType&, const WString*, const Iid&) {}
void Structured::onReferenceReplacedByArray(std::uint32_t, const ValueType&, const WString*, const Iid&) {}

void raiseMemberOfWrongClass(const WString& key, const char16_t* className, const FunctionRecord& function,
                             const ClassRecord& cls, const char* file, std::int32_t line) {
  // Both names are prefixed with the untranslatable mark, so they appear in the message exactly as
  // given.
  raise(MSG_MemberHasWrongClass, function, cls, file, line,
        std::make_unique<LogArguments>(untranslatedMark() + key, untranslatedMark() + className));
}

}  // namespace zor::base
