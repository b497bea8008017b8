/*
 * Implements single-character parameters on top of Parameter and the case rule. CharParameterBase
 * holds validation, edit-text conversion, case fixing and storage. It reaches the member and the
 * default only through pure virtuals that its two kinds supply, each working in one UTF-16 unit.
 * CharParameter keeps a Char byte and widens it as a signed byte; WCharParameter keeps a WChar
 * unit. Edits pass the text through the case rule before memberCharacter checks that the member
 * can hold it.
 */
#include "zor/base/parameter/charparameter.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/parameter/textunits.h"
#include "zor/base/records.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/charparameterbase";

// A byte as the framework widens it: signed, so 0x80..0xFF become 0xFF80..0xFFFF.
char16_t widen(char c) { return static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(c))); }
// Only the low byte is kept, so narrow undoes widen: 0xFF80 becomes 0x80.
char narrow(char16_t c) { return static_cast<char>(c & 0xFF); }

}  // namespace

// --- CharParameterBase -------------------------------------------------------------------------------------

CharParameterBase::CharParameterBase(const WString& identifier, const WString& name, bool editable, bool visible,
                                     const WString& description, const WString& help, const WString& owner,
                                     std::unique_ptr<ValueType> defaultValue, std::int32_t characterCase,
                                     SmartPointer<Array> valueList)
    : Parameter(identifier, name, editable, visible, description, help, owner, std::move(defaultValue),
                std::move(valueList)),
      CharacterCaseProperty(characterCase) {}

CharParameterBase::CharParameterBase(const CharParameterBase& other) = default;

CharParameterBase::~CharParameterBase() = default;

void CharParameterBase::getValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record,
                                             const ClassRecord& cls) {
  // Only the two length codes have a message. Valid or any other code raises, naming the caller's
  // class record.
  if (code != TooSmall && code != TooBig) raise(MSG_InvalidArgument, FNC_getValidationMessage, cls, kFile, 97);
  record = parameterMessageRecord;
  // Both codes share one text, because in either case the rule is exactly one character.
  text = u"Exactly 1 character must be specified.";
}

WString CharParameterBase::editValueToWString(Array& values, std::uint32_t index) {
  // The member is cased on the way out too, so a member stored before a rule change shows in the
  // current rule's case.
  return WString(1, cased(member(values, index)));
}

std::int32_t CharParameterBase::validateEditValue(const WString& text) {
  // Length counts UTF-16 units, so a character beyond U+FFFF, which takes two units, gives TooBig.
  if (text.empty()) return TooSmall;
  return text.size() == 1 ? Valid : TooBig;
}

void CharParameterBase::getEditValueValidationMessage(std::int32_t code, WString& text,
                                                      ValidationMessageRecord& record) {
  getValidationMessage(code, text, record, classRecord());
}

std::int32_t CharParameterBase::wstringToEditValue(const WString& text, Array& values, std::uint32_t index,
                                                   bool validate, const Iid& originator) {
  if (validate) {
    // this-> is needed because the bool parameter named validate hides the member function.
    const std::int32_t code = this->validate(text);
    if (code != Valid) return code;
  }
  // The rule is applied to a copy before memberCharacter checks it; with Upper, the text "a"
  // stores 'A'.
  WString casedText = text;
  applyCharacterCase(casedText);
  // Without validation, characters after the first are dropped: "xyz" stores 'x', and an empty
  // text stores 0. If memberCharacter raises, setMember is never reached and the member keeps its
  // value.
  setMember(values, index, casedText.empty() ? char16_t(0) : memberCharacter(casedText), originator);
  return Valid;
}

void CharParameterBase::checkValues(Array& values, const Iid& originator) {
  // The base check runs first, so the casing below sees the value it left.
  Parameter::checkValues(values, originator);
  const auto index = static_cast<std::uint32_t>(getIndex(values));
  // A reference is left as it is, as the base check leaves it.
  if (values.getType(index) == ValueEnum::Reference) return;
  const char16_t c = member(values, index);
  const char16_t changed = cased(c);
  // The member is written only when casing changes it: 'a' becomes 'A' under Upper, while 'A' is
  // left alone.
  if (changed != c) setMember(values, index, changed, originator);
}

void CharParameterBase::onCharacterCaseChanged(const WString& key, const Iid& originator) {
  const char16_t c = defaultCharacter();
  const char16_t changed = cased(c);
  // The default is recased with the originator, and key is announced whether or not the default
  // changed.
  if (changed != c) setDefaultCharacter(changed, originator);
  notifyChange(originator, key);
}

void CharParameterBase::write(Array& array) {
  Parameter::write(array);
  // The rule's key follows Parameter's keys in the stored array.
  writeCharacterCase(array);
}

void CharParameterBase::readCharacter(Array& array, char16_t storedDefault) {
  // The rule is taken from the array before Parameter::read runs and is restored afterwards
  // without notification. The stored default is then set through that rule, so a stored 'x' under
  // Upper becomes the default 'X'.
  const std::int32_t rule = readCharacterCase(array);
  Parameter::read(array, false);
  restoreCharacterCase(rule);
  setDefaultCharacter(cased(storedDefault), undefinedIid);
}

char16_t CharParameterBase::cased(char16_t c) const {
  // Casing goes through a one-character text, so both kinds share applyCharacterCase.
  WString text(1, c);
  applyCharacterCase(text);
  return text[0];
}

void CharParameterBase::cannotConvert() const {
  raise(MSG_CanNotConvert, FNC_wstringToEditValue, classRecord(), kFile, 163);
}

// --- CharParameter -------------------------------------------------------------------------------------------

CharParameter::CharParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                             const WString& description, const WString& help, const WString& owner, char defaultValue,
                             std::int32_t characterCase, SmartPointer<Array> valueList)
    : CharParameterBase(identifier, name, editable, visible, description, help, owner,
                        std::make_unique<Char>(defaultValue), characterCase, std::move(valueList)) {}

CharParameter::CharParameter(const CharParameter& other) = default;

CharParameter::~CharParameter() = default;

void CharParameter::read(Array& array, bool notify) {
  // The default is read before readCharacter calls Parameter::read, and a missing key gives ' '. A
  // stored byte 0xE9 widens to 0xFFE9.
  readCharacter(array, widen(array.getChar(u"default", ' ')));
  // The change is announced from the instance id, unlike WCharParameter, which uses undefinedIid.
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<Storable> CharParameter::createClone() const { return SmartPointer<Storable>(new CharParameter(*this)); }

const ClassRecord& CharParameter::classRecord() const { return CLS_CharParameter; }

char16_t CharParameter::member(const Array& values, std::uint32_t index) const { return widen(values.getChar(index)); }

void CharParameter::setMember(Array& values, std::uint32_t index, char16_t c, const Iid& originator) const {
  // Only the low byte is stored, which undoes the widening that member applied.
  values.setChar(index, narrow(c), originator);
}

// The stored default Char is widened the same way members are.
char16_t CharParameter::defaultCharacter() const { return widen(getDefaultValue()->toChar(true)); }

void CharParameter::setDefaultCharacter(char16_t c, const Iid& originator) {
  setDefaultValue(std::make_unique<Char>(narrow(c)), originator);
}

// Only ASCII is one byte of UTF-8.
char16_t CharParameter::memberCharacter(const WString& text) const {
  // The first unit is compared as a number: 0xE9 and every other unit from 0x80 upward raise.
  if (text[0] >= 0x80) cannotConvert();
  return text[0];
}

// --- WCharParameter ------------------------------------------------------------------------------------------

WCharParameter::WCharParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                               const WString& description, const WString& help, const WString& owner,
                               char16_t defaultValue, std::int32_t characterCase, SmartPointer<Array> valueList)
    : CharParameterBase(identifier, name, editable, visible, description, help, owner,
                        std::make_unique<WChar>(defaultValue), characterCase, std::move(valueList)) {}

WCharParameter::WCharParameter(const WCharParameter& other) = default;

WCharParameter::~WCharParameter() = default;

void WCharParameter::read(Array& array, bool notify) {
  readCharacter(array, array.getWChar(u"default", u' '));
  if (notify) notifyChange(undefinedIid, WString());
}

SmartPointer<Storable> WCharParameter::createClone() const {
  return SmartPointer<Storable>(new WCharParameter(*this));
}

const ClassRecord& WCharParameter::classRecord() const { return CLS_WCharParameter; }

// No widening is needed, since the member is already one UTF-16 unit.
char16_t WCharParameter::member(const Array& values, std::uint32_t index) const { return values.getWChar(index); }

void WCharParameter::setMember(Array& values, std::uint32_t index, char16_t c, const Iid& originator) const {
  values.setWChar(index, c, originator);
}

char16_t WCharParameter::defaultCharacter() const { return getDefaultValue()->toWChar(true); }

void WCharParameter::setDefaultCharacter(char16_t c, const Iid& originator) {
  setDefaultValue(std::make_unique<WChar>(c), originator);
}

// A character beyond U+FFFF takes two units.
char16_t WCharParameter::memberCharacter(const WString& text) const {
  // The text raises when its first two units form a surrogate pair, since one WChar cannot hold
  // the character.
  if (isSurrogatePairAt(text, 0)) cannotConvert();
  return text[0];
}

}  // namespace zor::base
