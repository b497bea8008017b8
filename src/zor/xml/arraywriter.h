// The writer of the XML form of arrays: every array and storable reachable from the root is
// numbered and written once, as a sibling under the document element.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "zor/base/io/streambase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/storage/arraydependencyitem.h"
#include "zor/types.h"
#include "zor/vrmbc.h"

namespace zor::base {
class Array;
class Reference;
class Storable;
class TransactionStack;
class ValueType;
}  // namespace zor::base

namespace zor::xml {

class XmlWriter;

// The document: the header, the comment "<short name>, <version>" of a software module, and "data"
// with the stored target version ("ver"), the stored current version ("scd") and the root number,
// then one "arr", "sto" or "cus" element per numbered object in ascending number. Numbers are given
// depth first in pre-order from the root (1), children in index order; an object met again keeps its
// first number. A storable is numbered with the array its toArray gives.
//
// The stored target version is the greatest version that the transition registry holds for the class
// ids met (the reference maximum when it is greater than the own maximum within the same version and
// release); the stored current version is the running data version. Without any class id they are
// 0.81.0.0 and 1.4.1.53.
//
// Every record written is held for writing (its update bracket, an occasion) until the write ends.
//
// The whole document is made before the first byte reaches the stream: a tree that the reader would
// refuse (arrays nested deeper than the reader takes, "Arrays are nested deeper than [%1|Limit]
// levels.", or objects that hold themselves, "Array [%1|Number] holds itself, directly or through
// other arrays."), a class id that the registry
// does not know, an owner or reference base outside the written tree ("Object address not found."), a
// value that has no stored form ("A value of type [%1|Type] can not be written."), a separator that no
// attribute can hold or a text that does not convert leave the stream as it was. Texts are written
// whole (see XmlWriter::writeEscapedText), and the separator of a reference path is escaped.
class ArrayWriter {
 public:
  using Type = base::ArrayDependencyItem::Type;

  struct ArrayInfo {
    Type kind = Type::Array;
    std::uint32_t number = 0;
    base::SmartPointer<base::Array> array;
    // The longest chain of numbered objects below it, and whether that is known (all of them met).
    std::uint32_t height = 0;
    bool settled = false;
  };

  // Writes the tree of the root (an array or a storable's stored form) and answers the stored target
  // version written.
  static Vrmbc& writeToStream(Vrmbc& storedTargetVersion, std::int16_t moduleId,
                              const base::SmartPointer<base::StreamBase>& stream,
                              const base::SmartPointer<base::Array>& root);
  static Vrmbc& writeToStream(Vrmbc& storedTargetVersion, std::int16_t moduleId,
                              const base::SmartPointer<base::StreamBase>& stream,
                              const base::SmartPointer<base::Storable>& root);

  // The root is a record (kind Customizable) or an array.
  explicit ArrayWriter(const base::SmartPointer<base::Array>& root);
  ArrayWriter(const ArrayWriter&) = delete;
  ArrayWriter& operator=(const ArrayWriter&) = delete;
  ~ArrayWriter();

  // Numbers, computes the versions and writes the document with the comment of the module.
  void write(const base::SmartPointer<base::StreamBase>& stream, std::int16_t moduleId);
  // The same with a comment text of the caller's.
  void write(const base::SmartPointer<base::StreamBase>& stream, const WString& comment);
  // "<short name>, <dotted version>" of the module in the software-module table.
  static WString moduleComment(std::int16_t moduleId);

  const Vrmbc& getStoredTargetVersion() const { return storedTargetVersion_; }
  const Vrmbc& getStoredCurrentVersion() const { return storedCurrentVersion_; }
  // The number of a numbered array or storable; "Object address not found." for anything else.
  std::uint32_t getAddress(const void* object) const;
  // "arr", "sto" or "cus".
  static const char16_t* kindName(Type kind);

 private:
  void numberObjects(base::TransactionStack& occasions);
  // Numbers one object and reads its class's versions.
  ArrayInfo& number(Type kind, const void* identity, const base::SmartPointer<base::Array>& array,
                          base::TransactionStack& occasions);
  // The holder holds an object numbered before; raises for a cycle or nesting too deep.
  void holds(ArrayInfo& holder, const ArrayInfo& held);
  [[noreturn]] static void nestedTooDeeply();
  void computeVersions();
  void writeArray(XmlWriter& writer, const ArrayInfo& info);
  void writeBackwardPointer(XmlWriter& writer, const base::Array& array);
  void writeElement(XmlWriter& writer, std::uint32_t index, const WString* id, const base::ValueType& value);
  void writeValue(XmlWriter& writer, const base::ValueType& value);
  void writeReference(XmlWriter& writer, base::Reference& reference);

  ArrayInfo root_;
  std::unordered_map<const void*, ArrayInfo> infos_;
  std::vector<const ArrayInfo*> numbered_;
  std::set<Uid> uids_;
  std::uint32_t next_ = 1;
  Vrmbc referenceMaximum_;
  Vrmbc ownMaximum_;
  Vrmbc storedTargetVersion_ = firstReleaseVrmbc;
  Vrmbc storedCurrentVersion_ = currentDataVrmbc;
};

}  // namespace zor::xml
