// Helpers for the tests of array changes: a short text per change, a listener that keeps the changes
// it hears, and an array whose hooks write into the same journal and can refuse.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/array/arraychange.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base::test {

// "Kind[ index1][ id1][>id2][ @path][ *]": * marks a change that still needs adjustment.
inline std::string describe(const ArrayChange& change) {
  const char16_t* name = ArrayChange::kindName(change.getKind());
  std::string text = name != nullptr ? StringConverter::toString(WString(name)) : std::to_string(change.getKind());
  if (change.getIndex1() != -1) text += " " + std::to_string(change.getIndex1());
  if (change.getId1() != nullptr) text += " " + StringConverter::toString(*change.getId1());
  if (change.getId2() != nullptr) text += ">" + StringConverter::toString(*change.getId2());
  if (change.getPath() != nullptr) text += " @" + StringConverter::toString(change.getPath()->join());
  if (change.needsAdjustment()) text += " *";
  return text;
}

// Keeps what an array's listeners hear; with a journal, also writes "<name>: <change>" into it.
class Recorder {
 public:
  explicit Recorder(Array& array, std::vector<std::string>* journal = nullptr, std::string name = {})
      : array_(&array), journal_(journal), name_(std::move(name)) {
    array.addListener(this, &Recorder::onChange);
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() { array_->removeListener(this, &Recorder::onChange); }

  bool onChange(ArrayChange& change) {
    changes.emplace_back(&change);
    texts.push_back(describe(change));
    if (journal_ != nullptr) journal_->push_back((name_.empty() ? std::string() : name_ + ": ") + describe(change));
    if (action) action(change);
    return true;
  }

  std::vector<SmartPointer<ArrayChange>> changes;
  std::vector<std::string> texts;
  std::function<void(ArrayChange&)> action;

 private:
  Array* array_;
  std::vector<std::string>* journal_;
  std::string name_;
};

// Writes every hook call into the journal ("beforeAdd 0 a", "afterSet 1", "linkAdded 2 e") and
// raises what the test asks for in a hook.
class HookedArray : public Array {
 public:
  explicit HookedArray(std::vector<std::string>& journal) : journal_(journal) {}

  // Called by every hook with its name; may raise.
  std::function<void(const std::string& hook)> refuse;

  void beforeInsert(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    hook("beforeInsert", index, id);
  }
  void afterInsert(std::uint32_t index, const Iid&) override { hook("afterInsert", index, nullptr); }
  void beforeAdd(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    hook("beforeAdd", index, id);
  }
  void afterAdd(std::uint32_t index, const Iid&) override { hook("afterAdd", index, nullptr); }
  void beforeSet(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    hook("beforeSet", index, id);
  }
  void afterSet(std::uint32_t index, const Iid&) override { hook("afterSet", index, nullptr); }
  void onLinkAdded(std::uint32_t index, const WString* id) override { hook("linkAdded", index, id); }
  void onLinkRemoved(std::uint32_t index, const WString* id) override { hook("linkRemoved", index, id); }

 private:
  void hook(const std::string& name, std::uint32_t index, const WString* id) {
    journal_.push_back(name + " " + std::to_string(index) + (id != nullptr ? " " + StringConverter::toString(*id) : ""));
    if (refuse) refuse(name);
  }

  std::vector<std::string>& journal_;
};

inline void raiseVeto() { raise(MSG_VetoArrayChange, FNC_onNotifyBack, CLS_Array, "test", 1); }

}  // namespace zor::base::test
