// Proposes element names that no registered array uses yet.
#pragma once

#include <cstdint>
#include <vector>

#include "zor/base/storage/storable.h"
#include "zor/base/memory/weakpointer.h"

namespace zor::base {

class Array;

// Stored under "Prefix" (WString); the container list is neither stored nor copied. Names are compared
// without regard to case, so "Point 1" is taken when an array holds "point 1".
class SimpleNameGenerator : public Storable {
  ZOR_IDENTITY(classid::SimpleNameGenerator, u"SimpleNameGenerator", Storable)
 public:
  // The modes of makeUniqueName.
  static constexpr std::int32_t restartNumber = 0;
  static constexpr std::int32_t keepNumber = 2;

  // Empty prefix, no containers.
  SimpleNameGenerator();
  // Copies the prefix only.
  SimpleNameGenerator(const SimpleNameGenerator& other);
  ~SimpleNameGenerator() override;

  // The text of names made from a proposal without text.
  const WString& getPrefix() const { return prefix_; }
  void setPrefix(const WString& prefix) { prefix_ = prefix; }

  // Appends a weak reference to the array, whose identifiers are names in use.
  void addContainer(const SmartPointer<Array>& array);
  // Forgets every container and keeps the array as the only one.
  void setContainer(const SmartPointer<Array>& array);

  // Whether a container has an element named `name`: with byIdentifierLookup through the array's own
  // (case-sensitive) identifier lookup, otherwise comparing every identifier without regard to case.
  // Containers whose array is gone are dropped on the way.
  bool isNameUsed(const WString& name, bool byIdentifierLookup);

  // The proposal split into a text and its trailing decimal number; a text without number gets a
  // blank at its end, an empty text becomes the prefix. The number counts up from the proposal's own
  // (keepNumber; 1 when it has none) or from 1 (restartNumber) until the text followed by the number
  // is free. A digit run too large for 32 bits belongs to the text. Any other mode gives "".
  WString makeUniqueName(const WString& proposal, std::int32_t mode);

  void write(Array& array) override;
  // "Prefix" is required.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  WString prefix_;
  std::vector<WeakPointer<Array>> containers_;
};

}  // namespace zor::base
