// Log items: a message with its records, time, type, company, arguments, data and cause.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "zor/ansitime.h"
#include "zor/cloneable.h"
#include "zor/logrecords.h"

namespace zor {

// Data attached to a log item.
class LogDataBase : public Cloneable {
  ZOR_IDENTITY_ONLY(classid::LogDataBase, u"LogDataBase")
 public:
  virtual WString getText() const = 0;
  LogDataBase* deepCopy() const override = 0;
};

class LogDataWString : public LogDataBase {
  ZOR_IDENTITY(classid::LogDataWString, u"LogDataWString", LogDataBase)
 public:
  explicit LogDataWString(WString text) : text_(std::move(text)) {}
  WString getText() const override { return text_; }
  LogDataWString* deepCopy() const override { return new LogDataWString(*this); }

 private:
  WString text_;
};

// The values that fill the placeholders of a message.
class LogArgumentsBase : public Cloneable {
  ZOR_IDENTITY(classid::LogArgumentsBase, u"LogArgumentsBase", Cloneable)
 public:
  virtual std::size_t size() const = 0;
  virtual WString getArgument(std::size_t index) const = 0;
  LogArgumentsBase* deepCopy() const override = 0;

  // Fills the "[%N|description]" placeholders of a log text with the translated arguments.
  WString format(const WString& text) const;
};

class LogArguments : public LogArgumentsBase {
 public:
  // One argument value: a wide text is kept as it is, a number becomes U+E000 and its signed decimal.
  struct Value {
    Value(WString text) : text(std::move(text)) {}
    Value(const char16_t* text) : text(text) {}
    template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool> &&
                                            !std::is_same_v<N, char16_t>, int> = 0>
    Value(N number) : text(numberText(static_cast<std::int32_t>(number))) {}
    static WString numberText(std::int32_t number);
    WString text;
  };

  template <class... Values>
  explicit LogArguments(Value first, Values... rest) : arguments_{std::move(first.text), Value(rest).text...} {
    static_assert(sizeof...(Values) < 6, "a log item takes at most six arguments");
  }
  explicit LogArguments(std::vector<WString> arguments) : arguments_(std::move(arguments)) {}

  std::size_t size() const override { return arguments_.size(); }
  WString getArgument(std::size_t index) const override { return arguments_.at(index); }
  LogArguments* deepCopy() const override { return new LogArguments(*this); }

  // Appends the text with U+E000 in front: it is shown as it is, never translated.
  void addUntranslatable(const WString& text);

 private:
  std::vector<WString> arguments_;
};

// A new arguments object for a raise site.
template <class... Values>
std::unique_ptr<LogArguments> makeArguments(Values&&... values) {
  return std::make_unique<LogArguments>(LogArguments::Value(std::forward<Values>(values))...);
}

class LogItemBase : public Cloneable {
  ZOR_IDENTITY_ONLY(classid::LogItemBase, u"LogItemBase")
 public:
  LogItemBase(std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
              std::unique_ptr<LogDataBase> data, std::int32_t line, bool important, WString comment);
  // The same, with a clone of `cause` as the cause.
  LogItemBase(const LogItemBase& cause, std::int32_t company, std::int32_t type,
              std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data, std::int32_t line,
              bool important, WString comment);
  LogItemBase(const LogItemBase& other);
  LogItemBase& operator=(const LogItemBase& other);
  ~LogItemBase() override;

  virtual const MessageRecord* getReason() const = 0;
  virtual const FunctionRecord* getFunction() const = 0;
  virtual const ClassRecord* getClass() const = 0;
  // The reason's namespace, else the function's, else the class's, else null.
  virtual const NamespaceRecord* getNamespace() const;
  virtual const char* getFile() const = 0;
  // The labelled dump of the item and its causes; every line ends with CR LF.
  virtual WString toString() const;
  LogItemBase* deepCopy() const override = 0;

  std::int32_t getCompany() const { return company_; }
  std::int32_t getType() const { return type_; }
  std::int32_t getLine() const { return line_; }
  const AnsiTime& getTime() const { return time_; }
  const LogDataBase* getData() const { return data_.get(); }
  const LogArgumentsBase* getArguments() const { return arguments_.get(); }
  std::uint32_t getCount() const { return count_; }
  bool isImportant() const { return important_; }
  const WString& getComment() const { return comment_; }
  const LogItemBase* getCause() const { return cause_.get(); }

  // Replaces every member of this part, taking ownership of arguments, data and cause.
  void setAll(std::int32_t company, std::int32_t type, std::int32_t line, const AnsiTime& time,
              std::unique_ptr<LogArgumentsBase> arguments, std::unique_ptr<LogDataBase> data, std::uint32_t count,
              bool important, WString comment, std::unique_ptr<LogItemBase> cause);
  void incrementCount() { ++count_; }

  WString getNumberText() const;
  WString getReasonText() const;
  WString getFunctionText(bool pretty) const;
  WString getClassText(bool pretty) const;
  WString getNamespaceText(bool pretty) const;
  WString getCompanyText() const;
  WString getTypeText() const;
  WString getFileText() const;
  WString getLineText() const;
  WString getTimeText() const;
  WString getCountText() const;
  WString getImportantText() const;
  WString getDataText() const;

  // Null records and 0 company or type mean "any".
  bool matches(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
               const NamespaceRecord* nameSpace, std::int32_t company, std::int32_t type) const;
  // At least one given criterion holds; null records and 0 values never match.
  bool matchesAny(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                  const NamespaceRecord* nameSpace, std::int32_t company, std::int32_t type) const;
  bool matchesItem(const LogItemBase& other) const;

  static WString companyName(std::int32_t company);
  static WString logTypeName(std::int32_t type);

 protected:
  WString dump(bool nested) const;
  void setCause(std::unique_ptr<LogItemBase> cause) { cause_ = std::move(cause); }

 private:
  std::int32_t company_;
  std::int32_t type_;
  std::int32_t line_;
  AnsiTime time_;
  std::unique_ptr<LogDataBase> data_;
  std::unique_ptr<LogArgumentsBase> arguments_;
  std::uint32_t count_ = 1;
  bool important_;
  WString comment_;
  std::unique_ptr<LogItemBase> cause_;
};

class LogItem : public LogItemBase {
  ZOR_IDENTITY(classid::LogItem, u"LogItem", LogItemBase)
 public:
  LogItem(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls, std::int32_t company,
          std::int32_t type, std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data,
          const char* file, std::int32_t line, bool important, WString comment);
  LogItem(const LogItemBase& cause, const MessageRecord* reason, const FunctionRecord* function,
          const ClassRecord* cls, std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
          std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line, bool important, WString comment);
  LogItem(const LogItem& other) = default;
  LogItem& operator=(const LogItem& other) = default;

  const MessageRecord* getReason() const override { return reason_; }
  const FunctionRecord* getFunction() const override { return function_; }
  const ClassRecord* getClass() const override { return class_; }
  const char* getFile() const override { return file_; }
  LogItem* deepCopy() const override { return new LogItem(*this); }

 private:
  const MessageRecord* reason_;
  const FunctionRecord* function_;
  const ClassRecord* class_;
  const char* file_;
};

// A tree of log-item filters combined by "all" (1) or "any" (2).
class LogCondition {
 public:
  static constexpr std::int32_t All = 1;
  static constexpr std::int32_t Any = 2;

  explicit LogCondition(std::int32_t op) : operator_(op) {}
  virtual ~LogCondition();
  LogCondition(const LogCondition&) = delete;
  LogCondition& operator=(const LogCondition&) = delete;

  void addItem(const LogItemBase& item);
  void addCondition(std::unique_ptr<LogCondition> condition);
  bool isEmpty() const { return items_.empty() && conditions_.empty(); }
  bool matches(const LogItemBase& item) const;

 private:
  std::vector<std::unique_ptr<LogItemBase>> items_;
  std::vector<std::unique_ptr<LogCondition>> conditions_;
  std::int32_t operator_;
};

}  // namespace zor
