// The copy constructor, the class-verifying clone and the deep copy with re-targeted references.
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/array/arraywalk.h"
#include "zor/base/array/clonecontext.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/referencevalue.h"

namespace zor::base {

namespace {

struct CopyWalk {};
struct RelinkWalk {};

// The copy of one element's value for a new array: a nested array is cloned within the context,
// a reference is copied unlinked, anything else deeply.
std::unique_ptr<ValueType> copyValue(const ValueType& value, CloneContext* cloneContext) {
  if (const auto* arrayValue = dynamic_cast<const ArrayValue*>(&value)) return arrayValue->cloneWithContext(cloneContext);
  if (const auto* referenceValue = dynamic_cast<const ReferenceValue*>(&value)) {
    return std::make_unique<ReferenceValue>(*referenceValue, false);
  }
  if (cloneContext == nullptr) return value.clone(true, true, false);
  return value.clone(true, cloneContext->getRelinkExternal(), cloneContext->getAllowOutsideBase());
}

// Every array held by an array value of `array`, in position order.
template <class Call>
void forNestedArrays(const Array& array, Call call) {
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    const auto* arrayValue = dynamic_cast<const ArrayValue*>(array.getValue(i));
    if (arrayValue == nullptr) continue;
    SmartPointer<Array> nested = arrayValue->getArray();
    if (nested.isValid()) call(*nested);
  }
}

}  // namespace

// A delegating constructor: once Array() has run, a failure below runs the destructor, which takes
// the partly built copy down as any other array.
Array::Array(const Array& source, bool copyElements, CloneContext* cloneContext) : Array() {
  readWriteMutex_.share(source.readWriteMutex_);
  uniqueIds_ = source.uniqueIds_;
  if (copyElements) {
    ArrayWalk<CopyWalk> walk(&source);
    if (!walk.entered()) raiseArrayException(MSG_ArrayContainsItself, FNC_clone);
    for (const std::unique_ptr<ArrayElement>& element : source.elements_) {
      const ValueType& original = *element->getValue();
      std::unique_ptr<ValueType> value = copyValue(original, cloneContext);
      auto* reference = dynamic_cast<ReferenceValue*>(value.get());
      if (const WString* id = element->findId()) {
        add(*id, std::move(value), noNotification);
      } else {
        add(std::move(value), noNotification);
      }
      if (reference != nullptr && cloneContext != nullptr) {
        cloneContext->addReference(*reference, static_cast<const ReferenceValue&>(original));
      }
    }
  }
  identity_ = source.identity_;
  typeConversionMode_ = source.typeConversionMode_;
  if (copyElements && source.current_ != nullptr) current_ = elements_[source.indexOf(source.current_)].get();
}

void Array::createClone(SmartPointer<Array>& out, CloneContext* cloneContext) const {
  out = SmartPointer<Array>(new Array(*this, true, cloneContext));
}

void Array::beforeClone() const {}
void Array::afterClone() const {}

void Array::beforeRelink() {
  ArrayWalk<RelinkWalk> walk(this);
  if (!walk.entered()) return;
  forNestedArrays(*this, [](Array& nested) { nested.beforeRelink(); });
}

void Array::afterRelink() {
  ArrayWalk<RelinkWalk> walk(this);
  if (!walk.entered()) return;
  forNestedArrays(*this, [](Array& nested) { nested.afterRelink(); });
}

void Array::clone(SmartPointer<Array>& out, CloneContext* cloneContext) const {
  beforeClone();
  SmartPointer<Array> copy;
  createClone(copy, cloneContext);
  afterClone();
  if (!copy.isValid() || copy->getClassId() != getClassId()) {
    copy.release();
    raiseArrayException(MSG_CloneNotImplementedCorrectly, FNC_clone);
  }
  out = copy;
}

SmartPointer<Array>& Array::cloneWithLinks(SmartPointer<Array>& out, bool relinkExternal,
                                           bool allowOutsideBase) const {
  checkOwnerChain(this, FNC_cloneWithLinks);
  SharedWStringList rootPath;
  PathNode* rootNode = const_cast<Array*>(this)->determineInternalPath(rootPath, nullptr);
  CloneContext context(this, rootNode, rootPath, relinkExternal, allowOutsideBase);
  SmartPointer<Array> copy;
  clone(copy, &context);

  copy->beforeRelink();
  // Internal references: based at the copy, with the path below the copied subtree.
  const std::size_t depth = rootPath.size();
  for (const CloneContext::InternalReference& internal : context.getInternalReferences()) {
    Reference* reference = internal.value->getReference();
    SharedWStringList path;
    for (std::size_t i = depth; i < internal.path.size(); ++i) path.append(internal.path.item(i));
    reference->setPath(path);
    reference->setBase(copy.getBody());
    reference->getLinkedItemOrNull();
  }
  for (ReferenceValue* external : context.getExternalReferences()) external->getReference()->getLinkedItemOrNull();
  copy->afterRelink();

  out = copy;
  return out;
}

}  // namespace zor::base
