/*
 * Runs the registered conversion steps over the dynamic items of a read dependency list.
 * performTransitions first refuses the whole run when any class's blocking range holds the stored
 * version. It then builds a plan, ordered by transition key and class uid, together with the
 * object numbers of each planned class. Finally it walks the plan and calls each step once per
 * object of its class. The caller's object map is borrowed only for the call, and forgetObject may
 * shrink the per-class sets while steps run.
 */
#include "zor/base/version/versiontransitioncontroller.h"

#include <utility>

#include "zor/base/event/event.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/records.h"
#include "zor/base/storage/arraydependencylist.h"
#include "zor/base/text/namedsetting.h"
#include "zor/base/version/versionrange.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/debugoptions.h"
#include "zor/exception.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/versiontransitioncontroller";

WString marked(const WString& text) { return untranslatedMark() + text; }

void addToLog(LogSequence& log, const MessageRecord& reason, const FunctionRecord& function, std::int32_t type,
              std::int32_t line, std::unique_ptr<LogArguments> arguments = nullptr) {
  const LogItem item(&reason, &function, &CLS_VersionTransitionController, company::Torvel, type,
                     std::move(arguments), nullptr, kFile, line, false, WString());
  log.add(item, undefinedIid);
}

// Forgets the caller's objects when the conversion ends, however it ends.
class ObjectsScope {
 public:
  explicit ObjectsScope(const VersionTransitionController::Objects*& objects) : objects_(objects) {}
  ObjectsScope(const ObjectsScope&) = delete;
  ObjectsScope& operator=(const ObjectsScope&) = delete;
  // Clearing through the reference leaves objects_ null whether performTransitions returns or
  // throws, so the controller never keeps the caller's map past the call.
  ~ObjectsScope() { objects_ = nullptr; }

 private:
  const VersionTransitionController::Objects*& objects_;
};

}  // namespace

VersionTransitionController::VersionTransitionController() = default;

VersionTransitionController::~VersionTransitionController() = default;

bool VersionTransitionController::performTransitions(ArrayDependencyList& context, const Objects& objects,
                                                     const Vrmbc& storedVrm, std::int32_t,
                                                     const SmartPointer<LogSequence>& log, const Extra& extra) {
  objects_ = &objects;
  ObjectsScope scope(objects_);
  // With sub -1, no step exactly at the stored version counts as newer. For example, stored 5.1
  // skips a step at 5.1 sub 2 but plans one at 5.2 sub 1.
  current_ = TransitionKey{storedVrm, -1};
  currentItem_ = nullptr;
  // Cleared so that one controller can convert several documents in turn.
  plan_.clear();
  objectsPerClass_.clear();
  classesWithoutSteps_.clear();

  // Blockers are checked before any planning, so a blocked document runs no step. Every blocked
  // object is logged before the single raise.
  checkBlockers(storedVrm, log.getBody());
  addObjects(log.getBody());
  // The answer follows the plan, not the calls: a plan whose steps all lack callbacks still
  // answers true.
  if (!plan_.empty()) {
    perform(context, log, extra);
    return true;
  }
  if (debugoption::storageLogTransitionInformation && log.isValid())
    addToLog(*log, MSG_NoConversionNeeded, FNC_performTransitions, logtype::DeveloperOnly, 79);
  return false;
}

void VersionTransitionController::checkBlockers(const Vrmbc& storedVrm, LogSequence* log) {
  bool blocked = false;
  for (const auto& [number, item] : *objects_) {
    const Uid uid = item->getClassUid();
    // Objects whose class uid is 0 take part in neither blocking nor planning.
    if (uid == 0) continue;
    const VersionRange* range = VersionTransitionRegistry::findBlockingRange(uid, storedVrm);
    if (range == nullptr) continue;
    blocked = true;
    if (log != nullptr)
      addToLog(*log, MSG_ConversionRangeBlocked, FNC_checkBlockers, logtype::Error, 94,
               makeArguments(marked(uidText(uid)), marked(range->toText())));
  }
  if (blocked) raise(MSG_ConversionBlocked, FNC_checkBlockers, CLS_VersionTransitionController, kFile, 98);
}

void VersionTransitionController::addObjects(LogSequence* log) {
  for (const auto& [number, item] : *objects_) {
    const Uid uid = item->getClassUid();
    if (uid != 0) addObject(uid, number, log);
  }
}

void VersionTransitionController::addObject(Uid uid, std::uint32_t number, LogSequence* log) {
  auto known = objectsPerClass_.find(uid);
  // A class seen before reuses its plan. A class found to need nothing is remembered, so the
  // registry is asked at most once per class.
  if (known != objectsPerClass_.end()) {
    known->second.insert(number);
    return;
  }
  if (classesWithoutSteps_.count(uid) != 0) return;
  const VersionTransitionRegistry::StepMap* steps = VersionTransitionRegistry::getStepMap(uid);
  if (steps == nullptr || steps->empty()) {
    classesWithoutSteps_.insert(uid);
    return;
  }
  bool planned = false;
  for (const auto& [vrm, record] : *steps) {
    const TransitionKey key{record->vrm, record->sub};
    if (!key.isNewerThan(current_)) continue;
    const VersionTransition* toRun = record;
    if (record->isReference()) {
      const VersionTransition* original = record->original;
      if (original == nullptr) continue;
      // The original runs in its own place, or the data holds its change already.
      if (TransitionKey{original->vrm, original->sub}.isNewerThan(current_)) continue;
      if (original->vrm.hasSameVersionRelease(current_.vrm)) continue;
      // The step is planned at the reference's place but runs the original's callback.
      toRun = original;
    }
    // The plan map orders the steps of all classes together, by key and then by uid, which gives
    // the run order.
    plan_.insert_or_assign(PlanKey{key, uid}, toRun);
    planned = true;
    if (log != nullptr && debugoption::storageLogTransitionInformation)
      addToLog(*log, MSG_TransitionPlanned, FNC_addObject, logtype::DeveloperOnly, 139,
               makeArguments(marked(uidText(uid)), marked(vrmText(key.vrm)), key.sub));
  }
  // A class whose steps are all older than the stored version is treated like one without steps,
  // so its later objects are skipped at once.
  if (planned) {
    objectsPerClass_[uid].insert(number);
  } else {
    classesWithoutSteps_.insert(uid);
  }
}

void VersionTransitionController::perform(ArrayDependencyList& context, const SmartPointer<LogSequence>& log,
                                          const Extra& extra) {
  const SmartPointer<ArrayDependencyList> list(&context);
  for (const auto& [place, record] : plan_) {
    if (record->callback == nullptr) continue;
    const std::set<std::uint32_t>& numbers = objectsPerClass_[place.uid];
    // A step may make the list drop objects (forgetObject): walk by number, not by iterator.
    for (auto next = numbers.begin(); next != numbers.end();) {
      const std::uint32_t number = *next;
      // Numbers with no item in the caller's map are skipped without running the step.
      auto found = objects_->find(number);
      if (found != objects_->end()) {
        currentItem_ = found->second.get();
        current_ = place.key;
        // current_ and currentItem_ describe the step in progress while its callback runs.
        TransitionEntry entry(list, currentItem_->getArray(), number, place.uid, place.key.vrm, log, extra);
        record->callback(entry);
        currentItem_ = nullptr;
        if (entry.isFailed())
          raise(MSG_ImpossibleConversion, FNC_perform, CLS_VersionTransitionController, kFile, 170,
                makeArguments(marked(namedsettings::supportAddress.getValue())));
      }
      // For example, with numbers {3, 5, 8}: if the step on 5 makes forgetObject drop 5 and 8,
      // upper_bound(5) reaches the end and no erased number is visited.
      next = numbers.upper_bound(number);
    }
  }
}

void VersionTransitionController::forgetObject(std::uint32_t number) {
  // Erasing from every class keeps a dropped number away from every later step, whatever class
  // planned it.
  for (auto& [uid, numbers] : objectsPerClass_) numbers.erase(number);
}

}  // namespace zor::base
