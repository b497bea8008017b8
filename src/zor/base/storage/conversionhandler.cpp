/*
 * Decides whether stored data is current, must be converted or is incompatible, and tells
 * listeners through ConversionEvents. check tries its rules in a fixed order, and only the first
 * that applies counts; each rule that applies is sent as a report through report and deliver. A
 * conversion is asked about separately through askForConversion or confirmConversion, whose
 * question event carries the listeners' answer back. Listener failures go to the log and also to
 * the thread-local listenerLog, which ListenerLogScope sets for the span of a read and which
 * scopes restore as they end.
 */
#include "zor/base/storage/conversionhandler.h"

#include <algorithm>
#include <array>

#include "zor/base/log/logsequence.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/log.h"

namespace zor::base {
namespace {

// The log sequence of the conversion that runs on this thread, if any.
thread_local LogSequence* listenerLog = nullptr;

}  // namespace

// --- ConversionEvent ------------------------------------------------------------------------------------

ConversionEvent::ConversionEvent(const Vrmbc& storedTarget, const Vrmbc& storedCurrent,
                                 const ConversionDecision& decision, bool report, const os::WindowsPath& source)
    : storedTarget_(storedTarget),
      storedCurrent_(storedCurrent),
      decision_(decision),
      report_(report ? 1 : 0),
      source_(source) {}

// --- ConversionHandler ----------------------------------------------------------------------------------

bool ConversionHandler::isBlackListed(const Vrmbc& storedCurrent) {
  // Compared with Vrmbc equality, so only these three exact versions match, not the ones between
  // them.
  static constexpr std::array<Vrmbc, 3> blackList{Vrmbc(1, 3, 0, 42), Vrmbc(1, 3, 0, 43), Vrmbc(1, 3, 0, 44)};
  return std::find(blackList.begin(), blackList.end(), storedCurrent) != blackList.end();
}

ConversionHandler::ConversionHandler() = default;

ConversionHandler::ConversionHandler(bool acceptNewer, bool acceptOld)
    : acceptNewer_(acceptNewer), acceptOld_(acceptOld) {}

ConversionHandler::~ConversionHandler() = default;

ConversionDecision ConversionHandler::check(const Vrmbc& storedTarget, const Vrmbc& storedCurrent) {
  using D = ConversionDecision;
  if (storedCurrent.getBuild() != 0 && storedCurrent < minimumScd_)
    return report(storedTarget, storedCurrent, {D::incompatible, D::belowMinimum});
  // This rule runs only after rule 1, so data that is both below the minimum and newer than known
  // is reported as belowMinimum.
  if (storedTarget > transitionThresholdVrmbc && !VersionTransitionRegistry::isKnownVrm(storedTarget) && !acceptNewer_)
    return report(storedTarget, storedCurrent, {D::incompatible, D::newerThanKnown});
  if (storedCurrent < oldestConvertible && !acceptOld_)
    return report(storedTarget, storedCurrent, {D::incompatible, D::tooOld});
  // Both bounds must hold: the STD is not above the running data version and the SCD is not below
  // it. The SCD must also share its version and release.
  if (storedTarget <= currentDataVrmbc && currentDataVrmbc <= storedCurrent &&
      storedCurrent.hasSameVersionRelease(currentDataVrmbc))
    return report(storedTarget, storedCurrent, {D::current, 0});
  // Not reported: listeners hear of a conversion only when a caller asks them through
  // askForConversion or confirmConversion.
  return {D::convert, 0};
}

ConversionDecision ConversionHandler::report(const Vrmbc& storedTarget, const Vrmbc& storedCurrent,
                                             const ConversionDecision& decision) {
  // The event carries path_ only, not the entry path, so listeners that want the archive entry
  // must ask the handler.
  SmartPointer<ConversionEvent> event(new ConversionEvent(storedTarget, storedCurrent, decision, true, path_));
  deliver(*event);
  return decision;
}

bool ConversionHandler::askForConversion(const Vrmbc& storedTarget, const Vrmbc& storedCurrent) {
  // No event is built without listeners, so a conversion goes ahead unasked.
  if (!hasListeners()) return true;
  SmartPointer<ConversionEvent> event(
      new ConversionEvent(storedTarget, storedCurrent, {ConversionDecision::convert, 0}, false, path_));
  deliver(*event);
  // The answer starts false, so the question is refused unless some listener sets it to true.
  return event->getAnswer();
}

bool ConversionHandler::confirmConversion(const Vrmbc& storedTarget, const Vrmbc& storedCurrent) {
  if (askForConversion(storedTarget, storedCurrent)) return true;
  // The refusal is reported as status aborted before false is returned, so listeners see it.
  report(storedTarget, storedCurrent, {ConversionDecision::aborted, 0});
  return false;
}

void ConversionHandler::deliver(ConversionEvent& event) {
  // sendKeeping keeps the failing listener registered. The failure is logged first, then added to
  // the thread's log sequence when a ListenerLogScope has set one.
  sendKeeping(event, [](const Exception& failure) {
    Log::write(failure, false);
    if (listenerLog != nullptr) listenerLog->add(failure, undefinedIid);
  });
}

WString ConversionHandler::describeSource() const {
  if (!hasEntryPath()) return path_.getText();
  return entryPath_.getText() + u" (" + path_.getText() + u")";
}

ConversionHandler& ConversionHandler::getDefault() {
  // A function-local static is initialized once, even under concurrent first calls; the
  // SmartPointer releases the handler at exit.
  static const SmartPointer<ConversionHandler> handler(new ConversionHandler());
  return *handler;
}

// The outer log is saved and restored by the destructor, so nested scopes unwind correctly only
// when they end in reverse order.
ConversionHandler::ListenerLogScope::ListenerLogScope(LogSequence* log) : previous_(listenerLog) { listenerLog = log; }

ConversionHandler::ListenerLogScope::~ListenerLogScope() { listenerLog = previous_; }

}  // namespace zor::base
