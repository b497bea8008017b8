// The parameter of a Bool member, edited only through a value list of two named entries.
#pragma once

#include <cstdint>

#include "zor/base/parameter/parameter.h"

namespace zor::base {

// The value list holds two Bool elements named by their display texts: first false, then true. Every
// edit-text operation raises "ValueList not present.": editing goes through the value list. Stored
// keys: those of Parameter; a read takes the stored "valuelist" in place of the list it had (none
// without the key).
class BoolParameter : public Parameter {
  ZOR_IDENTITY(classid::BoolParameter, u"BoolParameter", Parameter)
 public:
  // Kinds of shared value lists.
  static constexpr std::int32_t noYes = 0;
  static constexpr std::int32_t falseTrue = 1;

  // Kind noYes or falseTrue takes that shared list (set silently); any other kind leaves the parameter
  // without a value list.
  BoolParameter(std::int32_t textKind, bool defaultValue, const WString& identifier, const WString& name,
                bool editable, bool visible, const WString& description, const WString& help, const WString& owner);
  // A private list {falseText: false, trueText: true}.
  BoolParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                const WString& description, const WString& help, const WString& owner, const WString& falseText,
                const WString& trueText, bool defaultValue);
  BoolParameter(const BoolParameter& other);
  ~BoolParameter() override;

  // The list that every parameter of the kind shares: "No"/"Yes" (noYes), "False"/"True" (falseTrue);
  // null for any other kind. Built once, on first use from any thread, and kept until the process
  // ends. The stored form of a parameter holds a copy of it, never the list itself.
  static SmartPointer<Array> sharedValueList(std::int32_t textKind);

  WString editValueToWString(Array& values, std::uint32_t index) override;
  std::int32_t validateEditValue(const WString& text) override;
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool flag,
                                  const Iid& originator) override;

 protected:
  SmartPointer<Storable> createClone() const override;
};

}  // namespace zor::base
