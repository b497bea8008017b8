/*
 * Keeps the process's registered version transitions and answers conversion queries from them.
 * registerTransitions holds an exclusive lock, checks the global branch and release lists on first
 * use, and then registers each record in turn. A record is classified against its class's last
 * entry, a reference is tied to its original, a rebirth or retransition marks earlier entries
 * superseded, and limited-kind records are grouped into lines by version. closeRegistration
 * validates the lines and any unreferenced originals, turns each class's entries into a step map
 * and blocking ranges, and rejects versions newer than currentDataVrmbc. The queries take a shared
 * lock. VersionTransitionRegistry forwards every call to the process tables, or to those a
 * Substitute installs.
 */
#include "zor/base/version/versiontransitionregistry.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/records.h"
#include "zor/base/version/versiontransitionclassification.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/versiontransitionregistry";

WString marked(const WString& text) { return untranslatedMark() + text; }

// The version and sub-number of a transition, as a pair of message arguments.
std::unique_ptr<LogArguments> vrmAndSub(const VersionTransition& record) {
  return makeArguments(marked(vrmText(record.vrm)), record.sub);
}

// Reference version and sub, original version and sub.
std::unique_ptr<LogArguments> referenceAndOriginal(const VersionTransition& reference) {
  return makeArguments(marked(vrmText(reference.vrm)), reference.sub, marked(vrmText(reference.vrmOfOriginal)),
                       reference.subOfOriginal);
}

// Raises with the record's dump as comment and optional message arguments. The noreturn
// declaration lets callers treat it as the end of their path.
[[noreturn]] void failOn(const VersionTransition& record, const MessageRecord& reason, const FunctionRecord& function,
                         std::int32_t line, std::unique_ptr<LogArguments> arguments = nullptr) {
  raiseTransitionFailure(reason, function, CLS_VersionTransitionRegistry, kFile, line, record.dumpText(),
                         std::move(arguments));
}

bool anyIn(const VrmbcList& list, const Vrmbc& low, const Vrmbc& high, bool includeHigh) {
  for (const Vrmbc& v : list)
    if (low <= v && (v < high || (includeHigh && v == high))) return true;
  return false;
}

// A blocking range must be valid. It must hold no data-branch version from start to end, both
// included, and no release version from start up to, but not including, end.
void checkBlockingRange(const VersionRange& range) {
  if (!range.isValid())
    raiseTransitionFailure(MSG_InvalidBlockingRange, FNC_checkBlockingRange, CLS_VersionTransitionRegistry, kFile,
                           512, range.start->dumpText() + u"\r\n" + range.end->dumpText(),
                           makeArguments(marked(vrmText(range.start->vrm)), range.start->sub,
                                         marked(vrmText(range.end->vrm)), range.end->sub,
                                         marked(uidText(range.start->uid))));
  const Vrmbc& start = range.start->vrm;
  const Vrmbc& end = range.end->vrm;
  if (anyIn(branchVrmbcList(), start, end, true))
    raiseTransitionFailure(MSG_BlockingRangeBlocksDataBranch, FNC_checkBlockingRange, CLS_VersionTransitionRegistry,
                           kFile, 520, WString(), makeArguments(marked(range.toText())));
  if (anyIn(releaseVrmbcList(), start, end, false))
    raiseTransitionFailure(MSG_BlockingRangeBlocksGlobalLine, FNC_checkBlockingRange, CLS_VersionTransitionRegistry,
                           kFile, 524, WString(), makeArguments(marked(range.toText())));
}

// The step of a superseded transition must refuse to run with exactly "Transition blocked.".
void checkBlockedStep(const VersionTransition& record) {
  // Runs the step on a default entry. Only the exception that isTransitionBlocked recognizes lets
  // registration pass; a normal return or any other exception raises the failure.
  TransitionEntry entry;
  try {
    record.callback(entry);
  } catch (const Exception& failure) {
    if (VersionTransitionRegistry::isTransitionBlocked(failure)) return;
  } catch (...) {
  }
  failOn(record, MSG_BlockedTransitionWithoutMacro, FNC_closeRegistration, 488);
}

}  // namespace

// classes are kept by uid and lines by version. branchMaxima holds the highest version registered
// for each release key. open stays true until closeRegistration.
struct VersionTransitionTables::State {
  std::map<Uid, ClassTransitions> classes;
  std::map<Vrmbc, std::unique_ptr<VersionTransitionLine>> lines;
  std::map<std::uint32_t, Vrmbc> branchMaxima;
  bool open = true;
};

VersionTransitionTables::VersionTransitionTables() = default;
VersionTransitionTables::~VersionTransitionTables() = default;

// Before any registration there is no state, and that counts as open.
bool VersionTransitionTables::isOpen() const {
  std::shared_lock lock(mutex_);
  return state_ == nullptr || state_->open;
}

void VersionTransitionTables::clear() {
  std::unique_lock lock(mutex_);
  // Dropping the state makes the next registration recheck the global lists and start from empty
  // tables. Pointers handed out by the queries point into this state.
  state_.reset();
}

// --- Registration ------------------------------------------------------------------------------

void VersionTransitionTables::registerTransitions(VersionTransition* records, std::int32_t count) {
  std::unique_lock lock(mutex_);
  if (state_ != nullptr && !state_->open)
    raiseTransitionFailure(MSG_TransitionRegistrationClosed, FNC_registerTransitions, CLS_VersionTransitionRegistry,
                           kFile, 101, WString());
  // The global lists are checked only when the state is first created, not on every batch.
  if (state_ == nullptr) {
    if (!checkBranchList())
      raiseTransitionFailure(MSG_DataBranchLineTableIncorrect, FNC_registerTransitions,
                             CLS_VersionTransitionRegistry, kFile, 105, WString());
    if (!checkReleaseList())
      raiseTransitionFailure(MSG_GlobalTransitionLineOrderIncorrect, FNC_registerTransitions,
                             CLS_VersionTransitionRegistry, kFile, 108, WString());
    if (!checkReleaseListAgainstBranch())
      raiseTransitionFailure(MSG_GlobalTransitionLineAfterBranch, FNC_registerTransitions,
                             CLS_VersionTransitionRegistry, kFile, 111, WString());
    state_ = std::make_unique<State>();
  }
  // The tables keep pointers to these records and write their original field, so the array must
  // outlive the tables. A failure stops the batch, and the batch's earlier records stay
  // registered.
  for (std::int32_t i = 0; i < count; ++i) registerOne(records[i]);
}

void VersionTransitionTables::registerOne(VersionTransition& record) {
  // created tells the rollback below whether this record brought the class into the tables.
  auto [found, created] = state_->classes.try_emplace(record.uid);
  ClassTransitions& cls = found->second;
  cls.uid = record.uid;
  bool addedAfterBranch = false;
  try {
    checkTransition(record, cls, addedAfterBranch);
    switch (record.kind) {
      case transitionkind::Birth:
      case transitionkind::Transition:
        // Birth and Transition need only the order check against the class's last entry.
        classifyAgainstLast(record, cls, false);
        break;
      case transitionkind::Rebirth:
        checkRebirth(record, cls);
        break;
      case transitionkind::Retransition:
        checkRetransition(record, cls);
        break;
      case transitionkind::Limited:
      case transitionkind::Read:
      case transitionkind::Write:
        classifyAgainstLast(record, cls, false);
        addToLine(record);
        break;
      case transitionkind::Relimited:
        // A Relimited record is checked like a retransition, superseding the last entry, and then
        // joins the line of its version.
        checkRetransition(record, cls);
        addToLine(record);
        break;
      case transitionkind::BirthRef:
      case transitionkind::TransitionRef:
        // References are order-checked only in the cases classifyAgainstLast allows, and must then
        // find their original.
        classifyAgainstLast(record, cls, true);
        linkReferenceToOriginal(record, cls);
        break;
      case transitionkind::LimitedRef:
      case transitionkind::ReadRef:
      case transitionkind::WriteRef:
        classifyAgainstLast(record, cls, true);
        linkReferenceToOriginal(record, cls);
        addToLine(record);
        break;
      default:
        failOn(record, MSG_UnknownTransitionType, FNC_registerTransitions, 157);
    }
  } catch (...) {
    // Nothing of the failing transition stays behind.
    if (addedAfterBranch) cls.afterBranch.erase(record.vrm);
    if (created) state_->classes.erase(found);
    throw;
  }

  // A Read (ref) record leaves referenceMaximum alone, and a Read record leaves ownMaximum alone.
  // The other kinds assign rather than compare, so each field holds the version of the latest such
  // record of the class.
  if (record.isReference()) {
    if (record.kind != transitionkind::ReadRef) cls.referenceMaximum = record.vrm;
  } else if (record.kind != transitionkind::Read) {
    cls.ownMaximum = record.vrm;
  }
  // Keeps the highest version seen under each release key, whatever order the records arrive in.
  auto [maximum, inserted] = state_->branchMaxima.try_emplace(releaseKey(record.vrm), record.vrm);
  if (!inserted && maximum->second < record.vrm) maximum->second = record.vrm;
  // Appended only after every check passed, so a failed record never becomes the predecessor of
  // the next one.
  cls.entries.push_back(ClassTransitions::Entry{&record, false});
}

void VersionTransitionTables::checkTransition(const VersionTransition& record, ClassTransitions& cls,
                                              bool& addedAfterBranch) {
  // A version above transitionThresholdVrmbc must not also be a release version, and no transition
  // may sit on a branch version.
  if (record.vrm > transitionThresholdVrmbc && isReleaseVersion(record.vrm))
    failOn(record, MSG_VersionUsedByTransitionAndGtl, FNC_checkTransition, 201, vrmAndSub(record));
  if (isBranchVersion(record.vrm))
    failOn(record, MSG_VersionUsedByTransitionAndDbl, FNC_checkTransition, 203, vrmAndSub(record));
  // insert().second is false when another record of the class already added this version, so the
  // rollback will not erase that record's entry.
  if (isAfterBranchVersion(record.vrm)) addedAfterBranch = cls.afterBranch.insert(record.vrm).second;
}

void VersionTransitionTables::classifyAgainstLast(const VersionTransition& record, const ClassTransitions& cls,
                                                  bool reference) {
  const VersionTransition* previous = cls.entries.empty() ? nullptr : cls.entries.back().record;
  // A reference is classified only when it has no predecessor or its predecessor shares its
  // version and release; across release slots its order is not checked.
  if (!reference || previous == nullptr || previous->vrm.hasSameVersionRelease(record.vrm))
    VersionTransitionClassification::classify(record, previous);
}

void VersionTransitionTables::checkRebirth(const VersionTransition& record, ClassTransitions& cls) {
  if (isAfterBranchVersion(record.vrm)) failOn(record, MSG_RebirthAfterDbl, FNC_checkRebirth, 218, vrmAndSub(record));
  // A rebirth needs a birth before it like every other kind.
  if (cls.entries.empty()) VersionTransitionClassification::classify(record, nullptr);
  // Unlike a retransition, a rebirth is classified against every earlier entry. All of them are
  // then superseded, so collectStepsAndRanges covers them with one blocking range ending at the
  // rebirth.
  for (const ClassTransitions::Entry& entry : cls.entries) VersionTransitionClassification::classify(record, entry.record);
  for (ClassTransitions::Entry& entry : cls.entries) entry.superseded = true;
}

void VersionTransitionTables::checkRetransition(const VersionTransition& record, ClassTransitions& cls) {
  if (isAfterBranchVersion(record.vrm))
    failOn(record, MSG_RetransitionAfterDbl, FNC_checkRetransition, 227, vrmAndSub(record));
  // With no entries, classify only checks for a Birth, which a Retransition or Relimited record
  // never is, so this always fails.
  if (cls.entries.empty()) {
    VersionTransitionClassification::classify(record, nullptr);
    return;
  }
  VersionTransitionClassification::classify(record, cls.entries.back().record);
  // Only the last entry is superseded; earlier steps stay in force.
  cls.entries.back().superseded = true;
}

void VersionTransitionTables::linkReferenceToOriginal(VersionTransition& record, ClassTransitions& cls) {
  const VersionTransition* original = nullptr;
  // Searched from the newest entry back, stopping at the first match on both version and
  // sub-number.
  for (auto entry = cls.entries.rbegin(); entry != cls.entries.rend() && original == nullptr; ++entry)
    if (entry->record->vrm == record.vrmOfOriginal && entry->record->sub == record.subOfOriginal)
      original = entry->record;
  if (original == nullptr)
    failOn(record, MSG_OriginalTransitionNotFound, FNC_linkReferenceToOriginal, 243, referenceAndOriginal(record));
  checkOriginal(record, *original, cls);
  record.original = original;
  // Removing the original's version makes a second reference fail the afterBranch test in
  // checkOriginal. It also keeps the original out of the unreferenced-originals check at closing.
  cls.afterBranch.erase(original->vrm);
}

void VersionTransitionTables::checkOriginal(const VersionTransition& reference, const VersionTransition& original,
                                            const ClassTransitions& cls) {
  if (VersionTransition::originalKindOf(reference.kind) != original.kind)
    failOn(reference, MSG_TransitionTypesDoNotMatch, FNC_checkOriginal, 253,
           makeArguments(marked(vrmText(original.vrm)), original.sub, marked(original.getKindName()),
                         marked(vrmText(reference.vrm)), reference.sub, marked(reference.getKindName())));
  if (!isAfterBranchVersion(original.vrm))
    failOn(reference, MSG_OriginalTransitionNotAfterDbl, FNC_checkOriginal, 257, referenceAndOriginal(reference));
  // A data-branch version anywhere from the original to the reference, both included, fails. A
  // release version fails only when it lies below the reference's version.
  if (anyIn(branchVrmbcList(), original.vrm, reference.vrm, true))
    failOn(reference, MSG_DataBranchBetweenReferenceAndOriginal, FNC_checkOriginal, 259,
           referenceAndOriginal(reference));
  if (anyIn(releaseVrmbcList(), original.vrm, reference.vrm, false))
    failOn(reference, MSG_GlobalLineBetweenReferenceAndOriginal, FNC_checkOriginal, 262,
           referenceAndOriginal(reference));
  if (cls.afterBranch.count(original.vrm) == 0)
    failOn(reference, MSG_MultipleReferencesToOriginal, FNC_checkOriginal, 265, referenceAndOriginal(reference));
}

void VersionTransitionTables::addToLine(const VersionTransition& record) {
  // operator[] creates the slot, so a line is made on the first record of its version.
  std::unique_ptr<VersionTransitionLine>& line = state_->lines[record.vrm];
  if (line == nullptr) line = std::make_unique<VersionTransitionLine>();
  line->add(record);
}

// --- Closing -----------------------------------------------------------------------------------

void VersionTransitionTables::closeRegistration(bool releaseWorkData) {
  std::unique_lock lock(mutex_);
  // Closing before any registration leaves an empty, closed state, so later registrations fail as
  // closed.
  if (state_ == nullptr) {
    state_ = std::make_unique<State>();
    state_->open = false;
    return;
  }
  // A second close does nothing.
  if (!state_->open) return;
  state_->open = false;
  if (state_->classes.empty()) return;

  checkLines();
  // Lines are checked before they may be dropped. With releaseWorkData, later queries rely only on
  // the step maps, blocking ranges and branch maxima.
  if (releaseWorkData) state_->lines.clear();

  Vrmbc maximum;
  for (auto& [uid, cls] : state_->classes) {
    checkOriginalTransitionsWithoutReferences(cls);
    // Because of the else, referenceMaximum is compared only when ownMaximum is not greater. For
    // example, with maximum 3, own 4 and reference 5, maximum becomes 4.
    if (cls.ownMaximum > maximum)
      maximum = cls.ownMaximum;
    else if (cls.referenceMaximum > maximum)
      maximum = cls.referenceMaximum;
    collectStepsAndRanges(cls);
    // Entries are dropped only after collectStepsAndRanges has turned them into the step map and
    // ranges.
    if (releaseWorkData) cls.entries.clear();
  }
  if (maximum > currentDataVrmbc)
    raiseTransitionFailure(MSG_NewerTransitionFound, FNC_closeRegistration, CLS_VersionTransitionRegistry, kFile, 302,
                           u"  _vrm      = " + vrmText(maximum) + u"\r\n");
}

void VersionTransitionTables::checkLines() {
  // The counter calls countBranchKeys directly because mutex_ is already held exclusively here,
  // and countBranchKeysInRange would lock it again.
  auto counter = [this](std::uint32_t low, std::uint32_t high) { return countBranchKeys(low, high); };
  for (const auto& [vrm, line] : state_->lines) {
    line->checkIntegrity(counter);
    if (line->isRelimited()) checkRelimitedLine(*line, vrm);
  }
}

void VersionTransitionTables::checkRelimitedLine(const VersionTransitionLine& line, const Vrmbc& vrm) {
  const VersionTransitionLine* original = nullptr;
  Vrmbc originalVrm;
  // lower_bound(vrm) finds this line itself, so the loop steps back first and then searches the
  // lower versions, nearest first.
  for (auto it = state_->lines.lower_bound(vrm); it != state_->lines.begin() && original == nullptr;) {
    --it;
    if (line.matchesWritePattern(*it->second)) {
      original = it->second.get();
      originalVrm = it->first;
    }
  }
  if (original == nullptr)
    raiseTransitionFailure(MSG_OriginalLimitedLineNotFound, FNC_closeRegistration, CLS_VersionTransitionRegistry,
                           kFile, 325, line.dumpText());
  // No class of the matched line, base included, may have an entry strictly between the two
  // versions.
  std::set<Uid> uids;
  original->collectUids(true, uids);
  for (Uid uid : uids) {
    auto cls = state_->classes.find(uid);
    if (cls == state_->classes.end()) continue;
    for (const ClassTransitions::Entry& entry : cls->second.entries)
      if (originalVrm < entry.record->vrm && entry.record->vrm < vrm)
        raiseTransitionFailure(MSG_InvalidRelimitedLineUsage, FNC_closeRegistration, CLS_VersionTransitionRegistry,
                               kFile, 335, line.dumpText() + u"used by\r\n" + entry.record->dumpText());
  }
}

void VersionTransitionTables::checkOriginalTransitionsWithoutReferences(const ClassTransitions& cls) {
  SmartPointer<Array> versions(new Array());
  std::int32_t number = 0;
  // Versions still in afterBranch are originals that no reference claimed. Those sharing version
  // and release with currentDataVrmbc are exempt; the rest are numbered 1, 2, ... into one
  // failure.
  for (const Vrmbc& vrm : cls.afterBranch) {
    if (vrm.hasSameVersionRelease(currentDataVrmbc)) continue;
    versions->addWString(StringConverter::toWString(++number), vrmText(vrm), noNotification);
  }
  if (number == 0) return;
  raiseTransitionFailure(MSG_OriginalTransitionsWithoutReferences, FNC_checkOriginalTransitionsWithoutReferences,
                         CLS_VersionTransitionRegistry, kFile, 352, u"  _uid      = " + uidText(cls.uid) + u"\r\n",
                         nullptr, std::make_unique<LogDataArray>(versions));
}

// For example, entries A and B superseded and C not give one range from A to C, keyed by A's
// version. Superseded entries at the end, with no later entry, give no range. Steps of superseded
// entries must refuse to run; steps of the other entries enter the step map by version.
void VersionTransitionTables::collectStepsAndRanges(ClassTransitions& cls) {
  const VersionTransition* start = nullptr;
  for (const ClassTransitions::Entry& entry : cls.entries) {
    const VersionTransition& record = *entry.record;
    if (entry.superseded) {
      if (record.callback != nullptr) checkBlockedStep(record);
      if (start == nullptr) start = &record;
      continue;
    }
    if (start != nullptr) {
      const VersionRange& range = cls.blockingRanges.insert_or_assign(start->vrm, VersionRange{start, &record}).first->second;
      checkBlockingRange(range);
      start = nullptr;
    }
    // A later entry at the same version replaces the earlier step.
    if (record.hasStep()) cls.stepMap.insert_or_assign(record.vrm, &record);
  }
}

// --- Queries -----------------------------------------------------------------------------------

void VersionTransitionTables::getMaximumVrm(Uid uid, bool onlyIfGreater, Vrmbc& referenceMaximum,
                                            Vrmbc& ownMaximum) const {
  std::shared_lock lock(mutex_);
  const ClassTransitions* cls = findClass(uid);
  if (cls == nullptr)
    raiseTransitionFailure(MSG_MaximumVrmNotFound, FNC_getMaximumVrm, CLS_VersionTransitionRegistry, kFile, 382,
                           WString(), makeArguments(marked(uidText(uid))));
  // With onlyIfGreater the outputs are only ever raised, so repeated calls collect the maximum
  // over several classes. Without it they are overwritten.
  if (!onlyIfGreater || cls->referenceMaximum > referenceMaximum) referenceMaximum = cls->referenceMaximum;
  if (!onlyIfGreater || cls->ownMaximum > ownMaximum) ownMaximum = cls->ownMaximum;
}

// The pointer refers into the state, so it lives only as long as that state does.
const VersionTransitionTables::StepMap* VersionTransitionTables::getStepMap(Uid uid) const {
  std::shared_lock lock(mutex_);
  const ClassTransitions* cls = findClass(uid);
  return cls != nullptr ? &cls->stepMap : nullptr;
}

const VersionRange* VersionTransitionTables::findBlockingRange(Uid uid, const Vrmbc& vrm) const {
  std::shared_lock lock(mutex_);
  const ClassTransitions* cls = findClass(uid);
  if (cls == nullptr) return nullptr;
  // Ranges are tried in order of their start version; the first that contains vrm is the answer.
  for (const auto& [start, range] : cls->blockingRanges)
    if (range.contains(vrm)) return &range;
  return nullptr;
}

// Takes no lock; every caller already holds mutex_.
const ClassTransitions* VersionTransitionTables::findClass(Uid uid) const {
  if (state_ == nullptr) return nullptr;
  auto cls = state_->classes.find(uid);
  return cls != state_->classes.end() ? &cls->second : nullptr;
}

bool VersionTransitionTables::isKnownVrm(const Vrmbc& vrm) const {
  std::shared_lock lock(mutex_);
  // Answers false until registration is closed.
  if (state_ == nullptr || state_->open) return false;
  auto maximum = state_->branchMaxima.find(releaseKey(vrm));
  // For example, if the highest version under the key is 6.3, then 6.2 is known and 6.4 is not.
  return maximum != state_->branchMaxima.end() && vrm <= maximum->second;
}

std::int32_t VersionTransitionTables::countBranchKeysInRange(std::uint32_t low, std::uint32_t high) const {
  std::shared_lock lock(mutex_);
  if (state_ == nullptr || state_->open) return 0;
  return countBranchKeys(low, high);
}

std::int32_t VersionTransitionTables::countBranchKeys(std::uint32_t low, std::uint32_t high) const {
  if (state_ == nullptr || low > high) return 0;
  const auto& maxima = state_->branchMaxima;
  // Counts the release keys from low to high, both included. For example, keys {10, 12, 15} with
  // low 10 and high 12 give 2.
  return static_cast<std::int32_t>(std::distance(maxima.lower_bound(low), maxima.upper_bound(high)));
}

// --- The process-wide registry -----------------------------------------------------------------

namespace {

VersionTransitionTables& processTables() {
  static VersionTransitionTables tables;
  return tables;
}

std::atomic<VersionTransitionTables*>& currentTables() {
  // Points at the process tables until a Substitute swaps it.
  static std::atomic<VersionTransitionTables*> current{&processTables()};
  return current;
}

void releaseProcessTables() { processTables().clear(); }

}  // namespace

VersionTransitionTables& VersionTransitionRegistry::tables() { return *currentTables().load(); }

void VersionTransitionRegistry::registerTransitions(VersionTransition* records, std::int32_t count) {
  static std::once_flag cleanup;
  // The cleanup is handed to GlobalRegistry::add once per process, on the first registration.
  std::call_once(cleanup, [] { GlobalRegistry::add(&releaseProcessTables, 0); });
  tables().registerTransitions(records, count);
}

void VersionTransitionRegistry::closeRegistration(bool releaseWorkData) { tables().closeRegistration(releaseWorkData); }

void VersionTransitionRegistry::getMaximumVrm(Uid uid, bool onlyIfGreater, Vrmbc& referenceMaximum,
                                              Vrmbc& ownMaximum) {
  tables().getMaximumVrm(uid, onlyIfGreater, referenceMaximum, ownMaximum);
}

const VersionTransitionRegistry::StepMap* VersionTransitionRegistry::getStepMap(Uid uid) {
  return tables().getStepMap(uid);
}

const VersionRange* VersionTransitionRegistry::findBlockingRange(Uid uid, const Vrmbc& vrm) {
  return tables().findBlockingRange(uid, vrm);
}

bool VersionTransitionRegistry::isKnownVrm(const Vrmbc& vrm) { return tables().isKnownVrm(vrm); }

std::int32_t VersionTransitionRegistry::countBranchKeysInRange(std::uint32_t low, std::uint32_t high) {
  return tables().countBranchKeysInRange(low, high);
}

// Superseded steps call this to refuse to run, and checkBlockedStep looks for its exception.
void VersionTransitionRegistry::throwTransitionBlockedException() {
  raise(MSG_TransitionBlocked, FNC_throwTransitionBlockedException, CLS_VersionTransitionRegistry, kFile, 456);
}

// Compares the message, function and class records by address, so only the exception raised by
// throwTransitionBlockedException matches.
bool VersionTransitionRegistry::isTransitionBlocked(const LogItemBase& failure) {
  return failure.getReason() == &MSG_TransitionBlocked &&
         failure.getFunction() == &FNC_throwTransitionBlockedException &&
         failure.getClass() == &CLS_VersionTransitionRegistry;
}

// Installs tables_ as the current tables for the Substitute's lifetime. The destructor restores
// the saved pointer, so nested substitutes restore correctly only when they end in reverse order.
VersionTransitionRegistry::Substitute::Substitute() : previous_(currentTables().exchange(&tables_)) {}

VersionTransitionRegistry::Substitute::~Substitute() { currentTables().store(previous_); }

}  // namespace zor::base
