// Parameters of text members: a length limit, a password flag and the character-case rule; narrow
// (UTF-8) and wide text.
#pragma once

#include <cstdint>
#include <string>

#include "zor/base/parameter/charactercaseproperty.h"
#include "zor/base/parameter/parameter.h"
#include "zor/base/parameter/textunits.h"
#include "zor/base/parameter/wstringtrimmer.h"

namespace zor::base {

// Lengths are counted in UTF-16 units, also for narrow text (see textunits.h): what validates as edit
// text is never cut when stored. A limit cuts before a character that would only partly fit.
//
// The case rule and the limit shape the edit text on its way in and out, the stored member in
// checkValues, and the default whenever a rule changes or the parameter is read. Validation message:
// code TooBig, "The length of the string exceeds the maximum of %1 characters.".
//
// Stored keys after those of Parameter: "characterCase" (Int), "limit" (UInt), "passwordMode" (Bool);
// read defaults Keep, noLimit, false. A stored parameter without "default" (and without value list)
// takes the empty text as default.
class StringParameterBase : public Parameter, public CharacterCaseProperty {
  ZOR_IDENTITY(classid::StringParameterBase, u"StringParameterBase", Parameter)
 public:
  static constexpr std::uint32_t noLimit = 0xFFFFFFFF;

  StringParameterBase(const WString& identifier, const WString& name, bool editable, bool visible,
                      const WString& description, const WString& help, const WString& owner,
                      std::unique_ptr<ValueType> defaultValue, std::uint32_t limit, bool passwordMode,
                      std::int32_t characterCase, SmartPointer<Array> valueList);
  StringParameterBase(const StringParameterBase& other);
  ~StringParameterBase() override;

  // A different limit is stored and announced ("limit"), then the default is cut to it.
  virtual void setLimit(std::uint32_t limit, const Iid& originator);
  // Cuts the default to the limit; a changed default is set with undefinedIid.
  virtual void applyLimitToDefault() = 0;
  // A different flag is stored and announced ("passwordMode"). Editors read it; nothing else does.
  virtual void setPasswordMode(bool passwordMode, const Iid& originator);

  std::uint32_t getLimit() const { return limit_; }
  bool isPasswordMode() const { return passwordMode_; }

  // TooBig for a text longer than the limit.
  std::int32_t validateEditValue(const WString& text) override;
  // Cuts a text longer than the limit; true when it did.
  bool truncateToLimit(WString& text) const { return truncateToUnits(text, limit_); }
  bool truncateToLimit(std::string& text) const { return truncateToUnits(text, limit_); }

  void write(Array& array) override;

 protected:
  // Code TooBig: the message and the record (2, 6, 0). Any other code raises "Invalid argument." naming
  // `cls`.
  void getValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record,
                            const ClassRecord& cls) const;
  // The keys of this class, read before anything changes.
  struct Stored {
    std::int32_t characterCase;
    std::uint32_t limit;
    bool passwordMode;
  };
  static Stored readStored(const Array& array);
  // Parameter::read without notification, then the keys of this class; without a default value and a
  // value list the default becomes `emptyDefault`.
  void readBase(Array& array, const Stored& stored, std::unique_ptr<ValueType> emptyDefault);

 private:
  std::uint32_t limit_;
  bool passwordMode_;
};

// A narrow text member (String).
class StringParameter : public StringParameterBase {
  ZOR_IDENTITY(classid::StringParameter, u"StringParameter", StringParameterBase)
 public:
  StringParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                  const WString& description, const WString& help, const WString& owner,
                  const std::string& defaultValue, std::uint32_t limit, bool passwordMode, std::int32_t characterCase,
                  SmartPointer<Array> valueList);
  StringParameter(const StringParameter& other);
  ~StringParameter() override;

  void applyLimitToDefault() override;
  void onCharacterCaseChanged(const WString& key, const Iid& originator) override;
  // The member cut to the limit and in the case of the rule.
  WString editValueToWString(Array& values, std::uint32_t index) override;
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // With `validate` the code of validate(text) when not Valid. Otherwise the text, as UTF-8, cut and in
  // the case of the rule, replaces the member.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool validate,
                                  const Iid& originator) override;
  // Also brings the member's text into the rule and the limit (a reference member stays).
  void checkValues(Array& values, const Iid& originator) override;

  // The default is brought into the rule and the limit and set with undefinedIid; with notify the
  // description is announced from the instance id.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  std::string defaultText() const;
};

// A wide text member (WString). Its trimmer strips the edit text on the way in and out, never the
// stored member. Stored after the keys of StringParameterBase: "trimming" (the trimmer's array);
// without it the trimmer strips nothing.
class WStringParameter : public StringParameterBase {
  ZOR_IDENTITY(classid::WStringParameter, u"WStringParameter", StringParameterBase)
 public:
  WStringParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                   const WString& description, const WString& help, const WString& owner,
                   const WString& defaultValue, std::uint32_t limit, bool passwordMode, std::int32_t characterCase,
                   SmartPointer<Array> valueList);
  WStringParameter(const WStringParameter& other);
  ~WStringParameter() override;

  const WStringTrimmer& getTrimming() const { return trimming_; }
  void setTrimming(const WStringTrimmer& trimming) { trimming_ = trimming; }

  void applyLimitToDefault() override;
  void onCharacterCaseChanged(const WString& key, const Iid& originator) override;
  // The member trimmed, cut to the limit and in the case of the rule.
  WString editValueToWString(Array& values, std::uint32_t index) override;
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // With `validate` the code of validate(text) when not Valid. Otherwise the text trimmed, cut and in
  // the case of the rule replaces the member.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool validate,
                                  const Iid& originator) override;
  // Also brings the member's text into the rule and the limit, untrimmed (a reference member stays).
  void checkValues(Array& values, const Iid& originator) override;

  void write(Array& array) override;
  // The default is brought into the rule and the limit and set with the instance id as originator;
  // with notify the description is announced from the instance id.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  WString defaultText() const;

  WStringTrimmer trimming_;
};

}  // namespace zor::base
