/*
 * Fans every log item out to three sequences, and stores two of them. handle holds the mutex while
 * the item goes to history, summary and notices, so items from several threads reach all three in
 * the same order. write stores history and summary under fixed keys, and read loads them back and
 * empties the notices. The wrapper forwards items, so it can be installed as the global handler.
 */
#include "zor/base/log/defaultloghandler.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/storablelogdata.h"

namespace zor::base {

namespace {

// These keys name the elements in the stored array; they equal the sequence names set in the
// constructor.
const WString historyKey = u"History";
const WString summaryKey = u"Summary";

}  // namespace

DefaultLogHandler::DefaultLogHandler()
    : history_(new LogHistory(capacity)), summary_(new LogSummary(capacity)), notices_(new LogInteractive(capacity)) {
  history_->setName(u"History");
  summary_->setName(u"Summary");
  notices_->setName(u"Notices");
}

DefaultLogHandler::~DefaultLogHandler() = default;

void DefaultLogHandler::handle(const LogItemBase& item) {
  MutexLocker locked(handling_);
  // undefinedIid is passed to each add, as to the other undefinedIid calls in this file.
  history_->add(item, undefinedIid);
  summary_->add(item, undefinedIid);
  notices_->add(item, undefinedIid);
}

void DefaultLogHandler::write(Array& array) {
  array.addArray(historyKey, history_->toArray(), undefinedIid);
  array.addArray(summaryKey, summary_->toArray(), undefinedIid);
}

void DefaultLogHandler::read(Array& array, bool notify) {
  // Both are looked up before either sequence changes.
  SmartPointer<Array> history = storedArray(array, historyKey, CLS_DefaultLogHandler);
  SmartPointer<Array> summary = storedArray(array, summaryKey, CLS_DefaultLogHandler);
  history_->read(*history, notify);
  summary_->read(*summary, notify);
  // With notify false, noNotification clears the notices without announcing it.
  notices_->clear(notify ? undefinedIid : noNotification);
}

// An empty pointer: the Storable clone machinery turns this into its clone error.
SmartPointer<Storable> DefaultLogHandler::createClone() const { return SmartPointer<Storable>(); }

DefaultLogHandlerWrapper::DefaultLogHandlerWrapper(SmartPointer<DefaultLogHandler> handler)
    : handler_(std::move(handler)) {}

DefaultLogHandlerWrapper::~DefaultLogHandlerWrapper() = default;

void DefaultLogHandlerWrapper::handle(const LogItemBase& item) { handler_->handle(item); }

}  // namespace zor::base
