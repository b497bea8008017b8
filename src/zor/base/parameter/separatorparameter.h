// A parameter without member and value that separates groups in a list of parameters.
#pragma once

#include "zor/base/parameter/parameter.h"

namespace zor::base {

// Never editable, no default, no value list. A separator with a name is titled, one without is a plain
// line. Stored keys: those of Parameter; a read with notify announces the description from the
// instance id.
class SeparatorParameter : public Parameter {
  ZOR_IDENTITY(classid::SeparatorParameter, u"SeparatorParameter", Parameter)
 public:
  SeparatorParameter(const WString& identifier, const WString& name, bool visible);
  SeparatorParameter(const SeparatorParameter& other);
  ~SeparatorParameter() override;

  bool isEditable() const override;
  // Nothing to create or check.
  void createValues(Array& values, const Iid& originator) override;
  void checkValues(Array& values, const Iid& originator) override;
  // An empty list.
  TypeInfoList getTypeInfo() const override;
  bool isSeparator() const override;
  // An empty text.
  WString editValueToWString(Array& values, std::uint32_t index) override;
  std::int32_t validateEditValue(const WString& text) override;
  // "Should not happen"; the record stays as it is.
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // Changes nothing.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool flag,
                                  const Iid& originator) override;

  // Whether the separator has no title (an empty name).
  virtual bool isUntitled() const;

  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;
};

}  // namespace zor::base
