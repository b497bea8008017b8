// The storable log handler that feeds a history, a summary and the notices, and the wrapper that
// marks it as the global log handler.
#pragma once

#include <cstdint>

#include "zor/base/log/loghistory.h"
#include "zor/base/log/loginteractive.h"
#include "zor/base/log/logsummary.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/records.h"
#include "zor/base/storage/storable.h"
#include "zor/log.h"

namespace zor::base {

// Owns three sequences for its whole life, each of capacity 2000: the history "History", the summary
// "Summary" and the notices "Notices", which take only what their condition lets through (nothing
// until one is set). Stored as the arrays "History" and "Summary" (each sequence's stored form with
// its class id); the notices are not stored, and reading clears them. Reading keeps the sequence
// objects and replaces their items. Not copied: clone raises "Clone function is not implemented
// correctly.".
class DefaultLogHandler : public Storable, public LogHandler {
  ZOR_IDENTITY(classid::DefaultLogHandler, u"DefaultLogHandler", Storable)
 public:
  static constexpr std::int32_t capacity = 2000;

  DefaultLogHandler();
  DefaultLogHandler(const DefaultLogHandler&) = delete;
  DefaultLogHandler& operator=(const DefaultLogHandler&) = delete;
  ~DefaultLogHandler() override;

  // Adds the item to the history, the summary and the notices, in that order, one item at a time.
  void handle(const LogItemBase& item) override;

  const SmartPointer<LogHistory>& getHistory() const { return history_; }
  const SmartPointer<LogSummary>& getSummary() const { return summary_; }
  const SmartPointer<LogInteractive>& getNotices() const { return notices_; }

  void write(Array& array) override;
  // Reads "History" and "Summary" into the sequences, passing `notify` on, and clears the notices
  // (announced with `notify`).
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  Mutex handling_;
  SmartPointer<LogHistory> history_;
  SmartPointer<LogSummary> summary_;
  SmartPointer<LogInteractive> notices_;
};

// A global log handler that hands every item to a default log handler; saved logs look for it to
// store the handler with them.
class DefaultLogHandlerWrapper : public Identifiable, public LogHandler {
  ZOR_IDENTITY_ONLY(classid::DefaultLogHandlerWrapper, u"DefaultLogHandlerWrapper")
 public:
  // `handler` must be valid.
  explicit DefaultLogHandlerWrapper(SmartPointer<DefaultLogHandler> handler);
  ~DefaultLogHandlerWrapper() override;

  void handle(const LogItemBase& item) override;
  const SmartPointer<DefaultLogHandler>& getHandler() const { return handler_; }

 private:
  SmartPointer<DefaultLogHandler> handler_;
};

}  // namespace zor::base
