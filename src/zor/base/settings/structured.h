// Structured settings records: records whose members keep their type and quantity once they exist.
#pragma once

#include <cstdint>

#include "zor/base/array/array.h"
#include "zor/base/array/clonecontext.h"
#include "zor/base/record/customizable.h"
#include "zor/base/records.h"

namespace zor::base {

class ValueType;

// While the record is modified (its tracking is on) and no update bracket is open, a set that would
// replace a member by a value of another type raises "Types do not match.", one that brings another
// quantity raises "Quantities do not match."; the member stays as it was. A record that is being read
// (not modified yet) is not checked. Replacements of arrays, storables and references by ones of
// another class reach the five hooks, which do nothing here.
//
// The records built on it share these conventions: the default constructor makes an empty record
// with tracking off (as the class factory makes it before reading); the cloning constructor copies
// under the source's read lock; initialise adds the members silently (noNotification) and turns
// tracking on; getters read under the record's read lock.
class Structured : public Customizable {
  ZOR_IDENTITY(classid::Structured, u"Structured", Customizable)
 public:
  // What replacing a member by a value means (classifyAssignment).
  static constexpr std::int32_t Same = 0;
  static constexpr std::int32_t WithNil = 1;
  static constexpr std::int32_t ArrayClassMismatch = 2;
  static constexpr std::int32_t ReferenceClassMismatch = 3;
  static constexpr std::int32_t StorableClassMismatch = 4;
  static constexpr std::int32_t ArrayReplacedByReference = 5;
  static constexpr std::int32_t ReferenceReplacedByArray = 6;
  static constexpr std::int32_t TypeMismatch = 7;
  static constexpr std::int32_t QuantityMismatch = 8;
  static constexpr std::int32_t Unchecked = 9;

  Structured();
  Structured(const Structured& source, bool copyElements, CloneContext* cloneContext);
  ~Structured() override;

  ZOR_ARRAY_CREATE_CLONE(Structured)

  // Classifies the replacement of `current` by `replacement`: WithNil when either is Nil; for
  // different types Same when an array and a reference stand for the same class (else
  // ArrayReplacedByReference or ReferenceReplacedByArray) and TypeMismatch for any other pair; for
  // one type QuantityMismatch when the replacement carries a quantity other than the current one's;
  // then by type: arrays Same only when both hold the same class and neither is a plain Array,
  // storables and references Same only for the same class, Char, WChar, Short, ULong and Float
  // Unchecked, every other type Same.
  static std::int32_t classifyAssignment(const ValueType& current, const ValueType& replacement);

  // The check described above; raises for TypeMismatch and QuantityMismatch, calls the hook of a class
  // mismatch.
  void beforeSet(std::uint32_t index, const ValueType& value, const WString* id, const Iid& originator) override;

  // The hooks, in this order; nothing here.
  virtual void onArrayClassMismatch(std::uint32_t index, const ValueType& value, const WString* id,
                                    const Iid& originator);
  virtual void onReferenceClassMismatch(std::uint32_t index, const ValueType& value, const WString* id,
                                        const Iid& originator);
  virtual void onStorableClassMismatch(std::uint32_t index, const ValueType& value, const WString* id,
                                       const Iid& originator);
  virtual void onArrayReplacedByReference(std::uint32_t index, const ValueType& value, const WString* id,
                                          const Iid& originator);
  virtual void onReferenceReplacedByArray(std::uint32_t index, const ValueType& value, const WString* id,
                                          const Iid& originator);
};

// The array member `key` of a record as a record of class Record (named className in the failure);
// a member of another kind raises "The member '[%1|Identifier]' is not a [%2|Class name]." from the
// caller's site.
[[noreturn]] void raiseMemberOfWrongClass(const WString& key, const char16_t* className, const FunctionRecord& function,
                                          const ClassRecord& cls, const char* file, std::int32_t line);
template <class Record>
SmartPointer<Record> getMemberAs(const Array& record, const WString& key, const char16_t* className,
                                 const FunctionRecord& function, const ClassRecord& cls, const char* file,
                                 std::int32_t line) {
  const SmartPointer<Array> member = record.getArray(key);
  if (auto* typed = dynamic_cast<Record*>(member.getBody())) return SmartPointer<Record>(typed);
  raiseMemberOfWrongClass(key, className, function, cls, file, line);
}

}  // namespace zor::base
