// Exceptions and fatal errors, and the helpers every raise site uses.
#pragma once

#include "zor/logitem.h"

namespace zor {

class Exception : public LogItem {
  ZOR_IDENTITY(classid::Exception, u"Exception", LogItem)
 public:
  Exception(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
            std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
            std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line, bool important, WString comment);
  // Fills what is left empty (0 type or company, null records) from `context` and chains a clone of it.
  Exception(const LogItemBase& context, const MessageRecord* reason, const FunctionRecord* function,
            const ClassRecord* cls, std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
            std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line, bool important, WString comment);
  // A copy of `item` with a clone of `cause` as its cause.
  Exception(const LogItem& item, const LogItemBase& cause);
  Exception(const Exception& other) = default;
  Exception& operator=(const Exception& other) = default;

  Exception* deepCopy() const override { return new Exception(*this); }
};

class FatalException : public LogItem {
  ZOR_IDENTITY(classid::FatalException, u"FatalException", LogItem)
 public:
  // Type 7, important, data U+E000 + the current context text.
  FatalException(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                 std::int32_t company, std::unique_ptr<LogArguments> arguments, const char* file, std::int32_t line,
                 WString comment);
  FatalException(const FatalException& other) = default;
  FatalException& operator=(const FatalException& other) = default;

  FatalException* deepCopy() const override { return new FatalException(*this); }
};

// Raise sites: build the item from the site's records (company 1), throw a copy.
[[noreturn]] void raise(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls,
                        const char* file, std::int32_t line, std::unique_ptr<LogArguments> arguments = nullptr,
                        std::unique_ptr<LogDataBase> data = nullptr, std::int32_t type = logtype::Error);

// The same, chained to `context` (the caught item becomes the cause).
[[noreturn]] void raiseWithContext(const LogItemBase& context, const MessageRecord& reason,
                                   const FunctionRecord& function, const ClassRecord& cls, const char* file,
                                   std::int32_t line, std::unique_ptr<LogArguments> arguments = nullptr,
                                   std::unique_ptr<LogDataBase> data = nullptr, std::int32_t type = logtype::Error);

[[noreturn]] void raiseFatal(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls,
                             const char* file, std::int32_t line, std::unique_ptr<LogArguments> arguments = nullptr,
                             WString comment = {});

// Data text of an os-style failure: U+E000 followed by the text.
std::unique_ptr<LogDataBase> makeMarkedData(const WString& text);

}  // namespace zor
