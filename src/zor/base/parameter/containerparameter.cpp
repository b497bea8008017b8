/*
 * Describes a nested value array through a parameter set, together with the allowed types and a
 * placeholder text; PSetParameter adds its own summary format. createValues and checkValues hand
 * the nested member to the set, and the summary text applies a format from getSummaryFormat to the
 * set itself. Copies and the stored form hold clones of the set made through copyOf or clone, not
 * the set itself. write stores the set as a storable or Nil. read rebuilds the set with storedSet
 * and copyOf, and assigns the fields only after Parameter::read has run.
 */
#include "zor/base/parameter/containerparameter.h"

#include <memory>
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/containerparameter";

// A copy of the set that nothing else holds; null for null.
SmartPointer<ParameterSet> copyOf(const ParameterSet* set) {
  // A null set stays null, so a copy of a container without a set also has none.
  if (set == nullptr) return SmartPointer<ParameterSet>();
  const SmartPointer<Storable> copy = set->clone();
  // clone answers a Storable; the cast depends on the clone of a ParameterSet being a
  // ParameterSet.
  return SmartPointer<ParameterSet>(static_cast<ParameterSet*>(copy.getBody()));
}

// The stored set when "parameterSet" holds a parameter set; null for anything else.
const ParameterSet* storedSet(const Array& array) {
  if (!array.contains(u"parameterSet")) return nullptr;
  const ValueType* value = array.getValue(u"parameterSet");
  // Checking the type first means the Nil that write stores for no set reads back as null instead
  // of failing in getStorable.
  if (value->getType() != ValueEnum::Storable) return nullptr;
  SmartPointer<Storable> storable;
  value->getStorable(storable);
  // Invalid storables and storables of any other class also read as no set, so the cast below only
  // meets a ParameterSet.
  if (!storable.isValid() || !storable->isKindOf(classid::ParameterSet)) return nullptr;
  // The array keeps it alive.
  return static_cast<const ParameterSet*>(storable.getBody());
}

const SmartPointer<SummaryFormat>& emptyFormat() {
  // A single function-local static, built on first use and shared by every caller that has no
  // format of its own.
  static const SmartPointer<SummaryFormat> format(new SummaryFormat(WString()));
  return format;
}

}  // namespace

// --- ContainerParameter ----------------------------------------------------------------------------------

ContainerParameter::ContainerParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                                       const WString& description, const WString& help, const WString& owner,
                                       const TypeInfoList& allowedTypes, SmartPointer<ParameterSet> set)
    : Parameter(identifier, name, editable, visible, description, help, owner, std::make_unique<ArrayValue>(),
                SmartPointer<Array>()),
      allowedTypes_(allowedTypes),
      parameterSet_(std::move(set)),
      placeholderText_(u"Please specify...") {}

// The set is cloned rather than shared, so changes to one container's set do not reach the copy.
ContainerParameter::ContainerParameter(const ContainerParameter& other)
    : Parameter(other),
      allowedTypes_(other.allowedTypes_),
      parameterSet_(copyOf(other.parameterSet_.getBody())),
      placeholderText_(other.placeholderText_) {}

ContainerParameter::~ContainerParameter() = default;

void ContainerParameter::setTransferableDataBehavior(std::int32_t behavior, bool recursive, const Iid& originator) {
  Parameter::setTransferableDataBehavior(behavior, recursive, originator);
  // The local counted pointer keeps the set alive for the whole call.
  const SmartPointer<ParameterSet> set = parameterSet_;
  // Parameter's behaviour is always set first; the set's parameters follow only when recursive is
  // true.
  if (recursive && set.isValid()) set->setTransferableDataBehavior(behavior, true, originator);
}

bool ContainerParameter::providesParameterSet() const { return parameterSet_.isValid(); }

SmartPointer<ParameterSet> ContainerParameter::getParameterSet() const { return parameterSet_; }

bool ContainerParameter::hasVisibleParameters() const {
  const SmartPointer<ParameterSet> set = getParameterSet();
  return set.isValid() && set->countVisibleParameters() != 0;
}

void ContainerParameter::setValueList(SmartPointer<Array> list, const Iid& originator) {
  static_cast<void>(list);
  static_cast<void>(originator);
  raise(MSG_FunctionNotImplemented, FNC_setValueList, CLS_ContainerParameter, kFile, 96);
}

void ContainerParameter::createValues(Array& values, const Iid& originator) {
  // getIndex answers -1 only when the member is absent, so a second call adds nothing.
  if (getIndex(values) != -1) return;
  const SmartPointer<ParameterSet> set = parameterSet_;
  if (!set.isValid()) {
    values.addNil(getIdentifier(), originator);
    return;
  }
  SmartPointer<Array> defaultArray;
  // The default is cloned with links before the set fills it, so the parameter's own default array
  // is not changed here.
  getDefaultValue()->toArray(defaultArray, false);
  SmartPointer<Array> copy;
  defaultArray->cloneWithLinks(copy, true, true);
  set->createValues(*copy, originator);
  // The set fills the copy first; only the filled copy is added under the identifier.
  values.addArray(getIdentifier(), copy, originator);
}

void ContainerParameter::checkValues(Array& values, const Iid& originator) {
  const SmartPointer<ParameterSet> set = parameterSet_;
  if (!set.isValid()) return;
  // raiseMissingMember raises, so the cast below only sees a non-negative index.
  const std::int32_t found = getIndex(values);
  if (found == -1) raiseMissingMember(FNC_checkValues, CLS_ContainerParameter, kFile, 158);
  const auto index = static_cast<std::uint32_t>(found);
  switch (values.getType(index)) {
    case ValueEnum::Array:
      // The array member itself becomes the set's values; the member in values is left in place in
      // this branch.
      set->setValues(values.getArray(index), true, originator);
      return;
    case ValueEnum::Storable:
      // A storable member is turned into its array form and then handled as in the Array case.
      set->setValues(values.getStorable(index)->toArray(), true, originator);
      return;
    default:
      // The member is replaced only by values that passed the check.
      set->checkValues(originator);
      // The member becomes an ArrayValue of the set's values, so a later call takes the Array
      // branch.
      replaceMember(values, index, std::make_unique<ArrayValue>(set->getValues()), originator);
  }
}

TypeInfoList ContainerParameter::getTypeInfo() const { return allowedTypes_; }

WString ContainerParameter::editValueToWString(Array& values, std::uint32_t index) {
  static_cast<void>(values);
  static_cast<void>(index);
  return WString();
}

std::int32_t ContainerParameter::validateEditValue(const WString& text) {
  static_cast<void>(text);
  return NotEditableAsText;
}

void ContainerParameter::getEditValueValidationMessage(std::int32_t code, WString& text,
                                                       ValidationMessageRecord& record) {
  static_cast<void>(code);
  static_cast<void>(text);
  static_cast<void>(record);
  raise(MSG_InvalidArgument, FNC_getEditValueValidationMessage, CLS_ContainerParameter, kFile, 240);
}

std::int32_t ContainerParameter::wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool flag,
                                                    const Iid& originator) {
  static_cast<void>(text);
  static_cast<void>(values);
  static_cast<void>(index);
  static_cast<void>(flag);
  static_cast<void>(originator);
  return Valid;
}

WString ContainerParameter::getSummaryText(Array& values) {
  const SmartPointer<ParameterSet> set = getParameterSet();
  if (!set.isValid()) return WString();
  // The format comes from the subclass; a null format gives empty text instead of an error.
  const SmartPointer<SummaryFormat> format = getSummaryFormat(values);
  if (!format.isValid()) return WString();
  WString text;
  // The format is applied to the set and its current values; the values argument only serves to
  // choose the format.
  format->format(text, *set, nullptr);
  return text;
}

void ContainerParameter::setParameterSet(SmartPointer<ParameterSet> set, const Iid& originator) {
  // There is no comparison with the old set, so assigning the same set announces "parameterSet"
  // again.
  parameterSet_ = std::move(set);
  notifyChange(originator, u"parameterSet");
}

void ContainerParameter::clearParameterSet(const Iid& originator) {
  // Without a set nothing is announced, so repeated clears announce only once.
  if (!parameterSet_.isValid()) return;
  parameterSet_.release();
  notifyChange(originator, u"parameterSet");
}

void ContainerParameter::write(Array& array) {
  Parameter::write(array);
  array.addArray(u"typeInfoList", allowedTypes_.toArray(), undefinedIid);
  if (parameterSet_.isValid()) {
    // A clone is written, so later changes to parameterSet_ do not alter the stored array;
    // storedSet reads Nil back as no set.
    array.addStorable(u"parameterSet", parameterSet_->clone(), undefinedIid);
  } else {
    array.addNil(u"parameterSet", undefinedIid);
  }
}

void ContainerParameter::read(Array& array, bool notify) {
  TypeInfoList allowedTypes;
  // The type list and the set are read into locals first, so a failure in these reads leaves
  // allowedTypes_ and parameterSet_ as they were.
  if (array.contains(u"typeInfoList")) allowedTypes.read(*array.getArray(u"typeInfoList"), false);
  SmartPointer<ParameterSet> set = copyOf(storedSet(array));
  // notify is false here so that the base does not announce; a single announcement follows once
  // all fields are set.
  Parameter::read(array, false);
  allowedTypes_ = allowedTypes;
  parameterSet_ = std::move(set);
  if (notify) notifyChange(getInstanceId(), WString());
}

// --- PSetParameter ---------------------------------------------------------------------------------------

PSetParameter::PSetParameter()
    : PSetParameter(WString(), WString(), true, true, WString(), WString(), WString(), SmartPointer<ParameterSet>(),
                    TypeInfoList(), SmartPointer<SummaryFormat>()) {}

PSetParameter::PSetParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                             const WString& description, const WString& help, const WString& owner,
                             SmartPointer<ParameterSet> set, const TypeInfoList& allowedTypes,
                             SmartPointer<SummaryFormat> format)
    : ContainerParameter(identifier, name, editable, visible, description, help, owner, allowedTypes, std::move(set)),
      summaryFormat_(std::move(format)) {}

SmartPointer<SummaryFormat> PSetParameter::getSummaryFormat(Array& values) {
  static_cast<void>(values);
  // values is not consulted, so the format is the same for every member.
  return summaryFormat_.isValid() ? summaryFormat_ : emptyFormat();
}

void PSetParameter::setSummaryFormat(SmartPointer<SummaryFormat> format, const Iid& originator) {
  summaryFormat_ = std::move(format);
  // As with setParameterSet, the change is announced even when the format is unchanged.
  notifyChange(originator, u"summaryFormat");
}

SmartPointer<Storable> PSetParameter::createClone() const { return SmartPointer<Storable>(new PSetParameter(*this)); }

}  // namespace zor::base
