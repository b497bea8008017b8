// Helpers of the log view tests: log items of the test's own records, and the permissions that let
// a user see them.
#pragma once

#include <memory>
#include <utility>

#include "zor/base/permission/permissiondefinitions.h"
#include "zor/base/permission/permissionset.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/logitem.h"

namespace zor::ui::qt::base::test {

inline constexpr NamespaceRecord NS_logtest{77, "NS_logtest"};
inline constexpr MessageRecord MSG_Saving{3, u"Saving failed.", &NS_logtest};
inline constexpr MessageRecord MSG_Opening{4, u"Opening failed.", &NS_logtest};
inline constexpr MessageRecord MSG_Reading{5, u"Reading failed.", &NS_logtest};
inline constexpr FunctionRecord FNC_save{"FNC_save", &NS_logtest};
inline constexpr ClassRecord CLS_Document{"CLS_Document", &NS_logtest};

struct ItemOptions {
  std::int32_t type = logtype::Error;
  const MessageRecord* reason = &MSG_Saving;
  WString comment{};
  std::unique_ptr<LogDataBase> data{};
  bool important = false;
};

inline LogItem makeItem(ItemOptions options = {}) {
  return LogItem(options.reason, &FNC_save, &CLS_Document, company::Torvel, options.type, nullptr,
                 std::move(options.data), "test/logtest", 12, options.important, options.comment);
}

inline LogItem makeItem(const LogItemBase& cause, ItemOptions options = {}) {
  return LogItem(cause, options.reason, &FNC_save, &CLS_Document, company::Torvel, options.type, nullptr,
                 std::move(options.data), "test/logtest", 12, options.important, options.comment);
}

// While it lives, the application's permissions: the views of errors, warnings and infos, and, each
// in a set of its own that can be switched (which announces the change), the details of log items and
// the view of traces.
class LogPermissions {
 public:
  explicit LogPermissions(bool details)
      : app_(new zor::base::CompositePermissionSet(u"app", zor::base::CompositePermissionSet::Or, true)),
        details_(new zor::base::MutablePermissionSet(u"details", details)),
        traces_(new zor::base::MutablePermissionSet(u"traces", false)) {
    zor::base::SmartPointer<zor::base::MutablePermissionSet> views(new zor::base::MutablePermissionSet(u"views", true));
    for (const Permission* view : {zor::base::LogErrorView, zor::base::LogWarningView, zor::base::LogInfoView}) {
      views->addPermission(*view);
    }
    details_->addPermission(*zor::base::LogDetailsView);
    traces_->addPermission(*zor::base::LogTraceView);
    app_->addPermissionSet(views);
    app_->addPermissionSet(details_);
    app_->addPermissionSet(traces_);
    zor::base::setApplicationPermissionSet(app_);
  }
  LogPermissions(const LogPermissions&) = delete;
  LogPermissions& operator=(const LogPermissions&) = delete;
  ~LogPermissions() { zor::base::setApplicationPermissionSet(zor::base::SmartPointer<zor::base::PermissionSet>()); }

  void setDetails(bool granted) { details_->setActive(granted); }
  void setTraces(bool granted) { traces_->setActive(granted); }

 private:
  zor::base::SmartPointer<zor::base::CompositePermissionSet> app_;
  zor::base::SmartPointer<zor::base::MutablePermissionSet> details_;
  zor::base::SmartPointer<zor::base::MutablePermissionSet> traces_;
};

}  // namespace zor::ui::qt::base::test
