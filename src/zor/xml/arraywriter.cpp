/*
 * Writes the XML form of an array tree in two passes. numberObjects walks the tree depth first
 * from the root and gives each array, record and storable one number, kept in infos_ by object
 * address and listed in numbered_ in number order; on the way it refuses cycles and too deep
 * nesting and gathers the class ids that computeVersions reads. write then emits one element per
 * numbered object, and every link (array value, storable, owner, reference base) becomes a number
 * through getAddress. Numbering must come first, because getAddress raises for any object it has
 * not met.
 */
#include "zor/xml/arraywriter.h"

#include "zor/base/array/array.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/record/customizable.h"
#include "zor/base/record/reference.h"
#include "zor/base/records.h"
#include "zor/base/storage/arraydependencylist.h"
#include "zor/base/storage/storable.h"
#include "zor/base/transaction/informoccasiontransaction.h"
#include "zor/base/transaction/transactionstack.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/exception.h"
#include "zor/softwaremodule.h"
#include "zor/stringconverter.h"
#include "zor/xml/records.h"
#include "zor/xml/xmlwriter.h"

namespace zor::xml {
namespace {

using base::Array;
using base::SmartPointer;
using base::ValueEnum;
using SC = StringConverter;

constexpr const char* kFile = "xml/arraywriter";

// Puts untranslatedMarkChar before the text; every message argument in this file goes through it.
WString marked(const WString& text) { return WString(1, untranslatedMarkChar) + text; }

// Shared by heldArray, heldStorable and getAddress, so a missing object always raises "Object
// address not found.".
[[noreturn]] void addressNotFound(std::int32_t line) {
  raise(MSG_ObjectAddressNotFound, FNC_getAddress, CLS_ArrayWriter, kFile, line);
}

// The array an array value holds; "Object address not found." when it holds none.
SmartPointer<Array> heldArray(const base::ValueType& value) {
  SmartPointer<Array> array;
  value.toArray(array, false);
  if (!array.isValid()) addressNotFound(52);
  return array;
}

SmartPointer<base::Storable> heldStorable(const base::ValueType& value) {
  SmartPointer<base::Storable> storable;
  value.getStorable(storable);
  if (!storable.isValid()) addressNotFound(59);
  return storable;
}

bool isRecord(const Array& array) { return array.isKindOf(base::classid::Customizable); }

// The element names of the value types, in lower case; "cust" stands in for "array" when the held
// array is a record.
WString elementName(const base::ValueType& value) {
  const std::int32_t type = value.getType();
  // An array value is written as "cust" when the array it holds is a Customizable, and as "array"
  // otherwise.
  if (type == ValueEnum::Array) return isRecord(*heldArray(value)) ? u"cust" : u"array";
  const char16_t* name = nullptr;
  // getTypeName may throw for an unknown type, so the exception is swallowed and that case ends in
  // the writer's own message below.
  try {
    name = ValueEnum::getTypeName(type);
  } catch (const Exception&) {
  }
  // None has a name but no stored form, so it is refused with the same message as a type without a
  // name.
  if (name == nullptr || type == ValueEnum::None) {
    raise(MSG_ValueCanNotBeWritten, FNC_writeValue, CLS_ArrayWriter, kFile, 78,
          makeArguments(marked(SC::toWString(type))));
  }
  // The reader accepts only lower-case type names.
  return SC::toLower(WString(name));
}

// A separator goes into an attribute: escaped, and without units that only the processing
// instruction of element text could hold.
WString escapedSeparator(const WString& separator) {
  const WString escaped = SC::escapeXmlString(separator);
  // XML does not allow '<' in an attribute value, so an escaped text that contains one cannot go
  // into "sep". A NUL in the separator is refused as well.
  if (escaped.find(u'<') != WString::npos || separator.find(u'\0') != WString::npos) {
    raise(MSG_SeparatorCanNotBeWritten, FNC_writeValue, CLS_ArrayWriter, kFile, 89,
          makeArguments(marked(SC::replaceControlCharacters(separator, u'?'))));
  }
  return escaped;
}

}  // namespace

ArrayWriter::ArrayWriter(const SmartPointer<Array>& root) {
  // The separate root_ copy keeps number 1. This matches what the first number() call gives,
  // because next_ starts at 1. write and writeArray compare against it.
  root_.kind = isRecord(*root) ? Type::Customizable : Type::Array;
  root_.number = 1;
  root_.array = root;
}

ArrayWriter::~ArrayWriter() = default;

Vrmbc& ArrayWriter::writeToStream(Vrmbc& storedTargetVersion, std::int16_t moduleId,
                                  const SmartPointer<base::StreamBase>& stream, const SmartPointer<Array>& root) {
  // A fresh writer is used for each call, so the numbering and the versions never carry over from
  // an earlier write.
  ArrayWriter writer(root);
  writer.write(stream, moduleId);
  storedTargetVersion = writer.getStoredTargetVersion();
  return storedTargetVersion;
}

Vrmbc& ArrayWriter::writeToStream(Vrmbc& storedTargetVersion, std::int16_t moduleId,
                                  const SmartPointer<base::StreamBase>& stream,
                                  const SmartPointer<base::Storable>& root) {
  // The stored form becomes the root, so the root's kind is Array or Customizable and never
  // Storable.
  return writeToStream(storedTargetVersion, moduleId, stream, root->toArray());
}

WString ArrayWriter::moduleComment(std::int16_t moduleId) {
  return SoftwareModuleTable::shortName(moduleId) + u", " + SoftwareModuleTable::version(moduleId).toDottedString();
}

const char16_t* ArrayWriter::kindName(Type kind) {
  switch (kind) {
    case Type::Storable: return u"sto";
    case Type::Customizable: return u"cus";
    // Array and any other kind fall back to "arr".
    default: return u"arr";
  }
}

std::uint32_t ArrayWriter::getAddress(const void* object) const {
  // Keys are the addresses that number() stored: array bodies, and storable bodies for storables.
  auto found = infos_.find(object);
  if (found == infos_.end()) addressNotFound(134);
  return found->second.number;
}

// --- Numbering ------------------------------------------------------------------------------------------

ArrayWriter::ArrayInfo& ArrayWriter::number(Type kind, const void* identity, const SmartPointer<Array>& array,
                                            base::TransactionStack& occasions) {
  // operator[] makes the entry. numbered_ keeps a pointer to it, which stays valid because
  // unordered_map does not move its elements on rehash.
  ArrayInfo& info = infos_[identity];
  info = ArrayInfo{kind, next_++, array};
  numbered_.push_back(&info);
  // Only a record whose beginUpdate answers true gets an occasion. The occasion ends when the
  // caller's TransactionStack is destroyed.
  if (kind == Type::Customizable) {
    SmartPointer<base::Customizable> record(dynamic_cast<base::Customizable*>(array.getBody()));
    if (record.isValid() && record->beginUpdate())
      occasions.push(std::make_unique<base::InformOccasionTransaction>(record));
  }
  const Uid uid = array->getIdentity();
  // Uid 0 means no class id. The set makes sure each class is looked up only once; those lookups
  // feed referenceMaximum_ and ownMaximum_.
  if (uid != 0 && uids_.insert(uid).second)
    base::VersionTransitionRegistry::getMaximumVrm(uid, true, referenceMaximum_, ownMaximum_);
  return info;
}

void ArrayWriter::holds(ArrayInfo& holder, const ArrayInfo& held) {
  // What the reader refuses is not written: objects that hold themselves, and nesting deeper than
  // the reader takes.
  if (!held.settled) {
    raise(base::MSG_ArraysHoldEachOther, FNC_write, CLS_ArrayWriter, kFile, 165,
          makeArguments(marked(SC::toWString(held.number))));
  }
  // Height counts levels below the holder. For a root holding A, where A holds B: B settles with
  // 0, A gets 1 and the root gets 2.
  holder.height = std::max(holder.height, held.height + 1);
  if (holder.height > base::ArrayDependencyList::maximumDepth) nestedTooDeeply();
}

void ArrayWriter::nestedTooDeeply() {
  raise(base::MSG_ArraysNestedTooDeeply, FNC_write, CLS_ArrayWriter, kFile, 174,
        makeArguments(marked(SC::toWString(base::ArrayDependencyList::maximumDepth))));
}

void ArrayWriter::numberObjects(base::TransactionStack& occasions) {
  // Depth first with a stack of its own: the nesting of a tree does not reach the call stack.
  struct Walk {
    ArrayInfo* info;
    std::uint32_t next;
  };
  std::vector<Walk> walks;
  walks.push_back({&number(root_.kind, root_.array.getBody(), root_.array, occasions), 0});
  while (!walks.empty()) {
    // The reference is not used after the push_back below, which may move the vector's storage.
    Walk& walk = walks.back();
    const Array& array = *walk.info->array;
    // Once all elements are visited, the object is settled and its height is passed up to the
    // holder now on top. The root has no holder.
    if (walk.next >= array.size()) {
      ArrayInfo& done = *walk.info;
      done.settled = true;
      walks.pop_back();
      if (!walks.empty()) holds(*walks.back().info, done);
      continue;
    }
    const std::uint32_t index = walk.next++;
    // Elements that are not accepted are skipped here just as writeArray skips them.
    if (!array.acceptsElement(index)) continue;
    const base::ValueType& value = *array.getValue(index);
    ArrayInfo* held = nullptr;
    if (value.getType() == ValueEnum::Array) {
      SmartPointer<Array> nested = heldArray(value);
      auto found = infos_.find(nested.getBody());
      // An object already numbered is not walked again; holds still checks it for a cycle and for
      // height.
      if (found != infos_.end()) {
        holds(*walk.info, found->second);
        continue;
      }
      held = &number(isRecord(*nested) ? Type::Customizable : Type::Array, nested.getBody(), nested, occasions);
    } else if (value.getType() == ValueEnum::Storable) {
      SmartPointer<base::Storable> storable = heldStorable(value);
      auto found = infos_.find(storable.getBody());
      if (found != infos_.end()) {
        holds(*walk.info, found->second);
        continue;
      }
      // The stored form is numbered under the storable's own address, so getAddress of the
      // storable finds it.
      SmartPointer<Array> stored = storable->toArray();
      // Arrays that the stored form holds through its own elements are written without owner.
      for (std::uint32_t i = 0; i < stored->size(); ++i) {
        if (stored->getType(i) != ValueEnum::Array) continue;
        SmartPointer<Array> nested = stored->getArray(i);
        const auto* owner = dynamic_cast<const base::ArrayElementNode*>(nested.isValid() ? nested->getOwner() : nullptr);
        // With the owner cleared, writeBackwardPointer writes no "bwp" for these arrays. The
        // change is not undone after the write.
        if (owner != nullptr && owner->getArray() == stored.getBody()) nested->setOwner(nullptr);
      }
      held = &number(Type::Storable, storable.getBody(), stored, occasions);
    } else {
      // Other value types hold no object to number.
      continue;
    }
    // The chain from the root is as long as the walk: deeper than the reader takes is refused now.
    if (walks.size() > base::ArrayDependencyList::maximumDepth) nestedTooDeeply();
    walks.push_back({held, 0});
  }
}

void ArrayWriter::computeVersions() {
  // Without any class id, the fixed first-release and current data versions are written.
  if (uids_.empty()) {
    storedTargetVersion_ = firstReleaseVrmbc;
    storedCurrentVersion_ = currentDataVrmbc;
    return;
  }
  // The reference maximum wins only when it is greater than the own maximum within the same
  // version and release; otherwise the own maximum is used.
  storedTargetVersion_ = referenceMaximum_ > ownMaximum_ && referenceMaximum_.hasSameVersionRelease(ownMaximum_)
                             ? referenceMaximum_
                             : ownMaximum_;
  storedCurrentVersion_ = currentDataVrmbc;
}

// --- Writing --------------------------------------------------------------------------------------------

void ArrayWriter::write(const SmartPointer<base::StreamBase>& stream, std::int16_t moduleId) {
  write(stream, moduleComment(moduleId));
}

void ArrayWriter::write(const SmartPointer<base::StreamBase>& stream, const WString& comment) {
  // Ends every occasion when the write ends, however it ends.
  base::TransactionStack occasions;
  numberObjects(occasions);
  computeVersions();
  XmlWriter writer(stream);
  writer.writeHeader(WString());
  writer.writeComment(comment);
  writer.startElement(u"data");
  writer.writeAttribute(u"ver", storedTargetVersion_.toDottedString());
  writer.writeAttribute(u"scd", storedCurrentVersion_.toDottedString());
  // Always 1, the number the root received first.
  writer.writeAttribute(u"root", root_.number);
  // numbered_ is in number order, so the elements come out in ascending "addr".
  for (const ArrayInfo* info : numbered_) writeArray(writer, *info);
  writer.endElement(u"data");
  writer.flush();
}

void ArrayWriter::writeArray(XmlWriter& writer, const ArrayInfo& info) {
  const Array& array = *info.array;
  writer.startElement(kindName(info.kind));
  writer.writeAttribute(u"addr", info.number);
  // "size" counts only accepted elements. The loop below numbers them 0, 1, 2... without gaps, so
  // that "idx" matches the element's position as the reader requires.
  std::uint32_t accepted = 0;
  for (std::uint32_t i = 0; i < array.size(); ++i)
    if (array.acceptsElement(i)) ++accepted;
  writer.writeAttribute(u"size", accepted);
  if (array.getIdentity() != 0) writer.writeAttribute(u"uid", static_cast<std::int32_t>(array.getIdentity()));
  // Every object except the root names its owner's number.
  if (info.number != root_.number) writeBackwardPointer(writer, array);
  // The attribute appears only when duplicate identifiers are allowed.
  if (!array.requiresUniqueIds()) writer.writeAttribute(u"duplicateIDs", true);
  std::uint32_t index = 0;
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    if (!array.acceptsElement(i)) continue;
    writeElement(writer, index++, array.hasId(i) ? &array.getId(i) : nullptr, *array.getValue(i));
  }
  writer.endElement(kindName(info.kind));
}

// The identity must match a key used by number(). For an element-node owner that key is the array
// holding the node; otherwise the owner is looked up as a storable or as an array.
void ArrayWriter::writeBackwardPointer(XmlWriter& writer, const Array& array) {
  base::PathNode* owner = array.getOwner();
  if (owner == nullptr) return;
  const void* identity = nullptr;
  if (const auto* node = dynamic_cast<const base::ArrayElementNode*>(owner)) {
    identity = node->getArray();
  } else if (const auto* storable = dynamic_cast<const base::Storable*>(owner)) {
    identity = storable;
  } else {
    identity = dynamic_cast<const Array*>(owner);
  }
  writer.writeAttribute(u"bwp", getAddress(identity));
}

void ArrayWriter::writeElement(XmlWriter& writer, std::uint32_t index, const WString* id, const base::ValueType& value) {
  writer.startElement(u"elem");
  writer.writeAttribute(u"idx", index);
  // The identifier is written before the value, because the reader refuses an "id" that follows
  // the value.
  if (id != nullptr) writer.writeTextElement(u"id", *id);
  writeValue(writer, value);
  writer.endElement(u"elem");
}

void ArrayWriter::writeValue(XmlWriter& writer, const base::ValueType& value) {
  const WString name = elementName(value);
  const std::int32_t type = value.getType();
  writer.startElement(name);
  // Only bits 0 and 2 are kept. 4 is the value the reader's element record starts with, so only
  // other values need the attribute.
  const std::uint8_t flags = value.getFlags() & 5;
  if (flags != 4) writer.writeAttribute(u"flags", flags);
  // A reference's quantity is that of its type information (asking the value would resolve it).
  const base::QuantityId quantity =
      type == ValueEnum::Reference ? value.getReference()->getTypeInfo().getQuantityId() : value.getQuantityId();
  if (quantity != 0) writer.writeAttribute(u"qty", static_cast<std::int16_t>(quantity));
  if (type == ValueEnum::Array) {
    // Array and storable values are written as the number of the object they hold, never inline.
    writer.writeContent(getAddress(heldArray(value).getBody()));
  } else if (type == ValueEnum::Storable) {
    writer.writeContent(getAddress(heldStorable(value).getBody()));
  } else if (type == ValueEnum::Reference) {
    writeReference(writer, *value.getReference());
  } else if (type != ValueEnum::Nil) {
    WString text;
    writer.writeEscapedText(value.toWString(text));
  }
  writer.endElement(name);
}

void ArrayWriter::writeReference(XmlWriter& writer, base::Reference& reference) {
  // Only the low seven bits of the usage are written.
  writer.writeAttribute(u"lnk", reference.isLinked());
  writer.writeAttribute(u"usg", static_cast<std::int32_t>(reference.getUsage() & 0x7F));
  base::LinkParentBase* base = reference.getBase();
  // The base is either an array itself or an element node holding an array value, and then that
  // array is used. Any other base leaves the identity null, and getAddress raises.
  const void* baseIdentity = dynamic_cast<const Array*>(base);
  if (baseIdentity == nullptr && base != nullptr && base->isElementNode()) {
    const base::ValueType* held = static_cast<base::ArrayElementNode*>(base)->getValue();
    if (held != nullptr && held->getType() == ValueEnum::Array) baseIdentity = heldArray(*held).getBody();
  }
  writer.writeTextElement(u"base", getAddress(baseIdentity));
  const base::SharedWStringList path = reference.getPath();
  // The path is written as one joined text, with its separator in "sep" so that the reader can
  // split it again.
  writer.startElement(u"item");
  writer.writeAttribute(u"sep", escapedSeparator(path.getSeparator()));
  writer.writeEscapedText(path.join());
  writer.endElement(u"item");
  const base::TypeInfo typeInfo = reference.getTypeInfo();
  writer.startElement(u"type");
  if (typeInfo.getQuantityId() != 0) writer.writeAttribute(u"qty", static_cast<std::int16_t>(typeInfo.getQuantityId()));
  if (typeInfo.getUid() != 0) writer.writeAttribute(u"uid", static_cast<std::int32_t>(typeInfo.getUid()));
  // The type id is the content; quantity and class id are attributes written only when they are
  // not zero.
  writer.writeContent(typeInfo.getType());
  writer.endElement(u"type");
}

}  // namespace zor::xml
