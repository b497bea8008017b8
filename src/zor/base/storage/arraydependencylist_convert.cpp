// The conversion of a read document's data, between the linking of its arrays and the making of its
// objects.
#include "zor/base/event/event.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/records.h"
#include "zor/base/storage/arraydependencylist.h"
#include "zor/base/storage/conversionhandler.h"
#include "zor/base/version/versiontransitioncontroller.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

// The source name passed, with a fixed number, to every log item and raise in this file.
constexpr const char* kFile = "base/arraydependencylist_convert";

// Puts untranslatedMark() in front of an argument text (a version or a source description) before
// it goes into a log item.
WString marked(const WString& text) { return untranslatedMark() + text; }

// Adds the items of `from` to `to`, oldest first.
void moveItems(LogSequence& from, LogSequence* to) {
  // With no target, the items stay in `from`; in convert, `from` is always the local conversion
  // log, so they are dropped with it.
  if (to == nullptr) return;
  // The lock is held over both the copy and the clear, so no item is added to `from` between them
  // and lost. The clear sends no notification, and a second call finds nothing to copy again.
  LogSequenceLock lock(from);
  for (auto item = from.createIterator(false, nullptr); !item->isAtEnd(); item->next()) to->add(*item->current(), undefinedIid);
  from.clear(noNotification);
}

}  // namespace

void ArrayDependencyList::convert(const Vrmbc& storedTarget, const Vrmbc& storedCurrent, ConversionHandler* handler,
                                  const SmartPointer<LogSequence>& log, const ConversionExtra& extra) {
  // Held for the whole call, so that failures of the handler's listeners are logged into the
  // caller's log, while the conversion's own items go to a separate log first.
  const ConversionHandler::ListenerLogScope listenerLog(log.getBody());
  // A black-listed version is only logged; the decision below still runs for it.
  if (ConversionHandler::isBlackListed(storedCurrent)) {
    Log::writeItem(MSG_ScdOnBlackList, FNC_convert, CLS_ArrayDependencyList, company::Torvel, logtype::InternalError,
                   makeArguments(marked(storedCurrent.toDottedString())), nullptr, kFile, 38, WString());
  }
  // The default handler decides when none is given, but `handler` itself stays null, so the
  // confirmation further down is skipped and the developer note is written instead.
  ConversionHandler& decider = handler != nullptr ? *handler : ConversionHandler::getDefault();
  switch (decider.check(storedTarget, storedCurrent).status) {
    case ConversionDecision::current:
      return;
    case ConversionDecision::convert:
      break;
    case ConversionDecision::incompatible:
      raise(MSG_IncompatibleDataVersion, FNC_convert, CLS_ArrayDependencyList, kFile, 47);
    case ConversionDecision::aborted:
      raise(MSG_ConversionAborted, FNC_convert, CLS_ArrayDependencyList, kFile, 49);
    default:
      raise(MSG_UnknownConversionMethod, FNC_convert, CLS_ArrayDependencyList, kFile, 51);
  }

  // The conversion logs apart: the caller's log gets its items unless the conversion is refused.
  const SmartPointer<LogSequence> conversionLog(new LogHistory(2000));
  bool changed = false;
  // If a transition raises, what it logged up to then still reaches the caller's log before the
  // failure propagates.
  try {
    changed = runConversion(storedTarget, conversionLog, extra);
  } catch (const Exception&) {
    moveItems(*conversionLog, log.getBody());
    throw;
  }
  // Nothing changed: the items are passed on and no confirmation is asked.
  if (!changed) {
    moveItems(*conversionLog, log.getBody());
    return;
  }
  if (handler == nullptr) {
    moveItems(*conversionLog, log.getBody());
    Log::writeItem(MSG_FileConversionNeeded, FNC_convert, CLS_ArrayDependencyList, company::Torvel,
                   logtype::DeveloperOnly, nullptr, nullptr, kFile, 71, WString());
    return;
  }
  // A refusal raises before moveItems, so everything the conversion logged is dropped with the
  // local log and the caller's log stays as it was.
  if (!handler->confirmConversion(storedTarget, storedCurrent))
    raise(MSG_ConversionAborted, FNC_convert, CLS_ArrayDependencyList, kFile, 75);
  moveItems(*conversionLog, log.getBody());
  // A log type of 0 writes no conversion message.
  if (handler->getLogType() != 0) {
    Log::writeItem(MSG_FileConverted, FNC_convert, CLS_ArrayDependencyList, company::Torvel, handler->getLogType(),
                   makeArguments(marked(handler->describeSource())), nullptr, kFile, 80, WString());
  }
}

bool ArrayDependencyList::runConversion(const Vrmbc& storedTarget, const SmartPointer<LogSequence>& log,
                                        const ConversionExtra& extra) {
  // From here on elements may move: the holders follow them through their links.
  for (const auto& [number, item] : dynamicItems_) item->attachLinks();
  // Each call makes a new controller and replaces the one from the previous conversion, which
  // getController answers.
  controller_ = SmartPointer<VersionTransitionController>(new VersionTransitionController());
  return controller_->performTransitions(*this, dynamicItems_, storedTarget, 0, log, extra);
}

}  // namespace zor::base
