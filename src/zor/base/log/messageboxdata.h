// Everything a log message box shows.
#pragma once

#include <cstdint>

#include "zor/base/log/loghistory.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/logitem.h"

namespace zor::base {

// Built once per message box and shared with it. The three settings and the window kind are passed
// through to the message box, which reads them as its button codes and default button.
class MessageBoxData : public SmartBodyTmpl<Mutex> {
 public:
  // Icon types.
  static constexpr std::int32_t noIcon = 0;
  static constexpr std::int32_t infoIcon = 1;
  static constexpr std::int32_t exclamationIcon = 2;
  static constexpr std::int32_t questionIcon = 3;
  static constexpr std::int32_t criticalIcon = 4;
  static constexpr std::int32_t fatalIcon = 5;
  // The capacity of the history.
  static constexpr std::int32_t historyCapacity = 2000;

  // Creates the history and adds a copy of the log item to it (originator undefinedIid).
  MessageBoxData(WString title, WString text, const LogItemBase& logItem, std::int32_t iconType,
                 std::int32_t setting1, std::int32_t setting2, std::int32_t setting3, std::int32_t windowKind);
  MessageBoxData(const MessageBoxData&) = delete;
  MessageBoxData& operator=(const MessageBoxData&) = delete;
  ~MessageBoxData() override;

  const WString& getTitle() const { return title_; }
  const WString& getText() const { return text_; }
  std::int32_t getIconType() const { return iconType_; }
  std::int32_t getSetting1() const { return setting1_; }
  std::int32_t getSetting2() const { return setting2_; }
  std::int32_t getSetting3() const { return setting3_; }
  std::int32_t getWindowKind() const { return windowKind_; }

  bool hasLogHistory() const { return history_.isValid(); }
  const SmartPointer<LogHistory>& getLogHistory() const { return history_; }

  // "Info", "Exclamation", "Question", "Critical" or "Fatal" for the icon types 1 to 5; null for
  // any other.
  static const char16_t* getIconName(std::int32_t iconType);
  // The icon that goes with a log item type: info for undefined and info items, exclamation for
  // warnings, critical for failures, errors and unknown types, fatal for fatal and internal errors,
  // none for trace, developer, jump, profile and debug items.
  static std::int32_t iconTypeFromLogType(std::int32_t logType);

 private:
  WString title_;
  WString text_;
  std::int32_t iconType_;
  std::int32_t setting1_;
  std::int32_t setting2_;
  std::int32_t setting3_;
  std::int32_t windowKind_;
  SmartPointer<LogHistory> history_;
};

}  // namespace zor::base
