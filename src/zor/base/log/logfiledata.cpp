/*
 * Stores a set of log sequences and, when needed, the default log handler. Sequences are kept in
 * an array that allows duplicate names, keyed by each sequence's name. write copies them under
 * "Sequences" and adds "LogHandler" when a handler must travel with them. read builds both from
 * the stored array before replacing anything.
 */
#include "zor/base/log/logfiledata.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/storablelogdata.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/log.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/logfiledata";

const WString sequencesKey = u"Sequences";
const WString logHandlerKey = u"LogHandler";

// The storable of the element as a T: a storable value without storable, or with one of another
// class, raises "SmartPointer downcast fails."; any other value the array's error.
template <class T, class Key>
SmartPointer<T> storedAs(const Array& array, const Key& key, std::int32_t line) {
  const ValueType* value = array.getValue(key);
  // A Storable value with class uid 0 holds no object; it is reported as a failed downcast rather
  // than passed to getStorable.
  if (value == nullptr || (value->getType() == ValueEnum::Storable && value->getClassUid() == 0)) {
    raise(MSG_SmartPointerDowncastFails, FNC_read, CLS_LogFileData, kFile, line);
  }
  // The object is held by the array, and the returned SmartPointer shares it.
  auto* object = dynamic_cast<T*>(array.getStorable(key).getBody());
  if (object == nullptr) raise(MSG_SmartPointerDowncastFails, FNC_read, CLS_LogFileData, kFile, line);
  return SmartPointer<T>(object);
}

// The default log handler wrapped by the global log handler, if any.
SmartPointer<DefaultLogHandler> globalDefaultHandler() {
  // The global handler is a LogHandler. The cast to Identifiable gives access to its class id, and
  // any handler without one yields an empty pointer.
  auto* global = dynamic_cast<Identifiable*>(Log::getHandler());
  if (global == nullptr || !global->isKindOf(classid::DefaultLogHandlerWrapper)) return SmartPointer<DefaultLogHandler>();
  return downcast<DefaultLogHandlerWrapper>(global)->getHandler();
}

}  // namespace

LogFileData::LogFileData() : sequences_(newArrayAllowingDuplicateIds()) {}

LogFileData::~LogFileData() = default;

void LogFileData::addEntry(const SmartPointer<LogSequence>& sequence) {
  // Names may repeat; each call adds a new entry.
  sequences_->addStorable(sequence->getName(), SmartPointer<Storable>(sequence), undefinedIid);
}

std::uint32_t LogFileData::getSequenceCount() const { return sequences_->size(); }

SmartPointer<LogSequence> LogFileData::getSequence(std::uint32_t index) const {
  // Only sequences are ever stored here.
  return SmartPointer<LogSequence>(downcast<LogSequence>(sequences_->getStorable(index).getBody()));
}

void LogFileData::write(Array& array) {
  // A fresh array holds the same sequence objects, so the stored form never shares the member
  // array.
  SmartPointer<Array> sequences = newArrayAllowingDuplicateIds();
  for (std::uint32_t i = 0; i < getSequenceCount(); ++i) {
    SmartPointer<LogSequence> sequence = getSequence(i);
    sequences->addStorable(sequence->getName(), SmartPointer<Storable>(sequence), undefinedIid);
  }
  array.addArray(sequencesKey, sequences, undefinedIid);

  // A handler read from a file is written back as it is; only without one is the global default
  // consulted.
  SmartPointer<DefaultLogHandler> handler = handler_;
  if (!handler.isValid()) {
    handler = globalDefaultHandler();
    // Only the case of exactly two sequences is checked. Example: entries [history, summary] of
    // the global handler set both flags, and the handler is left out. Entries [history, history]
    // leave summary false, so the handler is stored.
    if (handler.isValid() && sequences->size() == 2) {
      bool history = false;
      bool summary = false;
      for (std::uint32_t i = 0; i < 2; ++i) {
        const Storable* stored = sequences->getStorable(i).getBody();
        history = history || stored == handler->getHistory().getBody();
        summary = summary || stored == handler->getSummary().getBody();
      }
      // Both are stored under "Sequences" already.
      if (history && summary) handler.release();
    }
  }
  // An empty handler means no "LogHandler" element is written.
  if (handler.isValid()) array.addStorable(logHandlerKey, SmartPointer<Storable>(handler), undefinedIid);
}

// The notify flag is not used: nothing is announced.
void LogFileData::read(Array& array, bool) {
  SmartPointer<Array> stored = storedArray(array, sequencesKey, CLS_LogFileData);
  SmartPointer<Array> sequences = newArrayAllowingDuplicateIds();
  for (std::uint32_t i = 0; i < stored->size(); ++i) {
    // Every element must be a sequence; the first that is not raises, and the members keep their
    // old values.
    SmartPointer<LogSequence> sequence = storedAs<LogSequence>(*stored, i, 87);
    sequences->addStorable(sequence->getName(), SmartPointer<Storable>(sequence), undefinedIid);
  }
  SmartPointer<DefaultLogHandler> handler;
  if (array.contains(logHandlerKey)) handler = storedAs<DefaultLogHandler>(array, logHandlerKey, 95);
  // The members are replaced only after every element has been read, so a failed read leaves the
  // old sequences and handler in place.
  sequences_ = std::move(sequences);
  handler_ = std::move(handler);
}

// An empty pointer, so cloning log file data fails in the Storable clone machinery.
SmartPointer<Storable> LogFileData::createClone() const { return SmartPointer<Storable>(); }

}  // namespace zor::base
