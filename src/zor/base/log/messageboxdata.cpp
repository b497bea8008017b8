/*
 * Holds the texts, the icon and the pass-through settings of a message box, together with a
 * history that starts with the reported item. It also maps log types and icon types to the icon a
 * box shows.
 */
#include "zor/base/log/messageboxdata.h"

#include <utility>

#include "zor/base/event/event.h"

namespace zor::base {

MessageBoxData::MessageBoxData(WString title, WString text, const LogItemBase& logItem, std::int32_t iconType,
                               std::int32_t setting1, std::int32_t setting2, std::int32_t setting3,
                               std::int32_t windowKind)
    : title_(std::move(title)),
      text_(std::move(text)),
      iconType_(iconType),
      setting1_(setting1),
      setting2_(setting2),
      setting3_(setting3),
      windowKind_(windowKind),
      history_(new LogHistory(historyCapacity)) {
  // Added through add, which accepts it because the new history has no condition.
  history_->add(logItem, undefinedIid);
}

MessageBoxData::~MessageBoxData() = default;

const char16_t* MessageBoxData::getIconName(std::int32_t iconType) {
  switch (iconType) {
    case infoIcon:
      return u"Info";
    case exclamationIcon:
      return u"Exclamation";
    case questionIcon:
      return u"Question";
    case criticalIcon:
      return u"Critical";
    case fatalIcon:
      return u"Fatal";
    default:
      // noIcon and any value outside 1 to 5 give null.
      return nullptr;
  }
}

std::int32_t MessageBoxData::iconTypeFromLogType(std::int32_t logType) {
  switch (logType) {
    case logtype::Undefined:
    case logtype::Info:
      return infoIcon;
    case logtype::Warning:
      return exclamationIcon;
    case logtype::FatalError:
    case logtype::InternalError:
      return fatalIcon;
    case logtype::Trace:
    case logtype::DeveloperOnly:
    case logtype::Jump:
    case logtype::Profile:
    case logtype::DebugOnly:
      return noIcon;
    default:
      // Any type not listed above shows the critical icon; questionIcon is never chosen from a log
      // type.
      return criticalIcon;
  }
}

}  // namespace zor::base
