/*
 * Keeps a named, identified collection of parameters in an array of storables and announces each
 * change through sendChange with the set's current identifier. Parameters are reached by position
 * or identifier through one downcast helper, which the iterator shares. createValues and
 * checkValues walk the parameters in order over a value array, skipping members that the array
 * holds as references. Writing and reading copy the parameters array element by element, so the
 * set never holds a stored array; read checks every element before it changes any member.
 */
#include "zor/base/parameter/parameterset.h"

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/parameterset";

// Every element read from parameters_, by the iterator or either getParameter, goes through this
// one downcast.
SmartPointer<Parameter> asParameter(const SmartPointer<Storable>& storable) {
  return SmartPointer<Parameter>(downcast<Parameter>(storable.getBody()));
}

// A new array of the same elements, each parameter shared: the set's array never becomes part of a
// stored tree, nor a stored array the set's own.
SmartPointer<Array> shallowCopy(const Array& source) {
  SmartPointer<Array> copy(new Array());
  // Carrying the source's permission over lets a source that holds repeated ids be copied without
  // the copy refusing the second one.
  if (!source.requiresUniqueIds()) copy->allowDuplicateIds();
  for (std::uint32_t i = 0; i < source.size(); ++i) {
    std::unique_ptr<ValueType> value = source.getValue(i)->shallowClone();
    // Elements with and without an id keep their positions; an element without one is appended
    // without one.
    if (source.hasId(i)) {
      // Copying announces nothing.
      copy->add(source.getId(i), std::move(value), noNotification);
    } else {
      copy->add(std::move(value), noNotification);
    }
  }
  return copy;
}

}  // namespace

// --- ParameterIterator ----------------------------------------------------------------------------------

ParameterIterator::ParameterIterator(const SmartPointer<Array>& parameters) : ArrayIterator(parameters) {}

// Advances through the base's prefix increment and returns the same iterator, so calls can be
// chained.
ParameterIterator& ParameterIterator::next() {
  ++*this;
  return *this;
}

SmartPointer<Parameter> ParameterIterator::get() const { return asParameter(getStorable()); }

// --- ParameterSet ---------------------------------------------------------------------------------------

ParameterSet::ParameterSet() : name_(untranslatedMark()), values_(new Array()), parameters_(new Array()) {}

ParameterSet::ParameterSet(const ParameterSet& other)
    : Storable(other),
      ChangeEventSender(other),
      identifier_(other.identifier_),
      name_(other.name_),
      values_(new Array()) {
  // parameters_ gets no value in the initializer list; cloneWithLinks fills it here with copies of
  // other's parameters, while values_ starts as a new empty array.
  other.parameters_->cloneWithLinks(parameters_, true, true);
}

ParameterSet::~ParameterSet() = default;

std::uint32_t ParameterSet::getParameterCount() const { return parameters_->size(); }

ParameterIterator ParameterSet::getIterator() const { return ParameterIterator(parameters_); }

SmartPointer<Parameter> ParameterSet::getParameter(std::uint32_t index) const {
  return asParameter(parameters_->getStorable(index));
}

SmartPointer<Parameter> ParameterSet::getParameter(const WString& identifier) const {
  return asParameter(parameters_->getStorable(identifier));
}

void ParameterSet::add(const SmartPointer<Parameter>& parameter, const Iid& originator) {
  // The identifier is taken before adding, so the announcement carries it; an empty one is added
  // without a key and announced as empty text.
  const WString identifier = parameter->getIdentifier();
  if (identifier.empty()) {
    parameters_->addStorable(parameter, noNotification);
  } else {
    parameters_->addStorable(identifier, parameter, noNotification);
  }
  // Sent only after the array accepted the parameter, so a refused identifier raises before
  // anything is announced.
  send(4, originator, u"parameter", identifier);
}

void ParameterSet::setIdentifier(const WString& id, bool alsoName, const Iid& originator) {
  if (id != identifier_) {
    // The old identifier is kept for the event: changing "a" to "b" sends identifier "b", key
    // "identifier", text "a", because send reads identifier_ after it changed.
    const WString old = identifier_;
    identifier_ = id;
    send(1, originator, u"identifier", old);
  }
  // Runs even when the identifier was unchanged; setName itself returns without announcing when
  // the name already matches.
  if (alsoName) setName(id, originator);
}

void ParameterSet::setName(const WString& name, const Iid& originator) {
  if (name == name_) return;
  name_ = name;
  send(3, originator, u"name");
}

void ParameterSet::setValues(const SmartPointer<Array>& values, bool check, const Iid& originator) {
  // The new array is stored before checking, so checkValues(originator) walks it; a raising check
  // leaves it in place and skips the announcement.
  values_ = values;
  if (check) checkValues(originator);
  send(2, originator, u"values");
}

template <class Step>
void ParameterSet::forEachMember(Array& values, Step step) const {
  // The size is read on every pass, and each parameter comes from getParameter, so an element that
  // is no parameter is the fatal downcast error.
  for (std::uint32_t i = 0; i < parameters_->size(); ++i) {
    const SmartPointer<Parameter> parameter = getParameter(i);
    const WString& identifier = parameter->getIdentifier();
    // Only a member present in the values as a Reference is skipped; a member missing from the
    // values still goes to the step, so createValues can add it.
    if (values.contains(identifier) && values.getType(identifier) == ValueEnum::Reference) continue;
    step(*parameter);
  }
}

void ParameterSet::createValues(Array& values, const Iid& originator) {
  forEachMember(values, [&](Parameter& parameter) { parameter.createValues(values, originator); });
}

void ParameterSet::checkValues(Array& values, const Iid& originator) {
  forEachMember(values, [&](Parameter& parameter) { parameter.checkValues(values, originator); });
}

void ParameterSet::checkValues(const Iid& originator) {
  // Held for the walk: a parameter may replace the set's values meanwhile.
  const SmartPointer<Array> values = values_;
  checkValues(*values, originator);
}

// Counts by asking each parameter for isVisible in turn; an empty set gives 0.
std::int32_t ParameterSet::countVisibleParameters() const {
  std::int32_t count = 0;
  for (std::uint32_t i = 0; i < parameters_->size(); ++i) {
    if (getParameter(i)->isVisible()) ++count;
  }
  return count;
}

// The set announces nothing itself; each parameter handles the call and its originator.
void ParameterSet::setTransferableDataBehavior(std::int32_t behavior, bool recursive, const Iid& originator) {
  for (std::uint32_t i = 0; i < parameters_->size(); ++i) {
    getParameter(i)->setTransferableDataBehavior(behavior, recursive, originator);
  }
}

void ParameterSet::write(Array& array) {
  // values_ is not written, so a read keeps whatever values the set already holds.
  array.addWString(u"identifier", identifier_, noNotification);
  array.addWString(u"name", name_, noNotification);
  // A fresh array is written, so the stored tree never holds the set's own parameters array.
  array.addArray(u"parameters", shallowCopy(*parameters_), noNotification);
}

void ParameterSet::read(Array& array, bool notify) {
  WString identifier = array.getWString(u"identifier", WString());
  // A missing name falls back to the identifier just read, or to empty when that is missing too.
  WString name = array.getWString(u"name", identifier);
  SmartPointer<Array> parameters = array.getArray(u"parameters", SmartPointer<Array>(new Array()));
  for (std::uint32_t i = 0; i < parameters->size(); ++i) {
    const ValueType* value = parameters->getValue(i);
    SmartPointer<Storable> storable;
    // Only a Storable element with a nonzero class uid is fetched; anything else leaves storable
    // empty, so the cast below gives null and the read raises with that element's index.
    if (value->getType() == ValueEnum::Storable && value->getClassUid() != 0) value->getStorable(storable);
    if (dynamic_cast<Parameter*>(storable.getBody()) == nullptr) {
      raise(MSG_ElementIsNotAParameter, FNC_read, CLS_ParameterSet, kFile, 288, makeArguments(i));
    }
  }
  // Members change only after every element passed the check, so a raising read leaves identifier,
  // name and parameters as they were.
  identifier_ = std::move(identifier);
  name_ = std::move(name);
  // Copied, so the set does not hold the array that belongs to the stored tree it was read from.
  parameters_ = shallowCopy(*parameters);
  // Kind -1 with the set's new identifier and all other texts empty.
  if (notify) sendChange(instanceId_, undefinedIid, -1, identifier_, WString(), WString(), WString(), WString());
}

// Goes through the copy constructor, so the clone starts with an empty value array and its own
// instance id.
SmartPointer<Storable> ParameterSet::createClone() const { return SmartPointer<Storable>(new ParameterSet(*this)); }

void ParameterSet::send(std::int32_t kind, const Iid& originator, const WString& key, const WString& text) {
  // Every announcement carries the current identifier_; the last two texts are always empty.
  sendChange(instanceId_, originator, kind, identifier_, key, text, WString(), WString());
}

}  // namespace zor::base
