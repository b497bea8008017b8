/*
 * Reads the XML form of stored arrays with a SAX-style handler and turns it into an ArrayProducer
 * over a dependency list. ArrayHandler keeps two tables from element name to member functions.
 * startElement and endElement look up the qualified name and run every functor registered for it;
 * any other name is taken as a value element named by its type. Text gathers in text_, which is
 * cleared at each start, so end handlers read the innermost element's content. The data element
 * sets the root number and versions, and each arr/sto/cus element opens a new current array. Each
 * elem must hold one value whose idx equals that array's size, and links and references become
 * placeholders recorded in the dependency list; ArrayReader holds the table locks for the whole
 * parse and then wraps the list in a producer.
 */
#include "zor/xml/arrayreader.h"

#include <cmath>
#include <limits>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/value/valuetypefactory.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/xml/attributes.h"
#include "zor/xml/records.h"

namespace zor::xml {
namespace {

using base::ArrayDependencyItem;
using base::ValueEnum;
using SC = StringConverter;

// File name passed with every raise of this file, alongside the line number each call gives.
constexpr const char* kFile = "xml/arrayhandler";

// Text of a named attribute the element has to carry; what an absent one yields is left to
// AttributesBase::getValue.
WString required(const AttributesBase& attributes, const char16_t* name) { return attributes.getValue(WString(name)); }

// The framework's parsers read any number text; the plain digits that the writer writes are read
// here at once, with the same result.
std::uint32_t toUInt(const WString& text) {
  // Nine digits at most keep the fast path inside uint32 (999999999 at most); empty, longer or
  // signed texts go to the converter.
  if (text.empty() || text.size() > 9) return SC::wstringToUInt(text, false);
  std::uint32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return SC::wstringToUInt(text, false);
    // For "53": 0 * 10 + 5 = 5, then 5 * 10 + 3 = 53; any non-digit on the way hands the whole
    // text to the converter instead.
    value = value * 10 + (c - u'0');
  }
  return value;
}

// A plain decimal integer of at most nine digits, with an optional minus sign, in `value`.
bool plainInt(const WString& text, std::int32_t& value) {
  // sign is 1 when the text starts with "-", so the digits begin at that index.
  const std::size_t sign = !text.empty() && text[0] == u'-' ? 1 : 0;
  // Refuses "" and a lone "-", and more than nine digits, which keeps the magnitude below 2^31.
  if (text.size() == sign || text.size() - sign > 9) return false;
  std::int32_t magnitude = 0;
  for (std::size_t i = sign; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    magnitude = magnitude * 10 + (text[i] - u'0');
  }
  // For "-42" the loop gives magnitude 42 and the sign makes it -42.
  value = sign != 0 ? -magnitude : magnitude;
  return true;
}

// A plain decimal of at most 15 digits with an optional minus sign and fraction ("-12.375"), in
// `value`. Such a number is read exactly: its digits and the power of ten are exact doubles, and one
// division rounds correctly, as the framework's parser does.
bool plainDecimal(const WString& text, double& value) {
  // powers[k] divides by 10^k for k fraction digits; at most 15 digits keeps the index within the
  // 16 entries.
  static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const std::size_t sign = !text.empty() && text[0] == u'-' ? 1 : 0;
  std::int64_t digits = 0;
  std::size_t count = 0;
  std::size_t point = 0;  // the position of the ".", 0 for none
  for (std::size_t i = sign; i < text.size(); ++i) {
    const char16_t c = text[i];
    // One "." only, with a digit before it (i > sign) and one after it (i + 1 < size); ".5", "5."
    // and "1.2.3" are refused.
    if (c == u'.' && point == 0 && i > sign && i + 1 < text.size()) {
      point = i;
    } else if (c >= u'0' && c <= u'9' && ++count <= 15) {
      digits = digits * 10 + (c - u'0');
    } else {
      return false;
    }
  }
  // A text with no digits at all, such as "" or "-", is refused.
  if (count == 0) return false;
  // The exponent is the number of characters after the point: "-12.375" has digits 12375 and point
  // 3, so 7 - 3 - 1 = 3 and 12375 / 1e3 = 12.375, then negated.
  const double magnitude = static_cast<double>(digits) / powers[point == 0 ? 0 : text.size() - point - 1];
  value = sign != 0 ? -magnitude : magnitude;
  return true;
}

// The attribute's text in `out` when the element carries it.
bool optional(const AttributesBase& attributes, const char16_t* name, WString& out) {
  // Most value elements carry no attributes at all.
  if (attributes.getLength() == 0) return false;
  // getIndex is negative when the attribute is absent; otherwise the value is read by that index
  // without a second lookup by name.
  const std::int32_t index = attributes.getIndex(WString(name));
  if (index < 0) return false;
  out = attributes.getValue(index);
  return true;
}

// Runs `step`; what it raises is raised as `message` caused by it.
template <class Step>
void wrapped(const MessageRecord& message, const FunctionRecord& function, std::int32_t line, Step&& step) {
  // An Exception from the step goes to raiseWithContext with this message, function and line, so
  // the report names the tag being read as well as the cause.
  try {
    step();
  } catch (const Exception& cause) {
    raiseWithContext(cause, message, function, CLS_ArrayHandler, kFile, line);
  }
}

// Prefixes the untranslated mark so that indices and names put into messages are shown as they
// stand.
WString marked(const WString& text) { return WString(1, untranslatedMarkChar) + text; }

}  // namespace

// The dependency list exists before the tables are filled, and the tables are filled once per
// handler.
ArrayHandler::ArrayHandler() : list_(new base::ArrayDependencyList()) { buildElementTables(); }

ArrayHandler::~ArrayHandler() = default;

void ArrayHandler::setReadArguments(std::int32_t mode, base::ConversionHandler* handler,
                                    const base::SmartPointer<base::LogSequence>& log,
                                    const base::ConversionExtra& extra) {
  // Kept for the read; the mode also goes to the dependency list here, before any item is added to
  // it.
  mode_ = mode;
  conversionHandler_ = handler;
  log_ = log;
  extra_ = extra;
  list_->setMode(mode);
}

// --- Tables ---------------------------------------------------------------------------------------------

ArrayHandler::TableLocks::TableLocks(ArrayHandler& handler) : handler_(handler) {
  // Both mutexes are taken, start table first, and the destructor releases them in the opposite
  // order, so they are held for the whole parse.
  handler_.startTable_.lock.lock();
  handler_.endTable_.lock.lock();
  // A parse nested in a parse of this thread finds the holder set already and leaves it so.
  previousStart_ = handler_.startTable_.holder.exchange(std::this_thread::get_id());
  // The previous holders are kept so the destructor can put them back.
  previousEnd_ = handler_.endTable_.holder.exchange(std::this_thread::get_id());
}

ArrayHandler::TableLocks::~TableLocks() {
  // Holders are restored before the mutexes are unlocked, so no thread finds this thread still
  // named as holder after the unlock.
  handler_.endTable_.holder.store(previousEnd_);
  handler_.startTable_.holder.store(previousStart_);
  handler_.endTable_.lock.unlock();
  handler_.startTable_.lock.unlock();
}

void ArrayHandler::addStart(const WString& name, bool (ArrayHandler::*method)(const StartElementInfo&)) {
  // Appends rather than replaces: a name may have several functors, and startElement runs them all
  // in the order added.
  startTable_.functorsOf(name).push_back(
      std::make_unique<base::Functor1<ArrayHandler, bool, const StartElementInfo&>>(this, method));
}

void ArrayHandler::addEnd(const WString& name, bool (ArrayHandler::*method)(const EndElementInfo&)) {
  endTable_.functorsOf(name).push_back(
      std::make_unique<base::Functor1<ArrayHandler, bool, const EndElementInfo&>>(this, method));
}

void ArrayHandler::buildElementTables() {
  // Both table locks are held while the tables are filled.
  base::MutexLocker<base::Mutex> startLock(startTable_.lock);
  base::MutexLocker<base::Mutex> endLock(endTable_.lock);
  // Every name registered here is structural; any other qualified name reaches startValue or
  // endValue and must be a value type name. ignoreStart and ignoreEnd mark the sides that need no
  // work.
  addStart(u"data", &ArrayHandler::startData);
  addEnd(u"data", &ArrayHandler::ignoreEnd);
  addStart(u"arr", &ArrayHandler::startArray);
  addEnd(u"arr", &ArrayHandler::ignoreEnd);
  addStart(u"sto", &ArrayHandler::startStorable);
  addEnd(u"sto", &ArrayHandler::ignoreEnd);
  addStart(u"cus", &ArrayHandler::startCustomizable);
  addEnd(u"cus", &ArrayHandler::ignoreEnd);
  addStart(u"elem", &ArrayHandler::startArrayElement);
  addEnd(u"elem", &ArrayHandler::endArrayElement);
  addStart(u"id", &ArrayHandler::ignoreStart);
  addEnd(u"id", &ArrayHandler::endId);
  // array, storable and cust share one start, which only reads flags; their ends differ by the
  // kind of link stored.
  addStart(u"array", &ArrayHandler::startLinkValue);
  addEnd(u"array", &ArrayHandler::endArrayValue);
  addStart(u"storable", &ArrayHandler::startLinkValue);
  addEnd(u"storable", &ArrayHandler::endStorableValue);
  addStart(u"cust", &ArrayHandler::startLinkValue);
  addEnd(u"cust", &ArrayHandler::endCustomizableValue);
  addStart(u"reference", &ArrayHandler::startReference);
  addEnd(u"reference", &ArrayHandler::endReference);
  addStart(u"base", &ArrayHandler::ignoreStart);
  addEnd(u"base", &ArrayHandler::endBase);
  addStart(u"item", &ArrayHandler::startItem);
  addEnd(u"item", &ArrayHandler::endItem);
  addStart(u"type", &ArrayHandler::startType);
  addEnd(u"type", &ArrayHandler::endType);
}

// --- Events ---------------------------------------------------------------------------------------------

void ArrayHandler::startElement(const WString& uri, const WString& localName, const WString& qName,
                                const AttributesBase& attributes) {
  // Cleared at every start, so at an end text_ holds only what came after the most recent start,
  // which for a leaf element is its whole content.
  text_.clear();
  const StartElementInfo info{uri, localName, qName, attributes};
  const EventLock lock(startTable_);
  const auto* found = startTable_.find(qName);
  // Unknown names are value elements; the bool results of the functors are not used.
  if (found == nullptr) return startValue(info);
  for (const auto& functor : found->functors) (*functor)(info);
}

void ArrayHandler::endElement(const WString& uri, const WString& localName, const WString& qName) {
  const EndElementInfo info{uri, localName, qName};
  const EventLock lock(endTable_);
  const auto* found = endTable_.find(qName);
  if (found == nullptr) return endValue(info);
  for (const auto& functor : found->functors) (*functor)(info);
}

// The parser may deliver one text in several pieces, so the pieces are appended.
void ArrayHandler::characters(const WString& text) { text_ += text; }

void ArrayHandler::processingInstruction(const WString& target, const WString& data) {
  // Other processing instructions are ignored; "zor-char" carries a character code, read by
  // wstringToUInt, for a character that plain text could not hold.
  if (target != u"zor-char") return;
  wrapped(MSG_InvalidValueTag, FNC_startValue, 137, [&] {
    const std::uint32_t code = SC::wstringToUInt(data, false);
    // Codes above 0xFFFF do not fit one char16_t and are refused rather than truncated.
    if (code > 0xFFFF) raise(MSG_NumberTooBig, FNC_startValue, CLS_ArrayHandler, kFile, 139);
    text_.push_back(static_cast<char16_t>(code));
  });
}

void ArrayHandler::skippedEntity(const WString& name) {
  // An entity the parser could not resolve cannot be kept, so the read stops with its name in the
  // message.
  raise(MSG_UnresolvedEntity, FNC_skippedEntity, CLS_ArrayHandler, kFile, 145, makeArguments(marked(name)));
}

void ArrayHandler::endDocument() {
  // Drops the handler's hold on the last array before the root array and root info go to the
  // dependency list.
  current_.release();
  list_->setRootArray(rootArray_);
  list_->setRootInfo(root_);
}

// --- The document and its arrays ------------------------------------------------------------------------

bool ArrayHandler::startData(const StartElementInfo& info) {
  wrapped(MSG_InvalidDataTag, FNC_startData, 158, [&] {
    // readArrayHeader compares each array's number with this root number, so the root array is
    // found only when data comes before the arrays.
    root_.rootNumber = toUInt(required(info.attributes, u"root"));
    const WString storedTarget = required(info.attributes, u"ver");
    WString storedCurrent;
    // Without scd, the current version equals the target version.
    if (!optional(info.attributes, u"scd", storedCurrent)) storedCurrent = storedTarget;
    setVersions(storedTarget, storedCurrent);
  });
  return true;
}

void ArrayHandler::setVersions(const WString& storedTarget, const WString& storedCurrent) {
  // fromDottedString takes exactly four parts of 0 to 255; ver is checked first, so a bad ver is
  // reported even when scd is bad too.
  if (!root_.storedTargetVersion.fromDottedString(storedTarget))
    raise(MSG_InvalidStdVersion, FNC_setVersions, CLS_ArrayHandler, kFile, 171);
  if (!root_.storedCurrentVersion.fromDottedString(storedCurrent))
    raise(MSG_InvalidScdVersion, FNC_setVersions, CLS_ArrayHandler, kFile, 173);
}

bool ArrayHandler::startArray(const StartElementInfo& info) {
  wrapped(MSG_InvalidArrayTag, FNC_startArray, 177,
          [&] { readArrayHeader(info, ArrayDependencyItem::Type::Array, false); });
  return true;
}

bool ArrayHandler::startStorable(const StartElementInfo& info) {
  wrapped(MSG_InvalidStorableTag, FNC_startStorable, 183,
          [&] { readArrayHeader(info, ArrayDependencyItem::Type::Storable, true); });
  return true;
}

bool ArrayHandler::startCustomizable(const StartElementInfo& info) {
  wrapped(MSG_InvalidCustomizableTag, FNC_startCustomizable, 189,
          [&] { readArrayHeader(info, ArrayDependencyItem::Type::Customizable, true); });
  return true;
}

void ArrayHandler::readArrayHeader(const StartElementInfo& info, ArrayDependencyItem::Type kind, bool uidRequired) {
  const AttributesBase& attributes = info.attributes;
  // addr is the array's number, by which links and references name it.
  const std::uint32_t number = toUInt(required(attributes, u"addr"));
  toUInt(required(attributes, u"size"));
  WString text;
  // bwp, when present, gives the owner's number; otherwise the owner is 0.
  const std::uint32_t owner = optional(attributes, u"bwp", text) ? toUInt(text) : 0;
  Uid uid = 0;
  // uid is required for storable and customizable arrays and optional for plain ones, where it
  // stays 0 when absent.
  if (uidRequired) {
    uid = static_cast<Uid>(SC::wstringToInt(required(attributes, u"uid"), false));
  } else if (optional(attributes, u"uid", text)) {
    uid = static_cast<Uid>(SC::wstringToInt(text, false));
  }
  // Duplicate identifiers are allowed only when duplicateIDs is present and reads as true.
  const bool duplicates = optional(attributes, u"duplicateIDs", text) && SC::wstringToBool(text, false);
  base::SmartPointer<base::Array> array(new base::Array());
  if (duplicates) array->allowDuplicateIds();
  // Every array is registered by number, so links found later can be resolved through the list.
  list_->addItem(number, kind, array, uid, owner);
  if (number == root_.rootNumber) rootArray_ = array;
  // The elem elements that follow fill this array until the next array header.
  current_ = array;
  currentNumber_ = number;
}

bool ArrayHandler::startArrayElement(const StartElementInfo& info) {
  // Clears the previous element's id, value state and attributes before the new index is read.
  element_.reset();
  wrapped(MSG_InvalidArrayElementTag, FNC_startArrayElement, 219,
          [&] { element_.index = toUInt(required(info.attributes, u"idx")); });
  return true;
}

bool ArrayHandler::endArrayElement(const EndElementInfo&) {
  // An elem that closes without a value raises, with its index in the message.
  if (!element_.valueStored) {
    raise(MSG_ElementWithoutValue, FNC_endArrayElement, CLS_ArrayHandler, kFile, 226,
          makeArguments(marked(SC::toWString(element_.index))));
  }
  return true;
}

bool ArrayHandler::endId(const EndElementInfo&) {
  // The id must come before the value and only once; the message says which of the two rules was
  // broken.
  if (element_.valueStored || element_.hasId) {
    raise(element_.valueStored ? MSG_IdentifierAfterValue : MSG_IdentifierTwice, FNC_endId, CLS_ArrayHandler, kFile,
          235, makeArguments(marked(SC::toWString(element_.index))));
  }
  element_.id = text_;
  element_.hasId = true;
  return true;
}

// --- Values ---------------------------------------------------------------------------------------------

void ArrayHandler::readFlags(const AttributesBase& attributes) {
  WString text;
  // Bit 2 of the current flags survives and the read value is or-ed in: flags 6 with text "1"
  // gives (6 & 2) | 1 = 3.
  if (optional(attributes, u"flags", text))
    element_.flags = static_cast<std::uint8_t>((element_.flags & 2) | SC::wstringToUChar(text, false));
}

bool ArrayHandler::startLinkValue(const StartElementInfo& info) {
  wrapped(MSG_InvalidValueTag, FNC_startLinkValue, 239, [&] { readFlags(info.attributes); });
  return true;
}

bool ArrayHandler::endArrayValue(const EndElementInfo&) {
  wrapped(MSG_InvalidArrayTag, FNC_endArrayValue, 244, [&] { storeLink(ArrayDependencyItem::Type::Array); });
  return true;
}

bool ArrayHandler::endStorableValue(const EndElementInfo&) {
  wrapped(MSG_InvalidStorableTag, FNC_endStorableValue, 249, [&] { storeLink(ArrayDependencyItem::Type::Storable); });
  return true;
}

bool ArrayHandler::endCustomizableValue(const EndElementInfo&) {
  wrapped(MSG_InvalidCustomizableTag, FNC_endCustomizableValue, 254,
          [&] { storeLink(ArrayDependencyItem::Type::Customizable); });
  return true;
}

void ArrayHandler::storeLink(ArrayDependencyItem::Type kind) {
  // The link text is the number of the array it points to; a placeholder of that kind fills the
  // element until the list resolves it.
  const std::uint32_t number = toUInt(text_);
  storeValue(std::make_unique<base::DependencyPlaceholder>(number, kind));
  // Recorded only after storeValue has succeeded; storeValue raises on a bad index, and then no
  // dependency is added.
  list_->addDependency(currentNumber_, element_.index, number);
}

bool ArrayHandler::startReference(const StartElementInfo& info) {
  // Starts a fresh reference, so no part of a previous one carries over.
  reference_ = base::ArrayDependencyList::ReferenceInfo();
  wrapped(MSG_InvalidValueTag, FNC_startReference, 268, [&] {
    reference_.linked = SC::wstringToBool(required(info.attributes, u"lnk"), false);
    reference_.usage = SC::wstringToInt(required(info.attributes, u"usg"), false);
    readFlags(info.attributes);
  });
  return true;
}

bool ArrayHandler::endBase(const EndElementInfo&) {
  // base, item and type are children of reference; each fills part of reference_ from its text or
  // attributes.
  reference_.baseNumber = toUInt(text_);
  return true;
}

bool ArrayHandler::startItem(const StartElementInfo& info) {
  reference_.separator = required(info.attributes, u"sep");
  return true;
}

bool ArrayHandler::endItem(const EndElementInfo&) {
  reference_.pathText = text_;
  return true;
}

bool ArrayHandler::startType(const StartElementInfo& info) {
  WString text;
  if (optional(info.attributes, u"qty", text))
    reference_.quantityId = static_cast<base::QuantityId>(SC::wstringToShort(text, false));
  if (optional(info.attributes, u"uid", text)) reference_.classUid = static_cast<Uid>(SC::wstringToInt(text, false));
  return true;
}

bool ArrayHandler::endType(const EndElementInfo&) {
  reference_.typeId = SC::wstringToInt(text_, false);
  return true;
}

bool ArrayHandler::endReference(const EndElementInfo&) {
  // Ties the reference to the current array and element, then a Reference placeholder with number
  // 0 takes the value's place.
  reference_.arrayNumber = currentNumber_;
  reference_.elementIndex = element_.index;
  storeValue(std::make_unique<base::DependencyPlaceholder>(0, ArrayDependencyItem::Type::Reference));
  list_->addReference(reference_);
  return true;
}

std::int32_t ArrayHandler::getType(const WString& qName) {
  // The type names in lower case; ValueEnum answers only names that are in the table. A handful of
  // short names: looked through, lengths first.
  struct Name {
    WString text;
    std::int32_t id;
  };
  // Built once, on the first call, from the lower-cased type names of these ValueEnum members.
  static const std::vector<Name> types = [] {
    std::vector<Name> names;
    for (std::int32_t id : {ValueEnum::Int, ValueEnum::WString, ValueEnum::Double, ValueEnum::None, ValueEnum::Nil,
                            ValueEnum::Bool, ValueEnum::Char, ValueEnum::UChar, ValueEnum::WChar, ValueEnum::Short,
                            ValueEnum::Long, ValueEnum::ULong, ValueEnum::Float, ValueEnum::UInt, ValueEnum::String,
                            ValueEnum::Array, ValueEnum::Storable, ValueEnum::Reference})
      names.push_back({SC::toLower(WString(ValueEnum::getTypeName(id))), id});
    return names;
  }();
  for (const Name& name : types)
    if (name.text.size() == qName.size() && name.text == qName) return name.id;
  raise(MSG_InvalidTagName, FNC_getType, CLS_ArrayHandler, kFile, 318);
}

void ArrayHandler::startValue(const StartElementInfo& info) {
  // getType runs outside the wrapper, so an unknown tag name raises without the InvalidValueTag
  // context.
  element_.typeId = getType(info.qName);
  wrapped(MSG_InvalidValueTag, FNC_startValue, 324, [&] {
    WString text;
    if (optional(info.attributes, u"qty", text))
      element_.quantityId = static_cast<base::QuantityId>(SC::wstringToShort(text, false));
    readFlags(info.attributes);
  });
}

// text_ then holds the text gathered since this value element started.
void ArrayHandler::endValue(const EndElementInfo&) { storeValue(makeValue(text_)); }

std::unique_ptr<base::ValueType> ArrayHandler::makeValue(const WString& text) const {
  // Nil takes no text and is made directly.
  if (element_.typeId == ValueEnum::Nil) return std::make_unique<base::Nil>();
  std::unique_ptr<base::ValueType> value = base::ValueTypeFactory::make(element_.typeId);
  std::int32_t number = 0;
  // Plain integers and plain decimals bypass the value's own parser; for example Int "-42" goes
  // through fromInt. A ten-digit int, or any other text these checks refuse, falls through to
  // fromWholeWString.
  if (element_.typeId == ValueEnum::Int && plainInt(text, number)) {
    value->fromInt(number, false);
    return value;
  }
  double decimal = 0.0;
  if (element_.typeId == ValueEnum::Double && plainDecimal(text, decimal)) {
    value->fromDouble(decimal, false);
    return value;
  }
  // Float has no fast path of its own; for Float and Double, only the three special texts are
  // turned into doubles here.
  if (element_.typeId == ValueEnum::Float || element_.typeId == ValueEnum::Double) {
    // The texts that the floating values write for what has no digits.
    const double special = text == u"nan"    ? std::numeric_limits<double>::quiet_NaN()
                           : text == u"inf"  ? std::numeric_limits<double>::infinity()
                           : text == u"-inf" ? -std::numeric_limits<double>::infinity()
                                             : 0.0;
    // Each special text gives infinity or NaN, so 0.0 marks an ordinary text, which is then parsed
    // as a whole.
    if (special != 0.0 || std::isnan(special)) {
      value->fromDouble(special, true);
      return value;
    }
  }
  value->fromWholeWString(text, false);
  return value;
}

void ArrayHandler::storeValue(std::unique_ptr<base::ValueType> value) {
  // A value outside any array raises.
  if (!current_.isValid()) raise(MSG_ValueOutsideArray, FNC_storeValue, CLS_ArrayHandler, kFile, 355);
  // Elements must come in order: idx must equal the array's current size, so idx 3 into an array
  // holding 2 values raises with "3" and "2".
  if (element_.index != current_->size()) {
    raise(MSG_IndexDoesNotMatchPosition, FNC_storeValue, CLS_ArrayHandler, kFile, 357,
          makeArguments(marked(SC::toWString(element_.index)), marked(SC::toWString(current_->size()))));
  }
  // A flags value of exactly 4 and a quantity of 0 are not passed on to the value.
  if (element_.flags != 4) value->setFlags(element_.flags);
  if (element_.quantityId != 0) value->setQuantityId(element_.quantityId);
  // An empty identifier is none.
  if (!element_.id.empty()) {
    current_->add(element_.id, std::move(value), base::noNotification);
  } else {
    current_->add(std::move(value), base::noNotification);
  }
  // Marks the element as filled, for the checks in endArrayElement and endId.
  element_.valueStored = true;
}

// --- The reader -----------------------------------------------------------------------------------------

base::SmartPointer<base::ArrayProducer>& ArrayReader::parseToProducer(
    base::SmartPointer<base::ArrayProducer>& out, const base::SmartPointer<base::StreamBase>& stream,
    std::int32_t mode, base::ConversionHandler* handler, const base::SmartPointer<base::LogSequence>& log,
    const base::ConversionExtra& extra) {
  ArrayReader reader;
  // The handler goes by qualified names only: the parser's namespace processing is work for nothing.
  reader.setFeature(u"http://xml.org/sax/features/namespaces", false);
  reader.setFeature(u"http://xml.org/sax/features/namespace-prefixes", true);
  reader.getHandler().setReadArguments(mode, handler, log, extra);
  {
    // The tables stay locked for the whole parse and are released before the producer is made.
    const ArrayHandler::TableLocks locks(reader.getHandler());
    reader.parse(stream);
  }
  // The producer takes the dependency list that the parse filled; out is assigned and also
  // returned.
  out = base::SmartPointer<base::ArrayProducer>(new base::ArrayProducer(reader.getHandler().getDependencyList()));
  return out;
}

base::SmartPointer<base::Array>& ArrayReader::readFromStream(base::SmartPointer<base::Array>& out,
                                                             const base::SmartPointer<base::StreamBase>& stream,
                                                             std::int32_t mode, base::ConversionHandler* handler,
                                                             const base::SmartPointer<base::LogSequence>& log,
                                                             const base::ConversionExtra& extra) {
  base::SmartPointer<base::ArrayProducer> producer;
  parseToProducer(producer, stream, mode, handler, log, extra);
  // The producer resolves the dependency list into the resulting array, which is written to out.
  return producer->getItemValue(out, handler, log, extra);
}

}  // namespace zor::xml
