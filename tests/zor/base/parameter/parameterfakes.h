// A concrete parameter for the tests of the parameter base and of parameter sets, and a listener that
// keeps the change events it hears.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/parameter/parameter.h"
#include "zor/base/value/basicvalues.h"
#include "zor/iid.h"
#include "zor/stringconverter.h"

namespace zor::base::test {

inline constexpr Uid textParameterUid = makeUid(99, 60);

// The originator of the changes the tests make.
inline const Iid caller;
inline const WString mark(1, untranslatedMarkChar);

inline SmartPointer<Array> newArray() { return SmartPointer<Array>(new Array()); }

// Edit text is the member's text; an empty text is the wrong format; parsing stores a WString.
class TextParameter : public Parameter {
  ZOR_IDENTITY(textParameterUid, u"TextParameter", Parameter)
 public:
  TextParameter(const WString& identifier, std::unique_ptr<ValueType> defaultValue,
                SmartPointer<Array> valueList = SmartPointer<Array>(), bool visible = true)
      : Parameter(identifier, identifier + u" name", true, visible, u"description", u"help", u"owner",
                  std::move(defaultValue), std::move(valueList)) {}

  WString editValueToWString(Array& values, std::uint32_t index) override {
    WString text;
    return u"edit:" + values.getValue(index)->toWString(text);
  }
  std::int32_t validateEditValue(const WString& text) override { return text.empty() ? WrongFormat : Valid; }
  void getEditValueValidationMessage(std::int32_t, WString& text, ValidationMessageRecord& record) override {
    text = u"The format of the specified value is invalid.";
    record = parameterMessageRecord;
  }
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool,
                                  const Iid& originator) override {
    values.setWString(index, text, originator);
    return Valid;
  }

 protected:
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(new TextParameter(*this)); }
};

inline SmartPointer<TextParameter> intParameter(const WString& identifier, std::int32_t value,
                                                QuantityId quantity = 0) {
  return SmartPointer<TextParameter>(new TextParameter(identifier, std::make_unique<Int>(value, quantity)));
}

// The identifiers of the array's elements, in order.
inline std::vector<std::string> keysOf(const Array& array) {
  std::vector<std::string> keys;
  for (std::uint32_t i = 0; i < array.size(); ++i) keys.push_back(StringConverter::toString(array.getId(i)));
  return keys;
}

// "kind|text1|text2|text3|text4|text5" of every change event heard.
class ChangeLog {
 public:
  explicit ChangeLog(ChangeEventSender& sender) : sender_(sender) { sender.addListener(this, &ChangeLog::onChange); }
  ChangeLog(const ChangeLog&) = delete;
  ChangeLog& operator=(const ChangeLog&) = delete;
  ~ChangeLog() { sender_.removeListener(this, &ChangeLog::onChange); }

  bool onChange(ChangeEvent& event) {
    std::string text = std::to_string(event.getKind());
    for (std::size_t i = 0; i < ChangeEvent::textCount; ++i) text += "|" + StringConverter::toString(event.getText(i));
    texts.push_back(text);
    senders.push_back(event.getSender());
    originators.push_back(event.getOriginator());
    return true;
  }

  std::vector<std::string> texts;
  std::vector<Iid> senders;
  std::vector<Iid> originators;

 private:
  ChangeEventSender& sender_;
};

}  // namespace zor::base::test
