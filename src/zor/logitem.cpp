/*
 * Implements log items and their text forms. LogArgumentsBase::format fills "[%n|description]"
 * placeholders in a message with translated arguments. LogItemBase owns its data, arguments and
 * cause chain, deep-clones them on copy and renders each field as text. LogItem adds the reason,
 * function and class records and the source file, and the namespace is derived from those records.
 * The matches family compares items by record numbers, names, company and type, and LogCondition
 * combines stored items and nested conditions with Any or All to test an item.
 */
#include "zor/logitem.h"

#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor {

namespace {

template <class T>
std::unique_ptr<T> cloneOrNull(const T* object) {
  // Deep-clones through the object's virtual clone, so a derived data or cause type survives
  // copying.
  return object != nullptr ? cloneAs<T>(*object) : nullptr;
}

WString paddedNumber(std::int32_t number) {
  WString text = StringConverter::toWString(number);
  // Pads to at least four characters. For example, 7 becomes "0007" and 12345 stays unchanged.
  if (text.size() < 4) text.insert(0, 4 - text.size(), u'0');
  return text;
}

// A record name, optionally without its prefix and with "_" written as " ".
WString recordText(const char* name, const char* prefix, bool pretty) {
  // A missing record prints as "N/A" whether or not pretty is set.
  if (name == nullptr) return u"N/A";
  std::string text(name);
  if (pretty) {
    std::string p(prefix);
    // The prefix is removed only when the name starts with it. With pretty, "FNC_make_object"
    // becomes "make object"; without pretty, the name is returned as it is.
    if (text.compare(0, p.size(), p) == 0) text.erase(0, p.size());
    for (char& c : text)
      if (c == '_') c = ' ';
  }
  return StringConverter::toWString(text);
}

bool namesEqual(const char* a, const char* b) {
  // A null name on either side never matches, not even another null.
  return a != nullptr && b != nullptr && StringConverter::compare(a, b, false) == 0;
}

}  // namespace

// --- LogArguments ---------------------------------------------------------

WString LogArguments::Value::numberText(std::int32_t number) {
  // The number is marked untranslated so that translation leaves the digits alone.
  return untranslatedMark() + StringConverter::toWString(number);
}

void LogArguments::addUntranslatable(const WString& text) { arguments_.push_back(untranslatedMark() + text); }

WString LogArgumentsBase::format(const WString& text) const {
  const std::size_t count = size();
  WString result;
  // The reserve is only a size guess (about ten characters per argument), not a limit.
  result.reserve(10 * count + text.size());
  int state = 0;  // 0 text, 1 after "[", 2 in the number, 3 in the description
  std::size_t pendingStart = 0;
  std::size_t number = 0;
  std::size_t i = 0;
  // Example with one argument: "File [%1|name] missing" gives "File " + translate(argument 0) + "
  // missing", and the description "name" is dropped. A placeholder that breaks off is copied
  // literally from its "[" onwards, and scanning resumes at the offending character. So "[x" is
  // copied as it stands, and "[%0|a]" is copied too, because digits start at 1 only.
  while (i < text.size()) {
    char16_t c = text[i];
    bool mismatch = false;
    switch (state) {
      case 0:
        if (c == u'[') {
          pendingStart = i;
          state = 1;
        } else {
          result.push_back(c);
        }
        break;
      case 1:
        if (c == u'%') {
          number = 0;
          state = 2;
        } else {
          mismatch = true;
        }
        break;
      case 2:
        // Numbers are 1-based. A "|" after 0 or after a number above the argument count is a
        // mismatch, so the placeholder is kept as text.
        if (c == u'|' && number >= 1 && number <= count) {
          state = 3;
        } else if (c >= u'1' && c <= u'9') {
          number = 10 * number + static_cast<std::size_t>(c - u'0');
          // The cap keeps long digit runs from overflowing while still marking the number as out
          // of range.
          if (number > count + 1000) number = count + 1000;  // stays out of range without overflowing
        } else {
          mismatch = true;
        }
        break;
      case 3:
        if (c == u']') {
          result += translate(getArgument(number - 1));
          state = 0;
        } else if (c == u'[' || c == u'|') {
          // A nested "[" or a second "|" inside the description ends the placeholder as literal
          // text. A "[" then starts a new placeholder when it is re-examined.
          mismatch = true;
        }
        break;
    }
    if (mismatch) {
      result.append(text, pendingStart, i - pendingStart);
      state = 0;
      // i is not advanced, so the same character is checked again in state 0.
      continue;  // examine the same character again
    }
    ++i;
  }
  // Text ending inside a placeholder is copied from its "[" to the end.
  if (state != 0) result.append(text, pendingStart, WString::npos);
  return result;
}

// --- LogItemBase ----------------------------------------------------------

LogItemBase::LogItemBase(std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
                         std::unique_ptr<LogDataBase> data, std::int32_t line, bool important, WString comment)
    : company_(company),
      type_(type),
      line_(line),
      data_(std::move(data)),
      arguments_(std::move(arguments)),
      important_(important),
      comment_(std::move(comment)) {}

LogItemBase::LogItemBase(const LogItemBase& cause, std::int32_t company, std::int32_t type,
                         std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data,
                         std::int32_t line, bool important, WString comment)
    : LogItemBase(company, type, std::move(arguments), std::move(data), line, important, std::move(comment)) {
  // The cause is a deep clone, so the caller keeps ownership of the item it passed.
  cause_ = cloneAs<LogItemBase>(cause);
}

// Data, arguments and cause are cloned rather than shared, so a copy outlives the original and the
// whole cause chain is duplicated.
LogItemBase::LogItemBase(const LogItemBase& other)
    : Cloneable(other),
      company_(other.company_),
      type_(other.type_),
      line_(other.line_),
      time_(other.time_),
      data_(cloneOrNull(other.data_.get())),
      arguments_(cloneOrNull(other.arguments_.get())),
      count_(other.count_),
      important_(other.important_),
      comment_(other.comment_),
      cause_(cloneOrNull(other.cause_.get())) {}

LogItemBase& LogItemBase::operator=(const LogItemBase& other) {
  if (this == &other) return *this;
  // Copy the owned parts first so that a failure leaves this item unchanged.
  auto data = cloneOrNull(other.data_.get());
  auto arguments = cloneOrNull(other.arguments_.get());
  auto cause = cloneOrNull(other.cause_.get());
  company_ = other.company_;
  type_ = other.type_;
  line_ = other.line_;
  time_ = other.time_;
  data_ = std::move(data);
  arguments_ = std::move(arguments);
  count_ = other.count_;
  important_ = other.important_;
  comment_ = other.comment_;
  cause_ = std::move(cause);
  return *this;
}

LogItemBase::~LogItemBase() = default;

// Taken from the first record present, in the order reason, function, class; null when all three
// are missing.
const NamespaceRecord* LogItemBase::getNamespace() const {
  if (const MessageRecord* reason = getReason()) return reason->nameSpace;
  if (const FunctionRecord* function = getFunction()) return function->nameSpace;
  if (const ClassRecord* cls = getClass()) return cls->nameSpace;
  return nullptr;
}

// Replaces every field, including the cause, and takes ownership of the passed pointers.
void LogItemBase::setAll(std::int32_t company, std::int32_t type, std::int32_t line, const AnsiTime& time,
                         std::unique_ptr<LogArgumentsBase> arguments, std::unique_ptr<LogDataBase> data,
                         std::uint32_t count, bool important, WString comment, std::unique_ptr<LogItemBase> cause) {
  company_ = company;
  type_ = type;
  line_ = line;
  time_ = time;
  arguments_ = std::move(arguments);
  data_ = std::move(data);
  count_ = count;
  important_ = important;
  comment_ = std::move(comment);
  cause_ = std::move(cause);
}

WString LogItemBase::getNumberText() const {
  // Example: namespace 3 and message 45 give "0003.0045" after the mark; a missing record gives
  // "?" in its place.
  WString text = untranslatedMark();
  const NamespaceRecord* nameSpace = getNamespace();
  text += nameSpace != nullptr ? paddedNumber(nameSpace->number) : u"?";
  text += u'.';
  const MessageRecord* reason = getReason();
  text += reason != nullptr ? paddedNumber(reason->number) : u"?";
  return text;
}

WString LogItemBase::getReasonText() const {
  const MessageRecord* reason = getReason();
  if (reason == nullptr) return u"N/A";
  // With arguments, the reason text is translated and filled here, and the result is marked
  // untranslated. Without arguments, the raw record text is returned for the caller to translate.
  if (arguments_ != nullptr) return untranslatedMark() + arguments_->format(translate(reason->text));
  return reason->text;
}

WString LogItemBase::getFunctionText(bool pretty) const {
  const FunctionRecord* function = getFunction();
  return recordText(function != nullptr ? function->name : nullptr, "FNC_", pretty);
}

WString LogItemBase::getClassText(bool pretty) const {
  const ClassRecord* cls = getClass();
  return recordText(cls != nullptr ? cls->name : nullptr, "CLS_", pretty);
}

WString LogItemBase::getNamespaceText(bool pretty) const {
  const NamespaceRecord* nameSpace = getNamespace();
  return recordText(nameSpace != nullptr ? nameSpace->name : nullptr, "NS_", pretty);
}

WString LogItemBase::companyName(std::int32_t company) {
  switch (company) {
    case company::Default: return u"Default";
    case company::Torvel: return u"Torvel";
    case company::PDFlib: return u"PDFlib";
    default: return u"Unknown";
  }
}

WString LogItemBase::logTypeName(std::int32_t type) {
  // Indexed by type number 0..11; the check below keeps other numbers out of the array.
  static const char16_t* const names[] = {
      u"Undefined",       u"Info",    u"\uE000Trace", u"\uE000Developer only", u"Warning",
      u"Failure",         u"Error",   u"Fatal Error", u"Internal Error",       u"\uE000Jump",
      u"\uE000Profile",   u"\uE000Debug only"};
  if (type < 0 || type > 11) return u"Unknown";
  return names[type];
}

WString LogItemBase::getCompanyText() const { return companyName(company_); }
WString LogItemBase::getTypeText() const { return logTypeName(type_); }

WString LogItemBase::getFileText() const {
  const char* file = getFile();
  return file != nullptr ? StringConverter::toWString(file) : WString(u"N/A");
}

WString LogItemBase::getLineText() const { return line_ == 0 ? WString(u"N/A") : StringConverter::toWString(line_); }
WString LogItemBase::getTimeText() const { return time_.toString(); }
WString LogItemBase::getCountText() const { return StringConverter::toWString(count_); }
WString LogItemBase::getImportantText() const { return StringConverter::toWString(important_); }

WString LogItemBase::getDataText() const {
  // The fallback is marked the same way as data built by makeMarkedData.
  return data_ != nullptr ? data_->getText() : untranslatedMark() + u"N/A";
}

WString LogItemBase::toString() const { return dump(false); }

WString LogItemBase::dump(bool nested) const {
  // Each cause is dumped with nested set, so every level of the chain is indented by the same four
  // spaces.
  const WString indent = nested ? u"    " : u"";
  WString out;
  auto line = [&](const char16_t* label, const WString& value) {
    out += indent;
    out += label;
    out += value;
    out += u"\r\n";
  };
  line(u"", getClassName());
  line(u"  Number..... ", translate(getNumberText()));
  line(u"  Reason..... ", translate(getReasonText()));
  line(u"  Function... ", getFunctionText(false));
  line(u"  Class...... ", getClassText(false));
  line(u"  Namespace.. ", getNamespaceText(false));
  line(u"  Company.... ", getCompanyText());
  line(u"  Type....... ", translate(getTypeText()));
  line(u"  File....... ", getFileText());
  line(u"  Line....... ", getLineText());
  line(u"  Time....... ", translate(getTimeText()));
  line(u"  Count...... ", getCountText());
  line(u"  Important.. ", getImportantText());
  // The comment line appears only when a comment is set; every other line always appears.
  if (!comment_.empty()) line(u"  Comment.... ", comment_);
  line(u"  Data....... ", translate(getDataText()));
  // Recursion follows the cause chain, and each cause's own cause is dumped inside it.
  if (cause_ != nullptr) out += cause_->dump(true);
  return out;
}

bool LogItemBase::matches(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                          const NamespaceRecord* nameSpace, std::int32_t company, std::int32_t type) const {
  // Every non-null or non-zero criterion must hold, so with all criteria empty the item matches.
  // Reasons and namespaces compare by number, functions and classes by name.
  if (reason != nullptr && (getReason() == nullptr || getReason()->number != reason->number)) return false;
  if (function != nullptr && (getFunction() == nullptr || !namesEqual(getFunction()->name, function->name)))
    return false;
  if (cls != nullptr && (getClass() == nullptr || !namesEqual(getClass()->name, cls->name))) return false;
  if (nameSpace != nullptr && (getNamespace() == nullptr || getNamespace()->number != nameSpace->number))
    return false;
  if (company != 0 && company_ != company) return false;
  if (type != 0 && type_ != type) return false;
  return true;
}

bool LogItemBase::matchesAny(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                             const NamespaceRecord* nameSpace, std::int32_t company, std::int32_t type) const {
  // One matching criterion is enough, so with all criteria empty the result is false.
  if (reason != nullptr && getReason() != nullptr && getReason()->number == reason->number) return true;
  if (function != nullptr && getFunction() != nullptr && namesEqual(getFunction()->name, function->name))
    return true;
  if (cls != nullptr && getClass() != nullptr && namesEqual(getClass()->name, cls->name)) return true;
  if (nameSpace != nullptr && getNamespace() != nullptr && getNamespace()->number == nameSpace->number) return true;
  if (company != 0 && company_ == company) return true;
  if (type != 0 && type_ == type) return true;
  return false;
}

bool LogItemBase::matchesItem(const LogItemBase& other) const {
  // The other item's missing records and zero values act as wildcards, so an item with only a
  // reason matches any item with that reason number.
  return matches(other.getReason(), other.getFunction(), other.getClass(), other.getNamespace(), other.getCompany(),
                 other.getType());
}

// --- LogItem --------------------------------------------------------------

LogItem::LogItem(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                 std::int32_t company, std::int32_t type, std::unique_ptr<LogArguments> arguments,
                 std::unique_ptr<LogDataBase> data, const char* file, std::int32_t line, bool important,
                 WString comment)
    : LogItemBase(company, type, std::move(arguments), std::move(data), line, important, std::move(comment)),
      reason_(reason),
      function_(function),
      class_(cls),
      file_(file) {}

LogItem::LogItem(const LogItemBase& cause, const MessageRecord* reason, const FunctionRecord* function,
                 const ClassRecord* cls, std::int32_t company, std::int32_t type,
                 std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data, const char* file,
                 std::int32_t line, bool important, WString comment)
    : LogItemBase(cause, company, type, std::move(arguments), std::move(data), line, important, std::move(comment)),
      reason_(reason),
      function_(function),
      class_(cls),
      file_(file) {}

// --- LogCondition ---------------------------------------------------------

LogCondition::~LogCondition() = default;

// Stores a clone, so the caller's item may be temporary.
void LogCondition::addItem(const LogItemBase& item) { items_.push_back(cloneAs<LogItemBase>(item)); }

void LogCondition::addCondition(std::unique_ptr<LogCondition> condition) {
  conditions_.push_back(std::move(condition));
}

// Stored items are tested before nested conditions. Any returns true on the first hit and All
// returns false on the first miss. With nothing stored, All gives true and Any gives false.
bool LogCondition::matches(const LogItemBase& item) const {
  for (const auto& stored : items_) {
    bool hit = item.matchesItem(*stored);
    if (operator_ == Any && hit) return true;
    if (operator_ == All && !hit) return false;
  }
  for (const auto& condition : conditions_) {
    bool hit = condition->matches(item);
    if (operator_ == Any && hit) return true;
    if (operator_ == All && !hit) return false;
  }
  return operator_ == All;
}

}  // namespace zor
