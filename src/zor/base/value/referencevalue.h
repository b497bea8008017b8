// The value that holds a reference to another node of the object tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zor/base/record/reference.h"
#include "zor/base/value/valuetype.h"

namespace zor::base {

// Owns its reference, which always exists. A reference that designates an element (an
// ArrayElementReference) stands for the element's value: conversions go to that value, resolving
// the reference when needed, and leave the reference value as it is. For any other reference the
// conversions raise "Invalid reference type.", except the texts, which are the reference's path
// joined by ".".
class ReferenceValue final : public ValueType {
 public:
  // A plain reference without base, link kind 1.
  ReferenceValue();
  // Owns a checked clone of `reference`, which must be a Reference.
  explicit ReferenceValue(const Cloneable& reference);
  // Copies other's flag byte and its reference: linked like other's when full, else unlinked with
  // the path of other's target.
  ReferenceValue(const ReferenceValue& other, bool full);
  ~ReferenceValue() override;

  ZOR_VALUE_TEXT_READERS
  // An element's value takes the text; otherwise the text, split at ".", becomes the reference's
  // path.
  void fromString(const char* text, bool force) override;
  void fromWString(const char16_t* text, bool force) override;
  std::int32_t getType() const override { return ValueEnum::Reference; }
  ZOR_VALUE_TO_BASIC_OVERRIDES
  std::string& toString(std::string& out) const override;
  WString& toWString(WString& out) const override;
  SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool force) const override;
  ZOR_VALUE_FROM_BASIC_OVERRIDES
  void fromArray(const SmartPointer<Array>& array, bool force) override;
  // Still owned by the value.
  Reference* getReference() const override { return reference_.get(); }
  // The quantity id of the target's TypeInfo when the target is an element node, else 0.
  QuantityId getQuantityId() const override;
  // Whether the target is an element node.
  bool isQuantifiable() const override;
  bool needsNode() const override { return true; }
  // On the reference's back pointer.
  bool changeOwner(PathNode* newOwner, PathNode* expectedOwner) override;
  bool setOwner(PathNode* newOwner) override;
  // A full copy.
  std::unique_ptr<ValueType> copy() const override;
  std::unique_ptr<ValueType> shallowClone() const override { return copy(); }
  std::unique_ptr<ValueType> deepClone(bool, bool) const override { return copy(); }
  std::unique_ptr<ValueType> newDerivedValueType() const override;
  // Raises "Function not implemented.".
  std::int32_t compare(const ValueType& other) const override;

  // The value of the element the reference resolves to, still owned by its element; null when it
  // does not resolve.
  ValueType* getLinkedValueOrNull() const;

 private:
  // The element's value when the reference designates an element (resolving it when needed); null
  // otherwise.
  ValueType* referencedValue() const;
  // The referenced value, or "Invalid reference type." naming `function`.
  ValueType& target(const FunctionRecord& function, std::int32_t line) const;

  std::unique_ptr<Reference> reference_;
};

}  // namespace zor::base
