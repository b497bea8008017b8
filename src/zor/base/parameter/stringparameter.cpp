/*
 * Implements string parameters with a narrow (std::string) and a wide (WString) member through one
 * set of templates, each taking a Kind trait (NarrowText or WideText) that supplies member access,
 * the default's text and the conversion to edit text. Texts pass through the case rule and the
 * length limit when a member is shown, stored or checked, and when a default is read. A limit
 * change cuts the default and a case change recases it. A read takes the stored case rule, limit
 * and password mode first, then the base keys through readBase, then shapes the default.
 * WStringParameter also trims edit text and stores its trimming as a nested array.
 */
#include "zor/base/parameter/stringparameter.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// Source name handed to raise when getValidationMessage rejects a code.
constexpr const char* kFile = "base/stringparameterbase";

// What differs between the narrow and the wide member.
struct NarrowText {
  using Text = std::string;
  using Value = StringValue;
  // Kind for StringParameter: the member goes through the Array's string accessors, the default's
  // text comes from ValueType::toString, and edit text is its WString conversion.
  static Text member(Array& values, std::uint32_t index) { return values.getString(index); }
  static void setMember(Array& values, std::uint32_t index, const Text& text, const Iid& originator) {
    values.setString(index, text, originator);
  }
  static Text of(const ValueType& value) {
    Text text;
    return value.toString(text);
  }
  static WString toEditText(const Text& text) { return StringConverter::toWString(text); }
};

struct WideText {
  using Text = WString;
  using Value = WStringValue;
  // Kind for WStringParameter: the same shape with the WString accessors; edit text needs no
  // conversion.
  static Text member(Array& values, std::uint32_t index) { return values.getWString(index); }
  static void setMember(Array& values, std::uint32_t index, const Text& text, const Iid& originator) {
    values.setWString(index, text, originator);
  }
  static Text of(const ValueType& value) {
    Text text;
    return value.toWString(text);
  }
  static WString toEditText(const Text& text) { return text; }
};

// The rule, then the limit; true when either changed the text.
template <class Text>
bool shape(const StringParameterBase& parameter, Text& text) {
  // Both steps always run; `cased || parameter.truncateToLimit(text)` would skip the cut whenever
  // the case rule had changed the text. Example: limit 3, a rule that changes "abcd" and a
  // 4-character result gives 3 characters and true.
  const bool cased = parameter.applyCharacterCase(text);
  const bool cut = parameter.truncateToLimit(text);
  return cased || cut;
}

template <class Kind>
void setDefaultText(StringParameterBase& parameter, const typename Kind::Text& text, const Iid& originator) {
  // setDefaultValue takes ownership of the new value of the Kind's value type, with the caller's
  // originator.
  parameter.setDefaultValue(std::make_unique<typename Kind::Value>(text), originator);
}

template <class Kind>
void applyLimitToDefaultOf(StringParameterBase& parameter) {
  typename Kind::Text text = Kind::of(*parameter.getDefaultValue());
  // Only a default that the limit shortens is replaced, with undefinedIid; a default within the
  // limit is left alone.
  if (parameter.truncateToLimit(text)) setDefaultText<Kind>(parameter, text, undefinedIid);
}

template <class Kind>
void onCaseChanged(StringParameterBase& parameter, const WString& key, const Iid& originator) {
  typename Kind::Text text = Kind::of(*parameter.getDefaultValue());
  // Only a default that the new rule changes is replaced, with the originator; `key` is announced
  // in every case, after any replacement.
  if (parameter.applyCharacterCase(text)) setDefaultText<Kind>(parameter, text, originator);
  parameter.notifyChange(originator, key);
}

template <class Kind>
WString editText(const StringParameterBase& parameter, typename Kind::Text text) {
  // The cut comes before the case rule here, the reverse of shape; the results are ignored because
  // only a copy is shaped and nothing is written back.
  parameter.truncateToLimit(text);
  parameter.applyCharacterCase(text);
  return Kind::toEditText(text);
}

template <class Kind>
void storeEditText(const StringParameterBase& parameter, typename Kind::Text text, Array& values,
                   std::uint32_t index, const Iid& originator) {
  // The member is written on every call, even when neither step changed the text, so each edit
  // reaches setMember with its originator.
  parameter.truncateToLimit(text);
  parameter.applyCharacterCase(text);
  Kind::setMember(values, index, text, originator);
}

template <class Kind>
void checkMember(const StringParameterBase& parameter, Array& values, const Iid& originator) {
  const auto index = static_cast<std::uint32_t>(parameter.getIndex(values));
  // A reference is left as it is, as the base check leaves it.
  if (values.getType(index) == ValueEnum::Reference) return;
  typename Kind::Text text = Kind::member(values, index);
  // Only a text that the case rule or the limit changed is written back; an unchanged member is
  // not set again.
  if (shape(parameter, text)) Kind::setMember(values, index, text, originator);
}

// The default brought into the rule and the limit and set anew.
template <class Kind>
void shapeReadDefault(StringParameterBase& parameter, const Iid& originator) {
  // Unlike the other default helpers, the default is set anew even when shape changed nothing; the
  // caller chooses the originator.
  typename Kind::Text text = Kind::of(*parameter.getDefaultValue());
  shape(parameter, text);
  setDefaultText<Kind>(parameter, text, originator);
}

}  // namespace

// --- StringParameterBase -----------------------------------------------------------------------------------

StringParameterBase::StringParameterBase(const WString& identifier, const WString& name, bool editable, bool visible,
                                         const WString& description, const WString& help, const WString& owner,
                                         std::unique_ptr<ValueType> defaultValue, std::uint32_t limit,
                                         bool passwordMode, std::int32_t characterCase, SmartPointer<Array> valueList)
    : Parameter(identifier, name, editable, visible, description, help, owner, std::move(defaultValue),
                std::move(valueList)),
      CharacterCaseProperty(characterCase),
      limit_(limit),
      passwordMode_(passwordMode) {}

StringParameterBase::StringParameterBase(const StringParameterBase& other) = default;

StringParameterBase::~StringParameterBase() = default;

void StringParameterBase::setLimit(std::uint32_t limit, const Iid& originator) {
  // An equal limit changes and announces nothing. "limit" is announced before applyLimitToDefault
  // may cut and replace the default.
  if (limit == limit_) return;
  limit_ = limit;
  notifyChange(originator, u"limit");
  applyLimitToDefault();
}

void StringParameterBase::setPasswordMode(bool passwordMode, const Iid& originator) {
  // An equal value changes and announces nothing; otherwise the new mode is stored and announced
  // as "passwordMode".
  if (passwordMode == passwordMode_) return;
  passwordMode_ = passwordMode;
  notifyChange(originator, u"passwordMode");
}

std::int32_t StringParameterBase::validateEditValue(const WString& text) {
  // Counts WString code units: with limit 10 an 11-unit text gives TooBig and a 10-unit text
  // Valid.
  return text.size() > limit_ ? TooBig : Valid;
}

void StringParameterBase::getValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record,
                                               const ClassRecord& cls) const {
  // TooBig is the only code with a message; cls names the concrete class in the raised error.
  if (code != TooBig) raise(MSG_InvalidArgument, FNC_getValidationMessage, cls, kFile, 118);
  record = parameterMessageRecord;
  // With limit 20 the text ends "the maximum of 20 characters.".
  text = StringConverter::format(u"The length of the string exceeds the maximum of %1 characters.",
                                 StringConverter::toWString(limit_));
}

void StringParameterBase::write(Array& array) {
  // Keys after Parameter's: the case rule, "limit" (UInt) and "passwordMode" (Bool); readStored
  // looks them up by name.
  Parameter::write(array);
  writeCharacterCase(array);
  array.addUInt(u"limit", limit_, undefinedIid);
  array.addBool(u"passwordMode", passwordMode_, undefinedIid);
}

StringParameterBase::Stored StringParameterBase::readStored(const Array& array) {
  // Values are taken from the array before readBase changes anything; a missing "limit" reads as
  // noLimit, a missing "passwordMode" as false.
  return Stored{readCharacterCase(array), array.getUInt(u"limit", noLimit), array.getBool(u"passwordMode", false)};
}

void StringParameterBase::readBase(Array& array, const Stored& stored, std::unique_ptr<ValueType> emptyDefault) {
  // Without notification: the derived read announces once at the end.
  Parameter::read(array, false);
  restoreCharacterCase(stored.characterCase);
  limit_ = stored.limit;
  passwordMode_ = stored.passwordMode;
  // A read that leaves no default and no value list gets `emptyDefault`, set without notification,
  // so the default shaping that follows finds a value.
  if (findDefaultValue() == nullptr && !hasValueList()) setDefaultValue(std::move(emptyDefault), noNotification);
}

// --- StringParameter -----------------------------------------------------------------------------------------

StringParameter::StringParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                                 const WString& description, const WString& help, const WString& owner,
                                 const std::string& defaultValue, std::uint32_t limit, bool passwordMode,
                                 std::int32_t characterCase, SmartPointer<Array> valueList)
    : StringParameterBase(identifier, name, editable, visible, description, help, owner,
                          std::make_unique<StringValue>(defaultValue), limit, passwordMode, characterCase,
                          std::move(valueList)) {}

StringParameter::StringParameter(const StringParameter& other) = default;

StringParameter::~StringParameter() = default;

void StringParameter::applyLimitToDefault() { applyLimitToDefaultOf<NarrowText>(*this); }

void StringParameter::onCharacterCaseChanged(const WString& key, const Iid& originator) {
  onCaseChanged<NarrowText>(*this, key, originator);
}

WString StringParameter::editValueToWString(Array& values, std::uint32_t index) {
  // The stored member is cut and recased only for display; the Array keeps its value.
  return editText<NarrowText>(*this, values.getString(index));
}

void StringParameter::getEditValueValidationMessage(std::int32_t code, WString& text,
                                                    ValidationMessageRecord& record) {
  getValidationMessage(code, text, record, CLS_StringParameter);
}

std::int32_t StringParameter::wstringToEditValue(const WString& text, Array& values, std::uint32_t index,
                                                 bool validate, const Iid& originator) {
  if (validate) {
    // `this->` selects the member function over the `validate` flag of the same name; a non-Valid
    // code is answered and the member is left as it was.
    const std::int32_t code = this->validate(text);
    if (code != Valid) return code;
  }
  // The wide edit text is converted to std::string, then cut, recased and stored.
  storeEditText<NarrowText>(*this, StringConverter::toString(text), values, index, originator);
  return Valid;
}

void StringParameter::checkValues(Array& values, const Iid& originator) {
  // The base check first; checkMember then shapes the member unless it is a reference.
  Parameter::checkValues(values, originator);
  checkMember<NarrowText>(*this, values, originator);
}

void StringParameter::read(Array& array, bool notify) {
  const Stored stored = readStored(array);
  readBase(array, stored, std::make_unique<StringValue>());
  // The read default is shaped and set anew with undefinedIid; a notifying read then announces the
  // whole description once from the instance id.
  shapeReadDefault<NarrowText>(*this, undefinedIid);
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<Storable> StringParameter::createClone() const {
  return SmartPointer<Storable>(new StringParameter(*this));
}

// --- WStringParameter ----------------------------------------------------------------------------------------

WStringParameter::WStringParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                                   const WString& description, const WString& help, const WString& owner,
                                   const WString& defaultValue, std::uint32_t limit, bool passwordMode,
                                   std::int32_t characterCase, SmartPointer<Array> valueList)
    : StringParameterBase(identifier, name, editable, visible, description, help, owner,
                          std::make_unique<WStringValue>(defaultValue), limit, passwordMode, characterCase,
                          std::move(valueList)) {}

WStringParameter::WStringParameter(const WStringParameter& other) = default;

WStringParameter::~WStringParameter() = default;

void WStringParameter::applyLimitToDefault() { applyLimitToDefaultOf<WideText>(*this); }

void WStringParameter::onCharacterCaseChanged(const WString& key, const Iid& originator) {
  onCaseChanged<WideText>(*this, key, originator);
}

WString WStringParameter::editValueToWString(Array& values, std::uint32_t index) {
  WString text = values.getWString(index);
  // Trimming, when active, comes before the limit and the case rule, so characters it removes do
  // not count against the limit.
  if (trimming_.isActive()) text = trimming_.trim(text);
  return editText<WideText>(*this, std::move(text));
}

void WStringParameter::getEditValueValidationMessage(std::int32_t code, WString& text,
                                                     ValidationMessageRecord& record) {
  getValidationMessage(code, text, record, CLS_WStringParameter);
}

std::int32_t WStringParameter::wstringToEditValue(const WString& text, Array& values, std::uint32_t index,
                                                  bool validate, const Iid& originator) {
  if (validate) {
    // The untrimmed text is validated; trimming, when active, applies only to the text that is
    // stored.
    const std::int32_t code = this->validate(text);
    if (code != Valid) return code;
  }
  storeEditText<WideText>(*this, trimming_.isActive() ? trimming_.trim(text) : text, values, index, originator);
  return Valid;
}

void WStringParameter::checkValues(Array& values, const Iid& originator) {
  Parameter::checkValues(values, originator);
  checkMember<WideText>(*this, values, originator);
}

void WStringParameter::write(Array& array) {
  StringParameterBase::write(array);
  // The trimming settings go into a nested Array stored under "trimming".
  SmartPointer<Array> trimming(new Array());
  trimming_.write(*trimming);
  array.addArray(u"trimming", trimming, undefinedIid);
}

void WStringParameter::read(Array& array, bool notify) {
  const Stored stored = readStored(array);
  WStringTrimmer trimming;
  // Trimming is read into a local and assigned only after readBase; without a stored "trimming"
  // array the local keeps its default WStringTrimmer settings.
  const SmartPointer<Array> storedTrimming = array.getArray(u"trimming", SmartPointer<Array>());
  if (storedTrimming.isValid()) trimming.read(*storedTrimming, false);
  readBase(array, stored, std::make_unique<WStringValue>());
  trimming_ = trimming;
  // Unlike StringParameter, the reshaped default is set with the parameter's own instance id.
  shapeReadDefault<WideText>(*this, getInstanceId());
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<Storable> WStringParameter::createClone() const {
  return SmartPointer<Storable>(new WStringParameter(*this));
}

}  // namespace zor::base
