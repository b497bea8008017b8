/*
 * Adds two things to CollectionBase: a name generator that makes unique element names, and an
 * optional default element stored in the record itself under "Default". The base class's
 * after-hooks keep the default in step with adding, inserting and removing elements; copy and
 * take-over restore it by name. Events are queued into a ChangeEventList and sent once the write
 * lock is released. During cloning, "Default" holds the default's name instead of the element, so
 * the element is copied once; afterClone, and the copy's afterRelink, turn it back into the
 * element. The generator otherwise lives only in the field, apart from the "Name generator" member
 * kept inside update brackets and after reading.
 */
#include "zor/base/record/collection.h"

#include <memory>

#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/cloneable.h"

namespace zor::base {

namespace {

const WString& defaultKey() {
  static const WString key(u"Default");
  return key;
}

const WString& generatorKey() {
  static const WString key(u"Name generator");
  return key;
}

}  // namespace

Collection::Collection() : CollectionBase(true, false, 0) {}

Collection::Collection(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid)
    : CollectionBase(canBeEmpty, supportsDefault, senderClassUid) {}

// The generator is cloned rather than shared, so the copy names its own elements. It is pointed at
// the copy only when the copy has "elements".
Collection::Collection(const Collection& source, bool copyElements, CloneContext* cloneContext)
    : CollectionBase(source, copyElements, cloneContext) {
  if (!source.generator_.isValid()) return;
  generator_ = downcastPointer<SimpleNameGenerator>(source.generator_->clone());
  if (contains(u"elements")) generator_->setContainer(getElementsArray());
}

Collection::~Collection() = default;

// setModifiedAsNew runs first so that "elements" exists before the generator is pointed at it; a
// null generator is dereferenced.
void Collection::setNameGenerator(const SmartPointer<SimpleNameGenerator>& generator) {
  setModifiedAsNew();
  generator_ = generator;
  generator_->setContainer(getElementsArray());
}

void Collection::initialize(const WString& baseText) {
  SmartPointer<SimpleNameGenerator> generator(new SimpleNameGenerator());
  generator->setPrefix(baseText);
  setNameGenerator(generator);
}

// generator_ is dereferenced, so initialize, setNameGenerator or setModified must have run first;
// the element argument is ignored.
WString Collection::makeUniqueName(const Element&, const WString& name) {
  return generator_->makeUniqueName(name, SimpleNameGenerator::keepNumber);
}

// --- The default element ---------------------------------------------------------------------------------

SmartPointer<Element> Collection::findDefault() const {
  // "Default" normally holds the element itself and is returned as is. Between beforeClone and
  // afterClone, and in a fresh copy until afterRelink, it holds a name looked up in "elements"; a
  // name no longer present gives null.
  if (!contains(defaultKey())) return SmartPointer<Element>();
  if (getType(defaultKey()) != ValueEnum::WString) return downcastPointer<Element>(getArray(defaultKey()));
  // While the collection is cloned: the default's name.
  const WString name = getWString(defaultKey());
  const SmartPointer<Array> elements = getElementsArray();
  return elements->contains(name) ? downcastPointer<Element>(elements->getArray(name)) : SmartPointer<Element>();
}

SmartPointer<Element> Collection::getDefault() {
  ReadLock lock(*this);
  return findDefault();
}

SmartPointer<Element> Collection::getConstDefault() const {
  ReadLock lock(*this);
  return findDefault();
}

SmartPointer<Element> Collection::getDefaultOrFirst() {
  ReadLock lock(*this);
  SmartPointer<Element> element = findDefault();
  if (!element.isValid() && getElementCount() > 0) element = getElement(0);
  return element;
}

// Compared by body pointer, so making the current default the default again queues nothing. The
// member is written without notification, so the queued DefaultSet is the only notice. setArray or
// addArray is chosen by whether "Default" exists.
void Collection::makeDefault(const SmartPointer<Element>& element, const Iid& originator, ChangeEventList& events) {
  if (findDefault().getBody() == element.getBody()) return;
  const SmartPointer<Array> value(element.getBody());
  if (contains(defaultKey())) {
    Array::setArray(defaultKey(), value, noNotification);
  } else {
    Array::addArray(defaultKey(), value, noNotification);
  }
  queueEvent(events, originator, DefaultSet, element->getName());
  afterDefaultSet(element->getOwnIndex(), events, originator);
}

// An existing default wins over the first element; in that case makeDefault returns at once.
void Collection::makeFirstDefault(const Iid& originator, ChangeEventList& events) {
  const SmartPointer<Element> element = getDefaultOrFirst();
  if (element.isValid()) makeDefault(element, originator, events);
}

// Events are gathered inside the lock scope and sent after it ends.
void Collection::setDefault(std::uint32_t index, const Iid& originator) {
  ChangeEventList events;
  {
    WriteLock lock(*this);
    makeDefault(getElement(index), originator, events);
  }
  sendEvents(events);
}

// The replacement becomes the default before the removal, so afterElementRemoved no longer sees
// the removed element as the default and does nothing. Example: removing default "A" with
// newDefaultName "B" sends DefaultReplaced("A","B") at once, then the queued DefaultSet("B").
void Collection::removeAndReplaceDefault(std::uint32_t index, bool releaseLinksFirst, const WString& newDefaultName,
                                         const Iid& originator) {
  ChangeEventList events;
  WString name;
  bool replaced = false;
  {
    WriteLock lock(*this);
    const SmartPointer<Element> element = getElement(index);
    name = element->getName();
    if (findDefault().getBody() == element.getBody()) {
      makeDefault(getElement(indexOf(newDefaultName)), originator, events);
      replaced = true;
    }
    if (releaseLinksFirst) releaseLinks(*element);
    getElementsArray()->remove(element->getOwnIndex(), originator);
    afterElementRemoved(element, name, originator, events);
  }
  if (replaced) {
    sendImmediate(originator, DefaultReplaced, name, newDefaultName);
  } else {
    sendImmediate(originator, ElementRemoved, name);
  }
  sendEvents(events);
}

void Collection::afterDefaultSet(std::uint32_t, ChangeEventList&, const Iid&) {}

void Collection::afterDefaultCleared(const Iid&, ChangeEventList&) {}

// A count of one means the collection was empty before, so later additions never move the default.
void Collection::afterElementAdded(std::uint32_t, const Iid& originator, ChangeEventList& events) {
  if (supportsDefault() && getElementCount() == 1) makeFirstDefault(originator, events);
}

void Collection::afterElementInserted(std::uint32_t, const Iid& originator, ChangeEventList& events) {
  if (supportsDefault() && getElementCount() == 1) makeFirstDefault(originator, events);
}

void Collection::afterElementRemoved(const SmartPointer<Element>& element, const WString& name, const Iid& originator,
                                     ChangeEventList& events) {
  if (findDefault().getBody() != element.getBody()) return;
  // Drops everything queued so far, including the ElementRemoved that CollectionBase::remove
  // queued. Example: removing default "A" from [A, B] queues DefaultSet("B") and then
  // DefaultReplaced("A","B").
  events.clear();
  Array::remove(defaultKey(), noNotification);
  afterDefaultCleared(originator, events);
  const SmartPointer<Element> next = getDefaultOrFirst();
  if (next.isValid()) {
    makeDefault(next, originator, events);
    queueEvent(events, originator, DefaultReplaced, name, next->getName());
  } else {
    queueEvent(events, originator, DefaultRemoved, name);
  }
}

WString Collection::defaultNameOf(CollectionBase& collection) {
  auto* withDefault = dynamic_cast<Collection*>(&collection);
  if (withDefault == nullptr) return WString();
  const SmartPointer<Element> element = withDefault->getDefault();
  return element.isValid() ? element->getName() : WString();
}

// A present name goes through setDefault, which takes its own lock. An empty or unknown name only
// removes "Default", if present, and runs the cleared hook.
void Collection::restoreDefault(const WString& name, const Iid& originator) {
  if (!name.empty() && getElementsArray()->contains(name)) {
    setDefault(indexOf(name), originator);
    return;
  }
  ChangeEventList events;
  {
    WriteLock lock(*this);
    if (contains(defaultKey())) {
      Array::remove(defaultKey(), noNotification);
      afterDefaultCleared(originator, events);
    }
  }
  sendEvents(events);
}

// Both names are read before the base call replaces the elements. Example: own default "A",
// other's default "B" makes the copied "B" the default. If other has none, the copied element
// named "A" is used if there is one.
void Collection::copyFrom(CollectionBase& other, const Iid& originator) {
  const WString own = defaultNameOf(*this);
  const WString theirs = defaultNameOf(other);
  CollectionBase::copyFrom(other, originator);
  restoreDefault(theirs.empty() ? own : theirs, originator);
}

void Collection::takeOver(CollectionBase& other, bool clearFirst, const Iid& originator) {
  const WString own = defaultNameOf(*this);
  const WString theirs = defaultNameOf(other);
  CollectionBase::takeOver(other, clearFirst, originator);
  restoreDefault(theirs.empty() ? own : theirs, originator);
}

// --- Cloning ---------------------------------------------------------------------------------------------

void Collection::defaultToName() {
  // The member holds an element here, so findDefault is not null.
  if (!contains(defaultKey()) || getType(defaultKey()) == ValueEnum::WString) return;
  const WString name = findDefault()->getName();
  Array::setValue(defaultKey(), std::make_unique<WStringValue>(name), noNotification);
}

void Collection::nameToDefault() {
  if (!contains(defaultKey()) || getType(defaultKey()) != ValueEnum::WString) return;
  const SmartPointer<Element> element = findDefault();
  if (element.isValid()) {
    Array::setArray(defaultKey(), SmartPointer<Array>(element.getBody()), noNotification);
  } else {
    Array::remove(defaultKey(), noNotification);
  }
}

// The exception is rethrown after afterClone has restored the source's "Default" and released the
// write lock taken in beforeClone.
void Collection::createClone(SmartPointer<Array>& out, CloneContext* cloneContext) const {
  try {
    out = SmartPointer<Array>(new Collection(*this, true, cloneContext));
  } catch (...) {
    afterClone();
    throw;
  }
}

// const_cast lets the const hook rewrite the member; the write lock stays held until afterClone.
void Collection::beforeClone() const {
  lockWrite();
  const_cast<Collection*>(this)->defaultToName();
}

void Collection::afterClone() const {
  const_cast<Collection*>(this)->nameToDefault();
  unlockWrite();
}

// The base relink runs first; an unknown name then leaves the copy without "Default".
void Collection::afterRelink() {
  CollectionBase::afterRelink();
  WriteLock lock(*this);
  nameToDefault();
}

// --- State -----------------------------------------------------------------------------------------------

bool Collection::beginUpdate() {
  CollectionBase::beginUpdate();
  // The contains check keeps nested beginUpdate calls from adding the generator twice.
  if (generator_.isValid() && !contains(generatorKey())) {
    Array::addStorable(generatorKey(), SmartPointer<Storable>(generator_.getBody()), noNotification);
  }
  return true;
}

void Collection::endUpdate(const Iid& originator) {
  // Only the outermost bracket (write depth 1 with the lock held) takes the member out, before the
  // base endUpdate runs.
  if (holdsWriteLock() && getWriteDepth() == 1 && contains(generatorKey()))
    Array::remove(generatorKey(), noNotification);
  CollectionBase::endUpdate(originator);
}

// The write lock is released before the base setModified runs.
void Collection::setModified() {
  {
    WriteLock lock(*this);
    if (contains(generatorKey())) {
      generator_ = downcastPointer<SimpleNameGenerator>(getStorable(generatorKey()));
      generator_->setContainer(getElementsArray());
      Array::remove(generatorKey(), noNotification);
    }
  }
  CollectionBase::setModified();
}

}  // namespace zor::base
