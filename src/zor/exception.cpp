/*
 * Builds the framework's log items as exceptions and throws them. Exception is a LogItem with
 * three constructors: one takes every field, one fills empty fields from a context item that also
 * becomes the cause, and one copies an item and attaches a cause. FatalException fixes the type to
 * fatal, marks the item important and stores the current context text as its data. raise,
 * raiseWithContext and raiseFatal build an item on the stack from the caller's records and source
 * position, always with the same company constant, then throw it, so none of them returns.
 */
#include "zor/exception.h"

#include "zor/log.h"
#include "zor/translate.h"

namespace zor {

// Forwards every field unchanged, so null records and a zero company or type stay as given and no
// cause is attached.
Exception::Exception(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                     std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
                     std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line, bool important,
                     WString comment)
    : LogItem(reason, function, cls, company, type, std::move(arguments), std::move(data), file, line, important,
              std::move(comment)) {}

// Each empty argument is taken from `context`. For example, with type 0 and context type 6, the
// item gets type 6. The LogItem base then clones `context` as the cause. Called from
// raiseWithContext, only the type can fall back, because the records are references and the
// company is fixed.
Exception::Exception(const LogItemBase& context, const MessageRecord* reason, const FunctionRecord* function,
                     const ClassRecord* cls, std::int32_t company, std::int32_t type,
                     std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data, const char* file,
                     std::int32_t line, bool important, WString comment)
    : LogItem(context, reason != nullptr ? reason : context.getReason(),
              function != nullptr ? function : context.getFunction(), cls != nullptr ? cls : context.getClass(),
              company != 0 ? company : context.getCompany(), type != 0 ? type : context.getType(),
              std::move(arguments), std::move(data), file, line, important, std::move(comment)) {}

// The LogItem copy already clones item's own cause. The clone of `cause` is set afterwards, so it
// is the cause the new exception ends up with.
Exception::Exception(const LogItem& item, const LogItemBase& cause) : LogItem(item) {
  setCause(cloneAs<LogItemBase>(cause));
}

// Type, importance and data are fixed here. The data holds the context callback's text, read at
// construction time, so it reflects the call stack of the raise site.
FatalException::FatalException(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                               std::int32_t company, std::unique_ptr<LogArguments> arguments, const char* file,
                               std::int32_t line, WString comment)
    : LogItem(reason, function, cls, company, logtype::FatalError, std::move(arguments),
              makeMarkedData(contextText()), file, line, true, std::move(comment)) {}

void raise(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls, const char* file,
           std::int32_t line, std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data,
           std::int32_t type) {
  // Not important and without a comment. The throw copy-initialises the exception object from this
  // local, and the defaulted copy constructor deep-clones its owned parts.
  Exception item(&reason, &function, &cls, company::Torvel, type, std::move(arguments), std::move(data), file, line,
                 false, WString());
  throw item;
}

void raiseWithContext(const LogItemBase& context, const MessageRecord& reason, const FunctionRecord& function,
                      const ClassRecord& cls, const char* file, std::int32_t line,
                      std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data,
                      std::int32_t type) {
  // The records passed here are never null, so only a type of 0 is taken from `context`. The
  // context itself is cloned as the cause.
  Exception item(context, &reason, &function, &cls, company::Torvel, type, std::move(arguments), std::move(data),
                 file, line, false, WString());
  throw item;
}

void raiseFatal(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls,
                const char* file, std::int32_t line, std::unique_ptr<LogArguments> arguments, WString comment) {
  // Unlike raise, the caller can attach a comment. The type and data are set by FatalException
  // itself.
  FatalException item(&reason, &function, &cls, company::Torvel, std::move(arguments), file, line,
                      std::move(comment));
  throw item;
}

// Prefixes the text with the untranslated mark and wraps it as wide-string log data.
std::unique_ptr<LogDataBase> makeMarkedData(const WString& text) {
  return std::make_unique<LogDataWString>(untranslatedMark() + text);
}

}  // namespace zor
