/*
 * Checks the built-in permission definitions: each one's name, namespace, group, index,
 * description, activity and unique key. It also checks the fixed order of the table that pairs log
 * types with view permissions, and the default permission set for log items. Values read during
 * this file's dynamic initialisation show the definitions are ready before such initialisers run.
 * A filter built on isPermitted shows how the global application permission set decides which log
 * types appear, and tests that change that set restore it to empty at the end.
 */
#include "zor/base/permission/permissiondefinitions.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "zor/base/permission/rootpermissionset.h"
#include "zor/logrecords.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

// Read by a dynamic initialiser of this file, whatever the order of files.
const std::uint64_t detailsKeyAtStart = LogDetailsView->getKey();
// logTypePermissions is read here too, so its first row must also be filled before any dynamic
// initialiser.
const std::int32_t firstLogTypeAtStart = logTypePermissions[0].logType;
const Permission* const firstLogPermissionAtStart = logTypePermissions[0].permission;

// One expected row: the permission object and the values its accessors must report.
struct Definition {
  const MetaPermission* permission;
  const char16_t* name;
  std::uint16_t namespaceId;
  std::uint16_t group;
  std::uint16_t index;
  const char16_t* description;
};

const std::vector<Definition>& definitions() {
  // Built on first call, so the permission pointers are read inside a test rather than during
  // static initialisation.
  static const std::vector<Definition> rows = {
      {PreviewLanguageFile, u"PreviewLanguageFile", 2, 1, 13, u"Can load language test files with a build number"},
      {ShowDeveloperOnlyStringsView, u"ShowDeveloperOnlyStringsView", 2, 1, 16, u"Show development only strings"},
      {DevelopmentUse, u"DevelopmentUse", 2, 1, 18, u"Can use development features"},
      {DevelopmentView, u"DevelopmentView", 2, 1, 19, u"Can see development features"},
      {LogInfoView, u"LogInfoView", 2, 2, 2, u"Can see an info log item"},
      {LogWarningView, u"LogWarningView", 2, 2, 3, u"Can see a warning log item"},
      {LogFailureView, u"LogFailureView", 2, 2, 4, u"Can see a failure log item"},
      {LogErrorView, u"LogErrorView", 2, 2, 5, u"Can see an error log item"},
      {LogInternalErrorView, u"LogInternalErrorView", 2, 2, 6, u"Can see an internal error log item"},
      {LogDebugOnlyView, u"LogDebugOnlyView", 2, 2, 7, u"Can see a debug log item"},
      {LogManifestView, u"LogManifestView", 2, 2, 8, u"Can see the manifest of a saved log"},
      {LogManifestAllVersionsView, u"LogManifestAllVersionsView", 2, 2, 9,
       u"Can see the versions of all applications in the manifest"},
      {LogDetailsView, u"LogDetailsView", 2, 2, 10, u"Can see the details of a log item"},
      {LogProfileView, u"LogProfileView", 2, 2, 12, u"Can see a profile log item"},
      {LogTraceView, u"LogTraceView", 2, 2, 15, u"Can see a trace log item"},
      {LogDevelopmentView, u"LogDevelopmentView", 2, 2, 17, u"Can see a development log item"},
      {DumpToDotView, u"DumpToDotView", 10, 1, 1, u"Dump to DOT"},
      {ClipboardInspectorDialogView, u"ClipboardInspectorDialogView", 35, 1, 1, u"Clipboard inspector dialog"},
      {ProfilerView, u"ProfilerView", 35, 1, 2, u"Profiler"},
      {DevelopmentFlagsDialogView, u"DevelopmentFlagsDialogView", 35, 1, 3, u"Development flags dialog"},
      {LogViewerView, u"LogViewerView", 35, 1, 4, u"Log viewer dialog"},
      {SelectLanguageView, u"SelectLanguageView", 35, 1, 5, u"Select language dialog"},
      {LogViewerUse, u"LogViewerUse", 35, 1, 6, u"Log viewer dialog use"},
  };
  return rows;
}

TEST(PermissionDefinitions, EveryDefinition) {
  std::set<std::uint64_t> keys;
  for (const Definition& row : definitions()) {
    SCOPED_TRACE(StringConverter::toString(row.name));
    ASSERT_NE(row.permission, nullptr);
    EXPECT_EQ(row.permission->getName(), row.name);
    EXPECT_EQ(row.permission->getNamespace(), row.namespaceId);
    EXPECT_EQ(row.permission->getGroup(), row.group);
    EXPECT_EQ(row.permission->getIndex(), row.index);
    EXPECT_EQ(row.permission->getDescription(), row.description);
    EXPECT_TRUE(row.permission->isActive());
    // insert returns false for a key already seen, so this fails on any duplicate key.
    EXPECT_TRUE(keys.insert(row.permission->getKey()).second);
  }
  // 23 rows must give 23 distinct keys.
  EXPECT_EQ(keys.size(), 23u);
}

TEST(PermissionDefinitions, KeysKeepTheirGaps) {
  // The expected keys place group in the upper 32 bits, namespace in the next 16 and index in the
  // lowest 16: LogViewerUse, group 1, namespace 35 (0x23), index 6, gives 0x0000000100230006.
  EXPECT_EQ(LogDetailsView->getKey(), 0x000000020002000Au);
  EXPECT_EQ(DumpToDotView->getKey(), 0x00000001000A0001u);
  EXPECT_EQ(LogViewerUse->getKey(), 0x0000000100230006u);
  EXPECT_EQ(DevelopmentUse->getKey(), 0x0000000100020012u);
}

TEST(PermissionDefinitions, ReadyBeforeAnyDynamicInitialiser) {
  EXPECT_EQ(detailsKeyAtStart, 0x000000020002000Au);
  // These match only if the table was filled before this file's dynamic initialisation read it.
  EXPECT_EQ(firstLogTypeAtStart, logtype::DebugOnly);
  EXPECT_EQ(firstLogPermissionAtStart, LogDebugOnlyView);
}

TEST(PermissionDefinitions, ToString) {
  // Namespace 2 is printed by name, and the index appears as id.
  EXPECT_EQ(DevelopmentUse->toString(),
            u"Permission, name = 'DevelopmentUse', isActive = true, group = 1, namespace = zor::base, id = 18, "
            u"description = 'Can use development features'");
}

TEST(PermissionDefinitions, LogTypeTable) {
  // The table order is fixed and not sorted by type: 11 comes first.
  const std::pair<std::int32_t, const Permission*> expected[] = {
      {11, LogDebugOnlyView}, {3, LogDevelopmentView},   {6, LogErrorView}, {10, LogProfileView}, {5, LogFailureView},
      {1, LogInfoView},       {8, LogInternalErrorView}, {2, LogTraceView}, {4, LogWarningView},
  };
  ASSERT_EQ(logTypePermissions.size(), std::size(expected));
  for (std::size_t i = 0; i < logTypePermissions.size(); ++i) {
    EXPECT_EQ(logTypePermissions[i].logType, expected[i].first) << i;
    EXPECT_EQ(logTypePermissions[i].permission, expected[i].second) << i;
  }
}

TEST(PermissionDefinitions, DefaultLogItemSet) {
  SmartPointer<PermissionSet> set = createDefaultLogItemPermissionSet();
  EXPECT_EQ(set->getName(), u"Default LogItem Permission Set");
  EXPECT_EQ(set->getClassId(), 0x20069u);
  EXPECT_TRUE(set->isActive());
  EXPECT_FALSE(set->hasOwner());
  std::vector<std::u16string> granted;
  // Checks every known definition against the new set, keeping table order.
  for (const Definition& row : definitions())
    if (set->isPermitted(*row.permission)) granted.push_back(row.name);
  // Only the five views for info, warning, failure, error and internal error are granted; the
  // debug, trace, profile, development and other views are not.
  EXPECT_EQ(granted, (std::vector<std::u16string>{u"LogInfoView", u"LogWarningView", u"LogFailureView", u"LogErrorView",
                                                  u"LogInternalErrorView"}));
  // Each call makes a new set.
  EXPECT_NE(createDefaultLogItemPermissionSet().getBody(), set.getBody());
}

// The filter of shown log items: each type whose view permission is granted, and always type 7.
std::vector<std::int32_t> shownLogTypes() {
  std::vector<std::int32_t> shown;
  for (std::int32_t type = 0; type <= 11; ++type) {
    // FatalError is shown without any permission; any other type needs a table row whose
    // permission isPermitted grants under the application set.
    bool show = type == logtype::FatalError;
    for (const LogTypePermission& row : logTypePermissions)
      if (row.logType == type && isPermitted(*row.permission)) show = true;
    if (show) shown.push_back(type);
  }
  return shown;
}

TEST(PermissionDefinitions, TheDefaultSetAnswersTheTypeTable) {
  // With no application set nothing is permitted, leaving only FatalError.
  setApplicationPermissionSet(SmartPointer<PermissionSet>());
  EXPECT_EQ(shownLogTypes(), std::vector<std::int32_t>{logtype::FatalError});
  setApplicationPermissionSet(createDefaultLogItemPermissionSet());
  // The five default grants map through the table to types 1, 5, 6, 8 and 4; adding 7 gives 1, 4,
  // 5, 6, 7, 8.
  EXPECT_EQ(shownLogTypes(), (std::vector<std::int32_t>{1, 4, 5, 6, 7, 8}));
  // With the other views granted as well, all but 0 and 9 are shown.
  SmartPointer<MutablePermissionSet> more(new MutablePermissionSet(u"more", true));
  for (const LogTypePermission& row : logTypePermissions) more->addPermission(*row.permission);
  // An Or composite permits what either member set permits, so the default grants and the extra
  // views add up.
  SmartPointer<CompositePermissionSet> app(new CompositePermissionSet(u"app", CompositePermissionSet::Or, true));
  app->addPermissionSet(createDefaultLogItemPermissionSet());
  app->addPermissionSet(more);
  setApplicationPermissionSet(app);
  EXPECT_EQ(shownLogTypes(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));
  // Restores the empty application set so later tests start with nothing permitted.
  setApplicationPermissionSet(SmartPointer<PermissionSet>());
}

}  // namespace
}  // namespace zor::base
