/*
 * Tests the static tables of software modules, product versions and language editions.
 * SoftwareModuleTable maps a 16-bit id to a row with a short name, a long name, a parent product
 * id and an active flag; an id without a row falls back to the row of id 0, named Unknown. A
 * module with a parent takes its version from that product's row in ProductVersionTable. setActive
 * changes the shared table, so SetActive clears every flag it sets before it ends, which keeps the
 * other tests independent of it.
 */
#include <gtest/gtest.h>

#include <set>

#include "zor/softwaremodule.h"

namespace zor {
namespace {

// The mark character that the main product's long name and every SoftwareModule::toString text
// begin with.
const std::u16string kMark(1, u'\uE000');
// The version of the main product, id 2, which every module under it shares.
const Vrmbc kMain(1, 4, 0, 24);

TEST(SoftwareModuleTable, RowsThatTheProgramReliesOn) {
  struct Row {
    std::int16_t id;
    std::u16string shortName;
    std::u16string longName;
    std::int16_t parent;
    Vrmbc version;
  };
  const Row rows[] = {
      {2, u"Orva", kMark + u"Orvanta", 2, kMain},
      {4, u"Inst", u"Installer", 2, kMain},
      {0, u"Unknown", u"Unknown", 0, emptyVrmbc},
      {12345, u"Unknown", u"Unknown", 0, emptyVrmbc},
      {-1, u"Unknown", u"Unknown", 0, emptyVrmbc},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(SoftwareModuleTable::shortName(row.id), row.shortName);
    EXPECT_EQ(SoftwareModuleTable::longName(row.id), row.longName);
    EXPECT_EQ(SoftwareModuleTable::row(row.id).parentProductId, row.parent);
    EXPECT_EQ(SoftwareModuleTable::version(row.id), row.version);
    EXPECT_EQ(SoftwareModuleTable::module(row.id).getVersion(), row.version);
    // Ids 0, 12345 and -1 all land on the default row, with Unknown names, parent 0 and the empty
    // version; module() then reports id 0 rather than the id asked for.
    EXPECT_EQ(SoftwareModuleTable::module(row.id).getId(), row.id == 2 || row.id == 4 ? row.id : 0);
  }
  // The fallback is the very row of id 0, not a copy of it.
  EXPECT_EQ(&SoftwareModuleTable::row(12345), &SoftwareModuleTable::row(0));
  EXPECT_EQ(mainProductVersion(), kMain);
}

TEST(SoftwareModuleTable, ListsInTableOrder) {
  const SoftwareModuleList all = SoftwareModuleTable::allModules();
  // The table lists 42 rows in table order, with the main product first and the installer at
  // position 15; id 0 is not among them and no id appears twice.
  ASSERT_EQ(all.size(), 42u);
  EXPECT_EQ(SoftwareModuleTable::rowCount(), 42);
  EXPECT_EQ(all[0].getId(), 2);
  EXPECT_EQ(all[15].getId(), 4);
  std::set<std::int16_t> ids;
  for (const SoftwareModule& module : all) {
    SCOPED_TRACE(module.getId());
    EXPECT_NE(module.getId(), 0);
    EXPECT_TRUE(ids.insert(module.getId()).second) << "duplicate id";
    // Every module of a product carries the product's version; the others a version of their own.
    const std::int16_t parent = SoftwareModuleTable::row(module.getId()).parentProductId;
    if (parent != 0) {
      // A module with a parent carries the version of that product's row, reached both through
      // forApplication and directly. The parent must have its own row, because productVersion
      // answers a missing one with the default of id 0.
      EXPECT_EQ(module.getVersion(), ProductVersionTable::forApplication(module.getId()).getVrmbc());
      EXPECT_EQ(module.getVersion(), ProductVersionTable::productVersion(parent).getVrmbc());
      EXPECT_EQ(ProductVersionTable::productVersion(parent).getId(), parent) << "parent without product version";
    } else {
      EXPECT_NE(module.getVersion(), emptyVrmbc);
    }
  }

  const SoftwareModuleList main = SoftwareModuleTable::modulesOfProduct(2);
  // Product 2 lists 17 modules, itself first, all on version 1.4.0-24 and including the installer.
  ASSERT_EQ(main.size(), 17u);
  EXPECT_EQ(main.front().getId(), 2);
  bool hasInstaller = false;
  for (const SoftwareModule& module : main) {
    EXPECT_EQ(module.getVersion(), kMain);
    hasInstaller = hasInstaller || module.getId() == 4;
  }
  EXPECT_TRUE(hasInstaller);

  // Asking for product 0 lists the modules without a parent; an id with no row lists nothing.
  const SoftwareModuleList tools = SoftwareModuleTable::modulesOfProduct(0);
  EXPECT_FALSE(tools.empty());
  for (const SoftwareModule& module : tools) EXPECT_EQ(SoftwareModuleTable::row(module.getId()).parentProductId, 0);
  EXPECT_TRUE(SoftwareModuleTable::modulesOfProduct(12345).empty());
}

TEST(SoftwareModuleTable, SetActive) {
  // The test needs every module to be inactive at the start, and it clears every flag it sets
  // before it ends.
  ASSERT_TRUE(SoftwareModuleTable::activeModules().empty());
  SoftwareModuleTable::setActive(4, true);
  SoftwareModuleList active = SoftwareModuleTable::activeModules();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].getId(), 4);
  EXPECT_EQ(active[0].getVersion(), kMain);
  EXPECT_TRUE(SoftwareModuleTable::row(4).active);

  // An id without a row marks the default row, which no list contains.
  SoftwareModuleTable::setActive(12345, true);
  EXPECT_TRUE(SoftwareModuleTable::row(0).active);
  // The default row is now marked active, yet activeModules still holds only the installer.
  EXPECT_EQ(SoftwareModuleTable::activeModules().size(), 1u);

  SoftwareModuleTable::setActive(12345, false);
  SoftwareModuleTable::setActive(4, false);
  EXPECT_TRUE(SoftwareModuleTable::activeModules().empty());
  EXPECT_FALSE(SoftwareModuleTable::row(0).active);
}

TEST(SoftwareModule, ValueAndText) {
  // The argument sets the detail: 2 writes version, release, finalization and build as 1.4.0-24, 1
  // drops the build, and 0 keeps only version and release.
  EXPECT_EQ(SoftwareModuleTable::module(4).toString(2), kMark + u"Inst: 1.4.0-24");
  EXPECT_EQ(SoftwareModuleTable::module(4).toString(1), kMark + u"Inst: 1.4.0");
  EXPECT_EQ(SoftwareModuleTable::module(4).toString(0), kMark + u"Inst: 1.4");
  EXPECT_EQ(SoftwareModule(12345, Vrmbc(1, 2, 3, 4)).toString(2), kMark + u"Unknown: 1.2.3-4");

  // Equal: same id and the same version.release.
  const SoftwareModule module(4, Vrmbc(1, 4, 0, 24));
  // 1.4.0-24 and 1.4.7-0 share version 1 and release 4, so the modules are equal even though the
  // last two fields differ.
  EXPECT_TRUE(module == SoftwareModule(4, Vrmbc(1, 4, 7, 0)));
  EXPECT_FALSE(module == SoftwareModule(4, Vrmbc(1, 5, 0, 24)));
  EXPECT_FALSE(module == SoftwareModule(2, Vrmbc(1, 4, 0, 24)));
  SoftwareModule copy(2, emptyVrmbc);
  // Copy assignment replaces both the id and the version.
  copy = module;
  EXPECT_EQ(copy.getId(), 4);
  EXPECT_EQ(copy.getVersion(), Vrmbc(1, 4, 0, 24));
}

TEST(ProductVersionTable, LookUps) {
  // There are 19 product version rows; id 2 has one, with the years 2004 to 2010, kind 3 and
  // number 100.
  EXPECT_EQ(ProductVersionTable::rowCount(), 19);
  const ProductVersion& main = ProductVersionTable::productVersion(2);
  EXPECT_EQ(main.getId(), 2);
  EXPECT_EQ(main.getVrmbc(), kMain);
  EXPECT_EQ(main.getFirstYear(), 2004);
  EXPECT_EQ(main.getLastYear(), 2010);
  EXPECT_EQ(main.getReleaseKind(), 3);
  EXPECT_EQ(main.getNumber(), 100);

  const ProductVersion& byModule = ProductVersionTable::productVersion(4);
  // Id 4 is a module without a product row of its own, so productVersion returns the default row
  // with id 0 and empty values.
  EXPECT_EQ(byModule.getId(), 0);
  EXPECT_EQ(byModule.getVrmbc(), emptyVrmbc);
  EXPECT_EQ(byModule.getReleaseKind(), 0);
  EXPECT_EQ(byModule.getNumber(), 0);
  // forApplication maps a module to its parent product's row, so the installer and the main
  // product reach the same object. An unknown id and a tool without a parent get the default row.
  EXPECT_EQ(&ProductVersionTable::forApplication(4), &main);
  EXPECT_EQ(&ProductVersionTable::forApplication(2), &main);
  EXPECT_EQ(&ProductVersionTable::forApplication(12345), &byModule);
  // A tool outside every product finds the default.
  const SoftwareModuleList tools = SoftwareModuleTable::modulesOfProduct(0);
  ASSERT_FALSE(tools.empty());
  EXPECT_EQ(&ProductVersionTable::forApplication(tools[0].getId()), &byModule);
}

TEST(LanguageEditionTable, Rows) {
  struct Row {
    std::u16string code;
    Vrmbc version;
    Vrmbc editionVersion;
    std::u16string editionName;
  };
  const Row expected[] = {
      {u"cs", {1, 4, 1, 0}, {}, u""},          {u"de", {1, 4, 0, 0}, {1, 3, 6, 0}, u"First Edition"},
      {u"fr", {1, 4, 0, 0}, {}, u""},          {u"it", {1, 4, 0, 0}, {}, u""},
      {u"ko", {1, 2, 0, 12}, {}, u""},         {u"nl", {1, 4, 0, 0}, {1, 3, 4, 0}, u"First Edition"},
      {u"zh_CN", {1, 2, 0, 12}, {}, u""},      {u"zh_TW", {1, 2, 0, 12}, {}, u""},
  };
  const auto& rows = LanguageEditionTable::rows();
  // There are eight language rows in table order, all for product 2. Only de and nl carry an
  // edition, and every version has finalization 0.
  ASSERT_EQ(rows.size(), 8u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->productId, 2);
    EXPECT_EQ(rows[i]->languageCode, expected[i].code);
    // Versions are compared through their Vrmbc base, while finalization is checked on its own
    // just after.
    EXPECT_EQ(static_cast<const Vrmbc&>(rows[i]->version), expected[i].version);
    EXPECT_EQ(static_cast<const Vrmbc&>(rows[i]->editionVersion), expected[i].editionVersion);
    EXPECT_EQ(rows[i]->version.getFinalization(), 0u);
    EXPECT_EQ(rows[i]->editionVersion.getFinalization(), 0u);
    EXPECT_EQ(rows[i]->editionName, expected[i].editionName);
  }
}

}  // namespace
}  // namespace zor
