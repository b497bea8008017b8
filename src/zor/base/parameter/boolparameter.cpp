/*
 * Builds Bool parameters whose value list holds two named Bool entries, false first. The list is
 * either private to one parameter or shared by every parameter of a kind. Shared lists live in
 * function-local statics of sharedValueList and are built on its first call. Every edit-text
 * override raises "ValueList not present.", so a value can only be chosen through the list.
 */
#include "zor/base/parameter/boolparameter.h"

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/base/value/basicvalues.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/boolparameter";

SmartPointer<Array> boolList(const WString& falseText, const WString& trueText) {
  SmartPointer<Array> list(new Array());
  // Both entries are added without notification, false before true, so the order of the list tells
  // the two values apart.
  list->addBool(falseText, false, noNotification);
  list->addBool(trueText, true, noNotification);
  return list;
}

[[noreturn]] void valueListNotPresent(const FunctionRecord& function, std::int32_t line) {
  // Each caller passes its own function record and line, so the raised message names the edit
  // operation that was attempted.
  raise(MSG_ValueListNotPresent, function, CLS_BoolParameter, kFile, line);
}

}  // namespace

BoolParameter::BoolParameter(std::int32_t textKind, bool defaultValue, const WString& identifier,
                             const WString& name, bool editable, bool visible, const WString& description,
                             const WString& help, const WString& owner)
    : Parameter(identifier, name, editable, visible, description, help, owner, std::make_unique<Bool>(defaultValue),
                SmartPointer<Array>()) {
  // The base is built with no list. A kind other than noYes or falseTrue, such as 2, yields an
  // invalid pointer, and the parameter stays without a list.
  const SmartPointer<Array> shared = sharedValueList(textKind);
  if (shared.isValid()) setValueList(shared, noNotification);
}

BoolParameter::BoolParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                             const WString& description, const WString& help, const WString& owner,
                             const WString& falseText, const WString& trueText, bool defaultValue)
    : Parameter(identifier, name, editable, visible, description, help, owner, std::make_unique<Bool>(defaultValue),
                boolList(falseText, trueText)) {}

BoolParameter::BoolParameter(const BoolParameter& other) = default;

BoolParameter::~BoolParameter() = default;

SmartPointer<Array> BoolParameter::sharedValueList(std::int32_t textKind) {
  // Function-local statics: built exactly once even when several threads ask first.
  static const SmartPointer<Array> noYesList = boolList(u"No", u"Yes");
  static const SmartPointer<Array> falseTrueList = boolList(u"False", u"True");
  if (textKind == noYes) return noYesList;
  if (textKind == falseTrue) return falseTrueList;
  // Any other kind, for example -1, gets an empty pointer.
  return SmartPointer<Array>();
}

WString BoolParameter::editValueToWString(Array&, std::uint32_t) {
  valueListNotPresent(FNC_editValueToWString, 42);
}

std::int32_t BoolParameter::validateEditValue(const WString&) { valueListNotPresent(FNC_validateEditValue, 49); }

void BoolParameter::getEditValueValidationMessage(std::int32_t, WString&, ValidationMessageRecord&) {
  valueListNotPresent(FNC_getEditValueValidationMessage, 56);
}

std::int32_t BoolParameter::wstringToEditValue(const WString&, Array&, std::uint32_t, bool, const Iid&) {
  valueListNotPresent(FNC_wstringToEditValue, 63);
}

// The defaulted copy constructor makes the clone, which keeps its BoolParameter type behind the
// Storable pointer.
SmartPointer<Storable> BoolParameter::createClone() const { return SmartPointer<Storable>(new BoolParameter(*this)); }

}  // namespace zor::base
