// The version-transition controller: brings the arrays of a read document that an older data version
// wrote to the current form, by running the conversion steps that their classes registered after the
// stored version, in the global transition order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/version/versiontransition.h"
#include "zor/vrmbc.h"

namespace zor::base {

class ArrayDependencyList;
class DynamicDependencyItem;
class LogSequence;

// A place in the global transition order: a version and a sub-number. The stored version of a
// document is given with sub-number -1.
struct TransitionKey {
  Vrmbc vrm;
  std::int32_t sub = 0;

  // By version, then sub-number.
  bool operator<(const TransitionKey& other) const {
    return vrm < other.vrm || (vrm == other.vrm && sub < other.sub);
  }
  bool operator==(const TransitionKey& other) const { return vrm == other.vrm && sub == other.sub; }
  // The version is greater, or the versions are equal, the other's sub-number is not negative and
  // this one's is greater. So no step at exactly a stored version (sub -1) is newer than it.
  bool isNewerThan(const TransitionKey& other) const {
    return other.vrm < vrm || (vrm == other.vrm && other.sub >= 0 && sub > other.sub);
  }
};

class VersionTransitionController : public SmartBodyTmpl<Mutex> {
 public:
  // The dynamic items of a dependency list, by object number.
  using Objects = std::map<std::uint32_t, std::unique_ptr<DynamicDependencyItem>>;
  // The caller's second handler object, handed to the steps untouched.
  using Extra = SmartPointer<SmartBodyTmpl<Mutex>>;

  // A step planned at a place in the order. Two classes may register the same version and
  // sub-number; both steps run then, in the order of their class ids.
  struct PlanKey {
    TransitionKey key;
    Uid uid = 0;
    bool operator<(const PlanKey& other) const {
      return key < other.key || (key == other.key && uid < other.uid);
    }
  };
  using Plan = std::map<PlanKey, const VersionTransition*>;

  VersionTransitionController();
  VersionTransitionController(const VersionTransitionController&) = delete;
  VersionTransitionController& operator=(const VersionTransitionController&) = delete;
  ~VersionTransitionController() override;

  // Converts the objects of `context` that were stored at `storedVrm`: refuses them when a class's
  // blocking range holds the stored version ("Conversion is blocked.", with an Error item per object
  // in the log), plans the steps newer than the stored version and runs each planned step on every
  // object of its class, in ascending object number. Answers whether any step ran. A step that marks
  // its entry failed raises "Impossible conversion. ..." (the address is the named setting
  // supportAddress); a step's own exception passes unchanged. `unused` is not read.
  bool performTransitions(ArrayDependencyList& context, const Objects& objects, const Vrmbc& storedVrm,
                          std::int32_t unused, const SmartPointer<LogSequence>& log, const Extra& extra);

  // The object no longer exists (the dependency list dropped it): no step runs on it any more.
  void forgetObject(std::uint32_t number);

  const Plan& getPlan() const { return plan_; }
  // The object numbers with steps, by class id.
  const std::map<Uid, std::set<std::uint32_t>>& getObjectsPerClass() const { return objectsPerClass_; }

 private:
  void checkBlockers(const Vrmbc& storedVrm, LogSequence* log);
  void addObjects(LogSequence* log);
  void addObject(Uid uid, std::uint32_t number, LogSequence* log);
  void perform(ArrayDependencyList& context, const SmartPointer<LogSequence>& log, const Extra& extra);

  const Objects* objects_ = nullptr;
  Plan plan_;
  std::map<Uid, std::set<std::uint32_t>> objectsPerClass_;
  std::set<Uid> classesWithoutSteps_;
  TransitionKey current_{Vrmbc(), -1};
  DynamicDependencyItem* currentItem_ = nullptr;
};

}  // namespace zor::base
