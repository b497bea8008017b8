/*
 * Defines the program's fixed permissions. Each constant PermissionDefinition record carries a
 * name, namespace, group, index and description. A MetaPermission in this file wraps each record
 * as an active permission, and the exported pointers and logTypePermissions point at those
 * objects. Everything is constinit, so the objects are ready before any dynamic initialisation in
 * other files and last the whole run, as MetaPermission's unowned record pointer requires. A new
 * permission needs a record, its wrapper and, if exported, a pointer, with a namespace, group and
 * index triple that no other record has.
 */
#include "zor/base/permission/permissiondefinitions.h"

#include "zor/logrecords.h"

namespace zor::base {

namespace {

// The records: name, namespace, group, index, description. Indices keep their gaps: the key is
// what identifies a permission.
constexpr PermissionDefinition defPreviewLanguageFile{"PreviewLanguageFile", 2, 1, 13,
                                                      u"Can load language test files with a build number"};
// Namespace 2 group 1 holds the development permissions; a new record here needs an index the
// group does not use yet.
constexpr PermissionDefinition defShowDeveloperOnlyStringsView{"ShowDeveloperOnlyStringsView", 2, 1, 16,
                                                               u"Show development only strings"};
// DevelopmentUse and DevelopmentView are separate records, so using and seeing development
// features are granted apart.
constexpr PermissionDefinition defDevelopmentUse{"DevelopmentUse", 2, 1, 18, u"Can use development features"};
constexpr PermissionDefinition defDevelopmentView{"DevelopmentView", 2, 1, 19, u"Can see development features"};
// Group 2 of namespace 2 holds the log permissions. The nine tied to a log type appear again in
// logTypePermissions below.
constexpr PermissionDefinition defLogInfoView{"LogInfoView", 2, 2, 2, u"Can see an info log item"};
constexpr PermissionDefinition defLogWarningView{"LogWarningView", 2, 2, 3, u"Can see a warning log item"};
constexpr PermissionDefinition defLogFailureView{"LogFailureView", 2, 2, 4, u"Can see a failure log item"};
constexpr PermissionDefinition defLogErrorView{"LogErrorView", 2, 2, 5, u"Can see an error log item"};
constexpr PermissionDefinition defLogInternalErrorView{"LogInternalErrorView", 2, 2, 6,
                                                       u"Can see an internal error log item"};
constexpr PermissionDefinition defLogDebugOnlyView{"LogDebugOnlyView", 2, 2, 7, u"Can see a debug log item"};
// The manifest, all-versions and details permissions have no log type, so logTypePermissions
// leaves them out. Outside this file they are reached only through their exported pointers.
constexpr PermissionDefinition defLogManifestView{"LogManifestView", 2, 2, 8, u"Can see the manifest of a saved log"};
constexpr PermissionDefinition defLogManifestAllVersionsView{
    "LogManifestAllVersionsView", 2, 2, 9, u"Can see the versions of all applications in the manifest"};
constexpr PermissionDefinition defLogDetailsView{"LogDetailsView", 2, 2, 10, u"Can see the details of a log item"};
constexpr PermissionDefinition defLogProfileView{"LogProfileView", 2, 2, 12, u"Can see a profile log item"};
constexpr PermissionDefinition defLogTraceView{"LogTraceView", 2, 2, 15, u"Can see a trace log item"};
// logTypePermissions pairs this record with logtype::DeveloperOnly, whose name differs from the
// record's.
constexpr PermissionDefinition defLogDevelopmentView{"LogDevelopmentView", 2, 2, 17, u"Can see a development log item"};
// Index 1 also opens namespace 35, so only the full triple, not the index, tells records apart.
constexpr PermissionDefinition defDumpToDotView{"DumpToDotView", 10, 1, 1, u"Dump to DOT"};
constexpr PermissionDefinition defClipboardInspectorDialogView{"ClipboardInspectorDialogView", 35, 1, 1,
                                                               u"Clipboard inspector dialog"};
constexpr PermissionDefinition defProfilerView{"ProfilerView", 35, 1, 2, u"Profiler"};
constexpr PermissionDefinition defDevelopmentFlagsDialogView{"DevelopmentFlagsDialogView", 35, 1, 3,
                                                             u"Development flags dialog"};
// The log viewer dialog, like the development features, has separate view and use records.
constexpr PermissionDefinition defLogViewerView{"LogViewerView", 35, 1, 4, u"Log viewer dialog"};
constexpr PermissionDefinition defSelectLanguageView{"SelectLanguageView", 35, 1, 5, u"Select language dialog"};
constexpr PermissionDefinition defLogViewerUse{"LogViewerUse", 35, 1, 6, u"Log viewer dialog use"};

// One active permission per record, built at compile time.
constinit const MetaPermission metaPreviewLanguageFile{&defPreviewLanguageFile, true};
// Each wrapper keeps only its record's address. clone copies that address, so every copy shares
// the record, which lives as long as the program.
constinit const MetaPermission metaShowDeveloperOnlyStringsView{&defShowDeveloperOnlyStringsView, true};
constinit const MetaPermission metaDevelopmentUse{&defDevelopmentUse, true};
constinit const MetaPermission metaDevelopmentView{&defDevelopmentView, true};
constinit const MetaPermission metaLogInfoView{&defLogInfoView, true};
constinit const MetaPermission metaLogWarningView{&defLogWarningView, true};
constinit const MetaPermission metaLogFailureView{&defLogFailureView, true};
constinit const MetaPermission metaLogErrorView{&defLogErrorView, true};
constinit const MetaPermission metaLogInternalErrorView{&defLogInternalErrorView, true};
constinit const MetaPermission metaLogDebugOnlyView{&defLogDebugOnlyView, true};
constinit const MetaPermission metaLogManifestView{&defLogManifestView, true};
constinit const MetaPermission metaLogManifestAllVersionsView{&defLogManifestAllVersionsView, true};
constinit const MetaPermission metaLogDetailsView{&defLogDetailsView, true};
constinit const MetaPermission metaLogProfileView{&defLogProfileView, true};
constinit const MetaPermission metaLogTraceView{&defLogTraceView, true};
constinit const MetaPermission metaLogDevelopmentView{&defLogDevelopmentView, true};
constinit const MetaPermission metaDumpToDotView{&defDumpToDotView, true};
constinit const MetaPermission metaClipboardInspectorDialogView{&defClipboardInspectorDialogView, true};
constinit const MetaPermission metaProfilerView{&defProfilerView, true};
constinit const MetaPermission metaDevelopmentFlagsDialogView{&defDevelopmentFlagsDialogView, true};
constinit const MetaPermission metaLogViewerView{&defLogViewerView, true};
constinit const MetaPermission metaSelectLanguageView{&defSelectLanguageView, true};
constinit const MetaPermission metaLogViewerUse{&defLogViewerUse, true};

}  // namespace

// These pointers and logTypePermissions are the only way other files reach the wrapped objects,
// which sit in the anonymous namespace and are const. clone gives a heap copy that belongs to its
// caller.
constinit const MetaPermission* const PreviewLanguageFile = &metaPreviewLanguageFile;
constinit const MetaPermission* const ShowDeveloperOnlyStringsView = &metaShowDeveloperOnlyStringsView;
constinit const MetaPermission* const DevelopmentUse = &metaDevelopmentUse;
constinit const MetaPermission* const DevelopmentView = &metaDevelopmentView;
constinit const MetaPermission* const LogInfoView = &metaLogInfoView;
constinit const MetaPermission* const LogWarningView = &metaLogWarningView;
constinit const MetaPermission* const LogFailureView = &metaLogFailureView;
constinit const MetaPermission* const LogErrorView = &metaLogErrorView;
constinit const MetaPermission* const LogInternalErrorView = &metaLogInternalErrorView;
constinit const MetaPermission* const LogDebugOnlyView = &metaLogDebugOnlyView;
constinit const MetaPermission* const LogManifestView = &metaLogManifestView;
constinit const MetaPermission* const LogManifestAllVersionsView = &metaLogManifestAllVersionsView;
constinit const MetaPermission* const LogDetailsView = &metaLogDetailsView;
constinit const MetaPermission* const LogProfileView = &metaLogProfileView;
constinit const MetaPermission* const LogTraceView = &metaLogTraceView;
constinit const MetaPermission* const LogDevelopmentView = &metaLogDevelopmentView;
constinit const MetaPermission* const DumpToDotView = &metaDumpToDotView;
constinit const MetaPermission* const ClipboardInspectorDialogView = &metaClipboardInspectorDialogView;
constinit const MetaPermission* const ProfilerView = &metaProfilerView;
constinit const MetaPermission* const DevelopmentFlagsDialogView = &metaDevelopmentFlagsDialogView;
constinit const MetaPermission* const LogViewerView = &metaLogViewerView;
constinit const MetaPermission* const SelectLanguageView = &metaSelectLanguageView;
constinit const MetaPermission* const LogViewerUse = &metaLogViewerUse;

// The entries follow no index order, and each log type appears once. The 9 in the type must equal
// the count of entries; with fewer listed, the remaining entries would be value-initialized.
constinit const std::array<LogTypePermission, 9> logTypePermissions{{
    {logtype::DebugOnly, &metaLogDebugOnlyView},
    {logtype::DeveloperOnly, &metaLogDevelopmentView},
    {logtype::Error, &metaLogErrorView},
    {logtype::Profile, &metaLogProfileView},
    {logtype::Failure, &metaLogFailureView},
    {logtype::Info, &metaLogInfoView},
    {logtype::InternalError, &metaLogInternalErrorView},
    {logtype::Trace, &metaLogTraceView},
    {logtype::Warning, &metaLogWarningView},
}};

}  // namespace zor::base
