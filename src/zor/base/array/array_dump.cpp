// The debug dump of arrays and of their elements.
#include "zor/base/array/array.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/array/arraywalk.h"
#include "zor/base/record/reference.h"
#include "zor/base/storage/storable.h"
#include "zor/base/codec/textwriter.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/codec/wstringwriter.h"
#include "zor/base/unit/quantity.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// An empty tag: it only selects the ArrayWalk instantiation the dump uses, so the dump's recursion
// checks stay apart from walks with other tags.
struct DumpWalk {};

// Every line of the dump ends in CR LF; endsLine and writeLine both test for and write this same
// pair.
const WString lineEnd = u"\r\n";

WString decimal(std::uint32_t value) { return StringConverter::toWString(value); }

// Always eight hex digits, so the uid and identity lines of every array line up.
WString hex8(std::uint32_t value) { return StringConverter::uintToHexWString(value, true, 8); }

// The address of the whole object, whichever of its bases `object` points at, at full pointer width.
template <class T>
WString address(const T* object) {
  return StringConverter::pointerToHexWString(dynamic_cast<const void*>(object));
}

// A dump shows what it finds: an id from stored data that names no quantity is shown as a number.
WString quantityName(QuantityId id) {
  if (Quantity::isValid(id)) return Quantity::getName(id);
  return StringConverter::toWString(id);
}

// Zero when the value yields no array, for example an array value holding no array.
std::uint32_t nestedSize(const ValueType& value) {
  SmartPointer<Array> nested;
  value.toArray(nested, false);
  return nested.isValid() ? nested->size() : 0;
}

// The value's text, framed by its type.
WString framedText(const ValueType& value, bool details) {
  // A scratch buffer: toWString writes into it and returns it, so each case frames the returned
  // text.
  WString text;
  switch (value.getType()) {
    case ValueEnum::WString:
      // Text is framed like a C++ literal: a wide string abc shows as L"abc", a narrow one as
      // "abc".
      return u"L\"" + value.toWString(text) + u"\"";
    case ValueEnum::String:
      return u"\"" + value.toWString(text) + u"\"";
    case ValueEnum::Char:
      return u"'" + value.toWString(text) + u"'";
    case ValueEnum::WChar:
      return u"L'" + value.toWString(text) + u"'";
    case ValueEnum::Long:
    case ValueEnum::ULong:
      // Both long types get the literal suffix, so 5 shows as 5L.
      return value.toWString(text) + u"L";
    case ValueEnum::Array:
      // The elements of a nested array follow in its own dump, so here only its size shows, as in
      // Array[3], and only with details.
      return details ? u"Array[" + decimal(nestedSize(value)) + u"]" : WString();
    default:
      return value.toWString(text);
  }
}

bool endsLine(const WString& text) {
  // The length test comes first so that compare never starts before the text: "x\r\n" has 3
  // characters, so the last 2 are compared and match.
  return text.size() >= lineEnd.size() && text.compare(text.size() - lineEnd.size(), lineEnd.size(), lineEnd) == 0;
}

void writeLine(TextWriter& writer, const WString& text) { writer.write(text + lineEnd); }

// The array a value leads the dump into: a nested array, or the stored form of a storable. Null for
// other values, for an array value without array and for a storable value without storable.
SmartPointer<Array> dumpedArray(const ValueType& value, const void*& key) {
  // The key is set even when no array comes back, so the caller can still spot a storable or array
  // that is being dumped already.
  SmartPointer<Array> array;
  if (value.getType() == ValueEnum::Array) {
    value.toArray(array, false);
    // The key is the array itself, the same pointer an Array::dump of that array registers, which
    // is what lets isEntered match it.
    key = array.getBody();
  } else if (value.getType() == ValueEnum::Storable && value.getClassUid() != 0) {
    SmartPointer<Storable> storable;
    value.getStorable(storable);
    key = storable.getBody();
    // The stored form is built only when the storable is not entered; otherwise the caller reports
    // recursion and would not use it.
    if (!ArrayWalk<DumpWalk>::isEntered(key)) value.toArray(array, false);
  }
  return array;
}

}  // namespace

// --- Elements --------------------------------------------------------------------------------------------

void ArrayElement::dump(TextWriter& writer, bool details) const {
  // Each line starts with the index in brackets, as in [2].
  WString text = u"[" + decimal(getIndex()) + u"]";
  // With details the id gets an L prefix like a wide literal: [2]<tab>L"name"; without details it
  // is [2]<tab>"name".
  if (const WString* id = findId()) text += (details ? u"\tL\"" : u"\t\"") + *id + u"\"";
  text += u"\t = ";
  const ValueType* value = getValue();
  // With details a reference shows the type of the value it points at when its target is an
  // element node, and the word Reference otherwise.
  if (value->getType() == ValueEnum::Reference) {
    Reference* reference = value->getReference();
    if (details) {
      text += u"(";
      if (reference->targetIsElementNode()) {
        text += ValueEnum::getTypeName(reference->getTypeInfo().getType());
        text += u" &";
      } else {
        text += u"Reference";
      }
    }
    LinkParentBase* item = reference->getLinkedItemOrNull();
    if (item == nullptr) {
      // An unresolved link ends the line here, and the line end is written with it; Array::dump
      // sees that through endsLine and adds no second one.
      writer.write(text + u") Invalid Link: '" + reference->getPath().join() + u"'" + lineEnd);
      return;
    }
    // A reference to an element stands for the element's value; one to anything else shows itself.
    if (auto* node = dynamic_cast<ArrayElementNode*>(item)) value = node->getValue();
  } else if (details) {
    text += u"(";
    text += value->getTypeName();
  }
  if (details) {
    // A quantity is added only when the id is nonzero, giving a frame such as (T, name).
    if (const QuantityId quantity = value->getQuantityId()) text += u", " + quantityName(quantity);
    text += u")\t ";
  }
  text += framedText(*value, details);
  // No line end is written here; Array::dump adds the indentation and the line end.
  writer.write(text);
}

// Routes the dump through a WStringWriter so Array::dump can check the text for a line end before
// indenting it.
WString ArrayElement::toString(bool details) const {
  WStringWriter writer;
  dump(writer, details);
  return writer.toWString();
}

// --- Arrays ----------------------------------------------------------------------------------------------

void Array::dump(TextWriter& writer) const { dump(writer, 0, true, 0, 0, true); }

// first and last use 0 for unset, and last is exclusive: with size 10, first 2 and last 5 dumps
// [2] to [4]; a last of 0 or of at least the size runs to the end.
void Array::dump(TextWriter& writer, std::uint32_t indent, bool refresh, std::uint32_t first, std::uint32_t last,
                 bool details) const {
  // Registers this array for the lifetime of the call, so an element that leads back to it is
  // reported as recursion instead of being dumped again.
  ArrayWalk<DumpWalk> walk(this);
  if (refresh) refreshIndices(false);
  const std::uint32_t count = size();
  if (first != 0) {
    // A first beyond the elements writes a message instead of any element.
    if (first >= count) {
      writeLine(writer, u"first (" + decimal(first) + u") is greater than the size (" + decimal(count) +
                            u") of the array.");
      return;
    }
    writeLine(writer, u"first element = " + decimal(first));
  }
  std::uint32_t end = count;
  if (last != 0 && last < count) {
    // A last equal to first passes and dumps no elements.
    if (last < first) {
      writeLine(writer, u"last (" + decimal(last) + u") is less than first (" + decimal(first) + u")");
      return;
    }
    end = last;
  }

  const WString indentation(2 * static_cast<std::size_t>(indent), u' ');
  // The rule fills the line to 79 columns: at indent 3, 6 spaces and 73 dashes; from indent 40 on
  // it is empty.
  const WString rule(2 * static_cast<std::size_t>(indent) < 79 ? 79 - 2 * indent : 0, u'-');
  if (details) {
    writeLine(writer, indentation + rule);
    writeLine(writer, indentation + u"bwp      = " + address(getOwner()));
    writeLine(writer, indentation + u"this     = " + address(this));
    writeLine(writer, indentation + u"uid      = " + hex8(getClassId()));
    writeLine(writer, indentation + u"identity = " + hex8(getIdentity()));
    writeLine(writer, indentation + u"size     = " + decimal(count));
    writeLine(writer, indentation + rule);
  }
  for (std::uint32_t i = first; i < end; ++i) {
    const ArrayElement& element = *elements_[i];
    const WString text = element.toString(details);
    // A text that already ends a line, such as an invalid link, gets no second line end.
    writer.write(endsLine(text) ? indentation + text : indentation + text + lineEnd);
    if (details && element.isNode()) {
      const auto& node = static_cast<const ArrayElementNode&>(element);
      writeLine(writer, indentation + u"bwp      = " + address(node.getOwner()));
      writeLine(writer, indentation + u"element  = " + address(&node));
    }
    const void* key = nullptr;
    // dumpedArray may set a key yet return no array, so the recursion check looks at the key, not
    // at the array.
    SmartPointer<Array> nested = dumpedArray(*element.getValue(), key);
    if (key == nullptr) continue;
    if (ArrayWalk<DumpWalk>::isEntered(key)) {
      // Reached again from inside itself through a shared holder.
      writeLine(writer, indentation + u"  *** RECURSION ***");
      continue;
    }
    if (!nested.isValid()) continue;
    // Registers the nested array or storable while it is dumped, so a path back to it from deeper
    // down is caught.
    ArrayWalk<DumpWalk> nestedWalk(key);
    // A nested array is always dumped whole, one level deeper, with the same refresh and details.
    nested->dump(writer, indent + 1, refresh, 0, 0, details);
  }
  if (details) writeLine(writer, indentation + rule);
}

}  // namespace zor::base
