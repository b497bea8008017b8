// Settings records in the tests: their stored form (a plain array with copies of the members, read
// back into a record made empty as the class factory makes it) and their summary.
#pragma once

#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/parameter/customizableparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/record/customizable.h"
#include "zor/stringconverter.h"

namespace zor::base::test {

// A plain array of the record's class with deep copies of its members.
inline SmartPointer<Array> storedForm(const Array& record) {
  SmartPointer<Array> form(new Array());
  form->setIdentity(record.getClassId());
  form->append(record, true, noNotification);
  return form;
}

// A new empty record filled silently from the stored form, as a reader fills it.
template <class Record>
SmartPointer<Record> readBack(const Array& form) {
  SmartPointer<Record> record(new Record());
  record->append(form, true, noNotification);
  return record;
}

// "key:type" of every element, in order.
inline std::vector<std::string> layoutOf(const Array& array) {
  std::vector<std::string> layout;
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    layout.push_back(StringConverter::toString(array.getId(i)) + ":" +
                     StringConverter::toString(WString(array.getValue(i)->getTypeName())));
  }
  return layout;
}

// The parameters the record offers with the options.
inline SmartPointer<ParameterSet> parametersOf(Customizable& record, const ParameterOptions& options) {
  SmartPointer<ParameterSet> set(new ParameterSet());
  record.fillParameterSet(options, *set, noNotification);
  return set;
}

// "<class> <identifier>|<name>|<description>|" and "e" when editable, "v" when visible, for each
// parameter of the set.
inline std::vector<std::string> describe(const ParameterSet& set) {
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < set.getParameterCount(); ++i) {
    const SmartPointer<Parameter> parameter = set.getParameter(i);
    lines.push_back(StringConverter::toString(parameter->getClassName()) + " " +
                    StringConverter::toString(parameter->getIdentifier()) + "|" +
                    StringConverter::toString(parameter->getName()) + "|" +
                    StringConverter::toString(parameter->getDescription()) + "|" + (parameter->isEditable() ? "e" : "") +
                    (parameter->isVisible() ? "v" : ""));
  }
  return lines;
}

// The summary of the record as its parameter shows it: the record held as member "record" of an
// array, described by the parameter the record makes.
inline WString summaryOf(const SmartPointer<Customizable>& record) {
  SmartPointer<Array> holder(new Array());
  holder->addArray(u"record", record, noNotification);
  SmartPointer<CustomizableParameter> parameter;
  record->createParameter(parameter, u"record", u"Record", ParameterOptions(true, true), WString(), WString(),
                          WString(), 1);
  const WString text = parameter->getSummaryText(*holder);
  holder->remove(0u, noNotification);
  return text;
}

}  // namespace zor::base::test
