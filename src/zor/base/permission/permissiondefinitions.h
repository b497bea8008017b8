// The permissions the framework knows, the log-view permission of each log item type.
// Every object here is constant-initialised: usable from any static initialiser, in any file.
#pragma once

#include <array>
#include <cstdint>

#include "zor/base/permission/metapermission.h"

namespace zor::base {

// Group 1: features, dialogs and development aids; group 2: log item views.
inline constexpr std::uint16_t featurePermissionGroup = 1;
inline constexpr std::uint16_t logViewPermissionGroup = 2;

// zor::base (namespace 2), group 1.
extern const MetaPermission* const PreviewLanguageFile;
extern const MetaPermission* const ShowDeveloperOnlyStringsView;
extern const MetaPermission* const DevelopmentUse;
extern const MetaPermission* const DevelopmentView;
// zor::base, group 2.
extern const MetaPermission* const LogInfoView;
extern const MetaPermission* const LogWarningView;
extern const MetaPermission* const LogFailureView;
extern const MetaPermission* const LogErrorView;
extern const MetaPermission* const LogInternalErrorView;
extern const MetaPermission* const LogDebugOnlyView;
extern const MetaPermission* const LogManifestView;
extern const MetaPermission* const LogManifestAllVersionsView;
extern const MetaPermission* const LogDetailsView;
extern const MetaPermission* const LogProfileView;
extern const MetaPermission* const LogTraceView;
extern const MetaPermission* const LogDevelopmentView;
// zor::ui::qt (namespace 10), group 1.
extern const MetaPermission* const DumpToDotView;
// zor::ui::qt::base (namespace 35), group 1.
extern const MetaPermission* const ClipboardInspectorDialogView;
extern const MetaPermission* const ProfilerView;
extern const MetaPermission* const DevelopmentFlagsDialogView;
extern const MetaPermission* const LogViewerView;
extern const MetaPermission* const SelectLanguageView;
extern const MetaPermission* const LogViewerUse;

// The view permission of a log item type.
struct LogTypePermission {
  std::int32_t logType;
  const Permission* permission;
};

// Nine types in a fixed order. Type 7 (fatal error) is always shown; types 0 and 9 have no view
// permission.
extern const std::array<LogTypePermission, 9> logTypePermissions;

}  // namespace zor::base
