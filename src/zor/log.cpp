/*
 * Routes log items to one process-wide handler and supplies the context text that items attach as
 * data. Log::write is the single path: internal errors are first wrapped in an "Internal error."
 * item whose data is the context text and whose cause is the original item, and then the handler
 * receives the result. The writeItem functions build a LogItem on the stack from records and write
 * it, choosing the internal-error path by type. The handler is owned through a raw pointer that
 * setHandler replaces and that a releaser deletes at exit.
 */
#include "zor/log.h"

#include <utility>

#include "zor/debugoptions.h"
#include "zor/exception.h"
#include "zor/records.h"

namespace zor {

namespace {

// Function-local so that it is zero-initialised before any caller can read it.
ContextCallback& contextCallback() {
  static ContextCallback callback = nullptr;
  return callback;
}

// The handler hook. Both objects are constant-initialised, so the hook is usable at any time and
// the releaser runs after every dynamically initialised static has been destroyed.
LogHandler* installedHandler = nullptr;

struct HandlerReleaser {
  constexpr HandlerReleaser() = default;
  ~HandlerReleaser() { delete std::exchange(installedHandler, nullptr); }
};
constinit HandlerReleaser handlerReleaser;

// An assertion item has the assert message, the handleError function and the global class; the
// wildcards mean any namespace, company and type match.
bool isAssertItem(const LogItemBase& item) {
  return item.matches(&MSG_Assert, &FNC_handleError, &CLS_GLOBAL, nullptr, 0, 0);
}

}  // namespace

void setContextCallback(ContextCallback callback) { contextCallback() = callback; }
ContextCallback getContextCallback() { return contextCallback(); }

WString contextText() {
  ContextCallback callback = contextCallback();
  // Without a callback the data text is empty; the mark is still added by makeMarkedData.
  return callback != nullptr ? callback() : WString();
}

LogHandler::~LogHandler() = default;

void Log::write(const LogItemBase& item, bool internalError) {
  // Example: an internal-error assertion with the debug option off skips wrapping and goes
  // straight to the handler, while any other internal error is wrapped.
  if (internalError && (debugoption::assertInLogHasStackTrace || !isAssertItem(item))) {
    // The LogItem context constructor clones `item` as the wrapper's cause. Because the wrapper is
    // written with internalError false, this wrapping cannot repeat.
    LogItem wrapper(item, &MSG_InternalError17, &FNC_write, &CLS_Log, company::Torvel, logtype::InternalError,
                    nullptr, makeMarkedData(contextText()), "log", 86, false, WString());
    write(wrapper, false);
    return;
  }
  // The pointer is read once, so the call uses one handler even if it is replaced meanwhile.
  // Without a handler the item is dropped.
  if (LogHandler* handler = installedHandler) handler->handle(item);
}

LogHandler* Log::getHandler() { return installedHandler; }

void Log::setHandler(std::unique_ptr<LogHandler> handler) {
  // The new handler is installed before the old one is deleted, so during the delete getHandler
  // already returns the new one.
  delete std::exchange(installedHandler, handler.release());
}

void Log::writeItem(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls,
                    std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
                    std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line, WString comment) {
  // The item lives only for this call, which is why a handler must clone anything it keeps.
  LogItem item(&reason, &function, &cls, company, type, std::move(arguments), std::move(data), file, line, false,
               std::move(comment));
  write(item, type == logtype::InternalError);
}

void Log::writeItemWithContext(const LogItemBase& context, const MessageRecord& reason,
                               const FunctionRecord& function, const ClassRecord& cls, std::int32_t company,
                               std::int32_t type, std::unique_ptr<LogArguments> arguments,
                               std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line,
                               WString comment) {
  // Unlike Exception, null records and zero values are not filled from `context`; it only becomes
  // the cause.
  LogItem item(context, &reason, &function, &cls, company, type, std::move(arguments), std::move(data), file, line,
               false, std::move(comment));
  write(item, type == logtype::InternalError);
}

// The internal-error flag comes from the item's own type rather than from a parameter.
void Log::writeItemAsIs(const LogItemBase& item) { write(item, item.getType() == logtype::InternalError); }

void logWarningWithContext(const LogItemBase& context, const MessageRecord& reason, const FunctionRecord& function,
                           const ClassRecord& cls, std::int32_t type, std::unique_ptr<LogArguments> arguments,
                           const char* file, std::int32_t line) {
  // No data is attached, so for internal errors only the wrapper built by write carries the
  // context text.
  LogItem item(context, &reason, &function, &cls, company::Torvel, type, std::move(arguments), nullptr, file, line,
               false, WString());
  Log::writeItemAsIs(item);
}

}  // namespace zor
