// Log writing: the process-wide log handler and context callback, and the write path.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/logitem.h"
#include "zor/types.h"

namespace zor {

// The process-wide context callback (a stack-trace provider); null when none is installed.
using ContextCallback = WString (*)();
void setContextCallback(ContextCallback callback);
ContextCallback getContextCallback();

// The callback's text, or an empty text without a callback.
WString contextText();

// Receives every written log item. The item may live on the caller's stack: a handler that
// keeps it stores a clone. Must be safe for concurrent calls.
class LogHandler {
 public:
  virtual ~LogHandler();
  virtual void handle(const LogItemBase& item) = 0;
};

class Log {
 public:
  // Hands the item to the installed handler; without one it is dropped. With internalError the
  // item is wrapped in an "Internal error." item carrying the context text (an assertion item
  // only when the debug option "Assert in log has a stack trace" is on).
  static void write(const LogItemBase& item, bool internalError);

  // The installed handler, or null.
  static LogHandler* getHandler();
  // Installs the handler (null removes it); the previous one is deleted. A handler still
  // installed at exit is deleted then.
  static void setHandler(std::unique_ptr<LogHandler> handler);

  // Builds an item (not important) and writes it, as an internal error for type 8.
  static void writeItem(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls,
                        std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
                        std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line, WString comment);
  // The same with a clone of `context` as the cause.
  static void writeItemWithContext(const LogItemBase& context, const MessageRecord& reason,
                                   const FunctionRecord& function, const ClassRecord& cls, std::int32_t company,
                                   std::int32_t type, std::unique_ptr<LogArguments> arguments,
                                   std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line,
                                   WString comment);
  // write(item, item's type is 8).
  static void writeItemAsIs(const LogItemBase& item);
};

// Writes an item of company 1 without data, chained to `context`.
void logWarningWithContext(const LogItemBase& context, const MessageRecord& reason, const FunctionRecord& function,
                           const ClassRecord& cls, std::int32_t type, std::unique_ptr<LogArguments> arguments,
                           const char* file, std::int32_t line);

}  // namespace zor
