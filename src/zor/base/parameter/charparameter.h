// Parameters of single-character members, narrow (Char) and wide (WChar), with the character-case
// rule.
#pragma once

#include <cstdint>

#include "zor/base/parameter/charactercaseproperty.h"
#include "zor/base/parameter/parameter.h"

namespace zor::base {

// Edit text must be exactly one character, counted in UTF-16 units: an empty text is TooSmall, a
// longer one TooBig, both with the message "Exactly 1 character must be specified.". Without
// validation the first character of the text (after the case rule) is stored, the character 0 for an
// empty text; a character the member cannot hold (beyond U+FFFF for WChar, beyond ASCII for the UTF-8
// byte of Char) raises "Can not convert." and leaves the member as it was.
//
// Stored keys after those of Parameter: "characterCase" (Int). A read takes "default" as a character
// (' ' when absent) in the case of the rule.
class CharParameterBase : public Parameter, public CharacterCaseProperty {
  ZOR_IDENTITY(classid::CharParameterBase, u"CharParameterBase", Parameter)
 public:
  CharParameterBase(const WString& identifier, const WString& name, bool editable, bool visible,
                    const WString& description, const WString& help, const WString& owner,
                    std::unique_ptr<ValueType> defaultValue, std::int32_t characterCase, SmartPointer<Array> valueList);
  CharParameterBase(const CharParameterBase& other);
  ~CharParameterBase() override;

  // Codes TooSmall and TooBig: the message and the record (2, 6, 0). Any other code raises "Invalid
  // argument." naming `cls`.
  virtual void getValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record,
                                    const ClassRecord& cls);

  // The member as a one-character text in the case of the rule.
  WString editValueToWString(Array& values, std::uint32_t index) override;
  std::int32_t validateEditValue(const WString& text) override;
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // With `validate` the code of validate(text) when not Valid; otherwise the first character of the
  // text in the case of the rule replaces the member.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool validate,
                                  const Iid& originator) override;
  // The member in the case of the rule, written back only when the rule changed it (a reference member
  // stays).
  void checkValues(Array& values, const Iid& originator) override;
  // The default character in the case of the rule, set with `originator` when that changed it; then
  // `key` is announced.
  void onCharacterCaseChanged(const WString& key, const Iid& originator) override;

  void write(Array& array) override;

 protected:
  // The kind's own parts: its class record, its member and its default, all as a UTF-16 unit.
  virtual const ClassRecord& classRecord() const = 0;
  virtual char16_t member(const Array& values, std::uint32_t index) const = 0;
  virtual void setMember(Array& values, std::uint32_t index, char16_t c, const Iid& originator) const = 0;
  virtual char16_t defaultCharacter() const = 0;
  virtual void setDefaultCharacter(char16_t c, const Iid& originator) = 0;
  // The first character of the non-empty `text` as the member holds it; "Can not convert." when the
  // member cannot hold it.
  virtual char16_t memberCharacter(const WString& text) const = 0;

  // The rule, then Parameter::read without notification; the default becomes `storedDefault` (read
  // before anything changed) in the case of the rule, set with undefinedIid.
  void readCharacter(Array& array, char16_t storedDefault);
  char16_t cased(char16_t c) const;
  // Raises "Can not convert." from wstringToEditValue.
  [[noreturn]] void cannotConvert() const;
};

// A narrow character member (Char), a single UTF-8 byte. As wide text a byte of 0x80 or above is
// widened as a signed byte (0xFF80..0xFFFF), as the framework widens characters.
class CharParameter : public CharParameterBase {
  ZOR_IDENTITY(classid::CharParameter, u"CharParameter", CharParameterBase)
 public:
  CharParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                const WString& description, const WString& help, const WString& owner, char defaultValue,
                std::int32_t characterCase, SmartPointer<Array> valueList);
  CharParameter(const CharParameter& other);
  ~CharParameter() override;

  // With notify the description is announced from the instance id.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;
  const ClassRecord& classRecord() const override;
  char16_t member(const Array& values, std::uint32_t index) const override;
  void setMember(Array& values, std::uint32_t index, char16_t c, const Iid& originator) const override;
  char16_t defaultCharacter() const override;
  void setDefaultCharacter(char16_t c, const Iid& originator) override;
  char16_t memberCharacter(const WString& text) const override;
};

// A wide character member (WChar), one UTF-16 unit.
class WCharParameter : public CharParameterBase {
  ZOR_IDENTITY(classid::WCharParameter, u"WCharParameter", CharParameterBase)
 public:
  WCharParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                 const WString& description, const WString& help, const WString& owner, char16_t defaultValue,
                 std::int32_t characterCase, SmartPointer<Array> valueList);
  WCharParameter(const WCharParameter& other);
  ~WCharParameter() override;

  // With notify the description is announced with undefinedIid.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;
  const ClassRecord& classRecord() const override;
  char16_t member(const Array& values, std::uint32_t index) const override;
  void setMember(Array& values, std::uint32_t index, char16_t c, const Iid& originator) const override;
  char16_t defaultCharacter() const override;
  void setDefaultCharacter(char16_t c, const Iid& originator) override;
  char16_t memberCharacter(const WString& text) const override;
};

}  // namespace zor::base
