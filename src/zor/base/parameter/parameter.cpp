/*
 * Describes one member of a value array without holding its value: every value operation takes the
 * array and finds the member through getIndex. createValues adds a copy of the default when the
 * member is missing and then runs checkValues. checkValues converts the member's type, or falls
 * back to resetMember, and aligns the quantity id. The display and validation paths choose between
 * the value list and the kind's pure virtual edit methods. The default value is owned outright and
 * deep-copied on copy, write and read. The value list is shared, but copied whenever another tree
 * owns it. Every change to the description goes out through notifyChange.
 */
#include "zor/base/parameter/parameter.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/parameter";

// The deep copy of a default value, as arrays copy their values.
std::unique_ptr<ValueType> deepCopy(const ValueType& value) { return value.clone(true, true, false); }

// A copy of a value list that belongs to no tree; null for null.
SmartPointer<Array> copyOf(const SmartPointer<Array>& list) {
  // Stays null when the list is null, so a missing list stays missing in copies, writes and reads.
  SmartPointer<Array> copy;
  if (list.isValid()) list->cloneWithLinks(copy, true, true);
  return copy;
}

std::unique_ptr<LogArguments> markedIdentifier(const WString& identifier) {
  // The identifier fills %1 of the raised message with the untranslated mark in front.
  return makeArguments(untranslatedMark() + identifier);
}

}  // namespace

// Takes ownership of the default value and keeps the value list exactly as given; unlike
// setValueList, this constructor does not copy a list that another tree owns.
Parameter::Parameter(const WString& identifier, const WString& name, bool editable, bool visible,
                     const WString& description, const WString& help, const WString& owner,
                     std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList)
    : identifier_(identifier),
      name_(name),
      editable_(editable),
      visible_(visible),
      description_(description),
      help_(help),
      owner_(owner),
      defaultValue_(std::move(defaultValue)),
      valueList_(std::move(valueList)) {}

// deepCopy and copyOf give the copy its own default and its own list, so editing one parameter's
// list or default never shows in the other.
Parameter::Parameter(const Parameter& other)
    : Storable(other),
      ChangeEventSender(other),
      identifier_(other.identifier_),
      index_(other.index_),
      name_(other.name_),
      editable_(other.editable_),
      visible_(other.visible_),
      description_(other.description_),
      help_(other.help_),
      owner_(other.owner_),
      transferableDataBehavior_(other.transferableDataBehavior_),
      detailOption_(other.detailOption_),
      defaultValue_(other.defaultValue_ ? deepCopy(*other.defaultValue_) : nullptr),
      valueList_(copyOf(other.valueList_)) {}

Parameter::~Parameter() = default;

// --- The virtual interface ---------------------------------------------------------------------------

bool Parameter::isEditable() const { return editable_; }

void Parameter::setTransferableDataBehavior(std::int32_t behavior, bool recursive, const Iid& originator) {
  // A plain parameter holds no others, so recursive has no effect here.
  static_cast<void>(recursive);
  // An equal behaviour returns before notifying, so setting the same value again sends no event.
  if (behavior == transferableDataBehavior_) return;
  transferableDataBehavior_ = behavior;
  notifyChange(originator, u"transferableDataBehavior");
}

bool Parameter::providesParameterSet() const { return false; }

SmartPointer<ParameterSet> Parameter::getParameterSet() const { return SmartPointer<ParameterSet>(); }

bool Parameter::hasVisibleParameters() const { return false; }

// The fallback order is the own default, then the first list element. For example, with
// namedColorList as the value list and no default, this answers the Long of Black.
ValueType* Parameter::getDefaultValue() const {
  if (defaultValue_) return defaultValue_.get();
  if (valueList_.isValid() && valueList_->size() != 0) return valueList_->getValue(0);
  raise(MSG_FunctionNotImplemented, FNC_getDefaultValue, CLS_Parameter, kFile, 231);
}

void Parameter::setValueList(SmartPointer<Array> list, const Iid& originator) {
  // Compares the shared bodies, not the wrappers, so passing the same list again is no change and
  // sends no event.
  if (list.getBody() == valueList_.getBody()) return;
  // The list of another tree would lose its place there: the parameter keeps a copy instead.
  if (list.isValid() && list->getOwner() != nullptr) list = copyOf(list);
  // Unless it was replaced by the copy above, the caller's list is now shared with the parameter.
  valueList_ = std::move(list);
  notifyChange(originator, u"valuelist");
}

SmartPointer<Array> Parameter::getValueList() const { return valueList_; }

bool Parameter::hasValueList() const { return valueList_.isValid(); }

void Parameter::createValues(Array& values, const Iid& originator) {
  // Raises before anything is added, so a parameter without its own default leaves values
  // untouched.
  const ValueType& defaultValue = requireDefaultValue(FNC_createValues, 352);
  // -1 means there is no fixed index and no member with the identifier; an existing member is kept
  // as it is.
  if (getIndex(values) == -1) values.add(identifier_, deepCopy(defaultValue), originator);
  // This runs for an existing member too, so a member already present with the wrong type or
  // quantity id is corrected.
  checkValues(values, originator);
}

void Parameter::checkValues(Array& values, const Iid& originator) {
  const ValueType& defaultValue = requireDefaultValue(FNC_checkValues, 371);
  // The default's TypeInfo supplies both the target type and the target quantity id for the steps
  // below.
  const TypeInfo type = defaultValue.getTypeInfo();
  const std::int32_t found = getIndex(values);
  if (found == -1) {
    raise(MSG_IdentifierDoesNotExist, FNC_checkValues, CLS_Parameter, kFile, 380, markedIdentifier(identifier_));
  }
  // Past the check, found is at least 0, so the unsigned index is valid.
  const auto index = static_cast<std::uint32_t>(found);
  if (values.getType(index) != type.getType()) {
    // A reference member returns here, so neither the class check nor the quantity check below
    // applies to it.
    if (values.getType(index) == ValueEnum::Reference) return;
    // setType converts the member in place. When it throws, resetMember replaces the member
    // instead, so an unconvertible value loses its content rather than failing the call.
    try {
      values.setType(index, type.getType(), originator);
    } catch (const Exception&) {
      resetMember(values, index, type, originator);
    }
  }
  // Only storable members compare class uids, because their type tag alone does not tell two
  // classes apart.
  if (values.getType(index) == ValueEnum::Storable &&
      values.getValue(index)->getClassUid() != defaultValue.getClassUid()) {
    raise(MSG_TypesDoNotMatch, FNC_checkValues, CLS_Parameter, kFile, 409);
  }
  // Applies to converted and replaced members alike; after resetMember on a quantifiable default
  // the ids already agree, and nothing is set.
  if (values.getQuantityId(index) != type.getQuantityId()) {
    values.setQuantityId(index, type.getQuantityId(), originator);
  }
}

void Parameter::resetMember(Array& values, std::uint32_t index, const TypeInfo& type, const Iid& originator) const {
  // The name is saved before removal, because the element and its id are gone afterwards.
  const bool named = values.hasId(index);
  const WString id = named ? values.getId(index) : WString();
  // Removed with undefinedIid; only the re-add below carries the caller's originator.
  values.remove(index, undefinedIid);
  std::unique_ptr<ValueType> reset = deepCopy(*defaultValue_);
  if (reset->isQuantifiable()) reset->setQuantityId(type.getQuantityId());
  // The member may have been the last element, where nothing can be inserted.
  if (index == values.size()) {
    if (named) {
      values.add(id, std::move(reset), originator);
    } else {
      values.add(std::move(reset), originator);
    }
  } else if (named) {
    values.insert(index, id, std::move(reset), originator);
  } else {
    values.insert(index, std::move(reset), originator);
  }
}

TypeInfoList Parameter::getTypeInfo() const {
  // The same fallback order as getDefaultValue, wrapped as a single-entry list.
  if (defaultValue_) return TypeInfoList(defaultValue_->getTypeInfo());
  if (valueList_.isValid() && valueList_->size() != 0) return TypeInfoList(valueList_->getTypeInfo(0));
  raise(MSG_TypeInformationUnavailable, FNC_getTypeInfo, CLS_Parameter, kFile, 268);
}

bool Parameter::isSeparator() const { return false; }

void Parameter::setDefaultValue(std::unique_ptr<ValueType> value, const Iid& originator) {
  // Setting the current default again must not free it; release keeps the unique_ptr from deleting
  // the object that is still owned.
  if (value.get() == defaultValue_.get()) {
    // The parameter owns it already.
    static_cast<void>(value.release());
    return;
  }
  defaultValue_ = std::move(value);
  // The value is stored first; only the announcement depends on the originator.
  if (originator != noNotification) notifyChange(originator, u"default");
}

std::int32_t Parameter::validateValueListEditValue(const WString& text) {
  if (valueList_.isValid()) {
    for (std::uint32_t i = 0; i < valueList_->size(); ++i) {
      // The comparison is with the translated id, the text an editor shows, so elements without an
      // id never match. For example, with the named colours and a translation that leaves "Red"
      // unchanged, "Red" is Valid.
      if (valueList_->hasId(i) && translate(valueList_->getId(i)) == text) return Valid;
    }
  }
  return NotInValueList;
}

// --- Storage --------------------------------------------------------------------------------------------

void Parameter::write(Array& array) {
  array.addWString(u"identifier", identifier_, undefinedIid);
  array.addWString(u"name", name_, undefinedIid);
  array.addBool(u"editable", editable_, undefinedIid);
  array.addBool(u"visible", visible_, undefinedIid);
  array.addWString(u"description", description_, undefinedIid);
  array.addWString(u"help", help_, undefinedIid);
  array.addWString(u"owner", owner_, undefinedIid);
  array.addInt(u"transferableDataBehavior", transferableDataBehavior_, undefinedIid);
  array.addInt(u"detailOption", detailOption_, undefinedIid);
  // The default and the list are written as copies, so the stored tree never takes ownership of
  // the parameter's own objects.
  if (defaultValue_) array.add(u"default", deepCopy(*defaultValue_), undefinedIid);
  if (valueList_.isValid()) array.addArray(u"valuelist", copyOf(valueList_), undefinedIid);
}

void Parameter::read(Array& array, bool notify) {
  // Every key is read into locals first. Members are assigned only after all lookups and copies
  // have succeeded, and this keeps a failing read from changing the parameter.
  WString identifier = array.getWString(u"identifier", WString());
  // The fallback for name is the identifier just read, not the parameter's current identifier.
  WString name = array.getWString(u"name", identifier);
  const bool editable = array.getBool(u"editable", true);
  const bool visible = array.getBool(u"visible", true);
  WString description = array.getWString(u"description", WString());
  WString help = array.getWString(u"help", WString());
  WString owner = array.getWString(u"owner", WString());
  const std::int32_t behavior = array.getInt(u"transferableDataBehavior", 1);
  const std::int32_t detailOption = array.getInt(u"detailOption", 0);
  std::unique_ptr<ValueType> defaultValue;
  // The value is copied so that the parameter never shares a value with the stored tree.
  if (array.contains(u"default")) defaultValue = deepCopy(*array.getValue(u"default"));
  SmartPointer<Array> valueList;
  if (array.contains(u"valuelist")) valueList = copyOf(array.getArray(u"valuelist"));

  identifier_ = std::move(identifier);
  name_ = std::move(name);
  editable_ = editable;
  visible_ = visible;
  description_ = std::move(description);
  help_ = std::move(help);
  owner_ = std::move(owner);
  transferableDataBehavior_ = behavior;
  detailOption_ = detailOption;
  defaultValue_ = std::move(defaultValue);
  valueList_ = std::move(valueList);
  // One event announces the whole description, after every member has been set.
  if (notify) notifyChange(undefinedIid, WString());
}

// --- Non-virtual operations ----------------------------------------------------------------------------

std::int32_t Parameter::getIndex(const Array& values) const {
  // A fixed index is answered without looking at values at all.
  if (index_ != -1) return index_;
  // Checking contains first lets an unknown identifier answer -1 instead of reaching the array's
  // own index lookup.
  if (!values.contains(identifier_)) return -1;
  return static_cast<std::int32_t>(values.getIndex(identifier_));
}

std::int32_t Parameter::validate(const WString& text) {
  return valueList_.isValid() ? validateValueListEditValue(text) : validateEditValue(text);
}

WString Parameter::valueToWString(Array& values, std::int32_t index) {
  const std::int32_t position = index == -1 ? getIndex(values) : index;
  if (!valueList_.isValid()) return editValueToWString(values, static_cast<std::uint32_t>(position));
  const ValueType& member = *values.getValue(static_cast<std::uint32_t>(position));
  for (std::uint32_t i = 0; i < valueList_->size(); ++i) {
    // compareWith answers 0 for equal values. The first match wins, so when a list holds the same
    // value twice, the earlier element's id is shown.
    if (valueList_->getValue(i)->compareWith(member) != 0) continue;
    // A matching element without an id is shown as empty text.
    return valueList_->hasId(i) ? valueList_->getId(i) : WString();
  }
  raise(MSG_ValueIsNotInList, FNC_valueToWString, CLS_Parameter, kFile, 512);
}

void Parameter::setDetailOption(std::int32_t option, const Iid& originator) {
  // An equal option returns before notifying, so setting it again sends no event.
  if (option == detailOption_) return;
  detailOption_ = option;
  notifyChange(originator, u"detailOption");
}

void Parameter::notifyChange(const Iid& originator, const WString& key, const WString& text1, const WString& text2,
                             const WString& text3) {
  // The parameter's own instance id and identifier go with every description event, so listeners
  // can tell which parameter changed.
  sendChange(instanceId_, originator, -1, identifier_, key, text1, text2, text3);
}

const ValueType& Parameter::requireDefaultValue(const FunctionRecord& function, std::int32_t line) const {
  // Unlike getDefaultValue, there is no fallback to the value list: createValues and checkValues
  // fail without an own default even when a list exists.
  if (!defaultValue_) {
    raise(MSG_NoDefaultValueAvailable, function, CLS_Parameter, kFile, line, markedIdentifier(identifier_));
  }
  return *defaultValue_;
}

}  // namespace zor::base
