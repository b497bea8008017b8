/*
 * Keeps the fixed catalogues of product versions, software modules and language editions. Each
 * catalogue is built once on first use and then read through static lookup methods. Module
 * versions are settled while the modules are built, taken from the main product, the module's own
 * product-version row, its parent product's row, or the version written in its entry. Module rows
 * pair each module with its names, its parent product and an active flag, and that flag is the
 * only value that changes after building. Lookups by id scan linearly and fall back to a default
 * row, and the build order is product versions, then modules, then module rows, because each step
 * reads the one before.
 */
#include "zor/softwaremodule.h"

#include "zor/iid.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor {

namespace {

using ProductVersionRows = std::vector<AutoPointer<ProductVersion>>;
using ModuleRows = std::vector<AutoPointer<SoftwareModuleTable::Row>>;

// The main product's id. Modules with this parent take its version, and
// ProductVersion::isCurrentMainProduct tests the same value.
constexpr std::int16_t kMainProductId = 2;

// The tables are function-local statics that are never destroyed (worker threads may still read
// them while the process exits), built on first use in the order product versions,
// modules, module table; each uses only the ones built before it.

struct ProductVersionTableData {
  ProductVersionRows rows;
  AutoPointer<ProductVersion> defaultRow;
};

const ProductVersionTableData& productVersionTable() {
  // Allocated once and never deleted. The lambda runs inside the thread-safe initialization of the
  // local static, so concurrent first calls still build a single table.
  static const ProductVersionTableData& table = *new ProductVersionTableData([] {
    struct Entry {
      std::int16_t id;
      Vrmbc vrmbc;
      std::uint16_t firstYear;
      std::uint16_t lastYear;
      std::int32_t releaseKind;
      std::int32_t number;
    };
    // Each entry passes the ProductVersion checks: nonzero numbers come only with kind 3 and an
    // even build, and no first year is after its last. An entry that failed them would raise while
    // the table is built, during whichever lookup comes first.
    static const Entry entries[] = {
        {1, {2, 3, 0, 8}, 2001, 2010, 3, 100},   {2, {1, 4, 0, 24}, 2004, 2010, 3, 100},
        {3, {2, 1, 0, 12}, 2003, 2010, 3, 100},  {5, {1, 1, 2, 6}, 2006, 2010, 3, 2},
        {21, {3, 0, 1, 4}, 2000, 2009, 3, 100},  {22, {1, 0, 0, 17}, 2007, 2010, 2, 0},
        {23, {1, 2, 0, 30}, 2005, 2010, 3, 100}, {24, {0, 9, 0, 3}, 2009, 2010, 1, 0},
        {25, {2, 0, 2, 5}, 2004, 2010, 3, 0},    {26, {1, 5, 0, 10}, 2002, 2010, 3, 100},
        {27, {1, 0, 3, 2}, 2008, 2010, 3, 1},    {28, {4, 2, 0, 44}, 1998, 2010, 3, 100},
        {29, {1, 3, 1, 0}, 2006, 2010, 3, 100},  {30, {0, 5, 0, 1}, 2010, 2010, 0, 0},
        {31, {2, 2, 0, 20}, 2003, 2010, 3, 100}, {32, {1, 1, 0, 14}, 2005, 2009, 3, 100},
        {33, {3, 1, 0, 6}, 2001, 2010, 3, 3},    {34, {1, 0, 0, 8}, 2007, 2010, 3, 100},
        {35, {2, 4, 1, 12}, 2002, 2010, 3, 100}};
    ProductVersionTableData data;
    for (const Entry& entry : entries)
      data.rows.emplace_back(
          new ProductVersion(entry.id, entry.vrmbc, entry.firstYear, entry.lastYear, entry.releaseKind, entry.number));
    // Returned for unknown ids; forApplication tells it apart from a found row by its address.
    data.defaultRow.reset(new ProductVersion(0, emptyVrmbc, 0, 0, ProductVersion::PreAlpha, 0));
    return data;
  }());
  return table;
}

struct ModuleEntry {
  std::int16_t id;
  const char16_t* shortName;
  const char16_t* longName;
  std::int16_t parentProductId;
  Vrmbc ownVersion;  // only for modules outside every product
};

// Rows 1 to 17 are the main product's, the installer (4) is the 16th; then the other products'
// own rows, modules of other products and tools outside every product.
const ModuleEntry kModuleEntries[] = {
    {2, u"Orva", u"\uE000Orvanta", 2, {}},
    {6, u"OrvR", u"Report Designer", 2, {}},
    {7, u"OrvP", u"Program Editor", 2, {}},
    {8, u"OrvC", u"CMM Controller", 2, {}},
    {9, u"OrvV", u"Video Probe", 2, {}},
    {10, u"OrvT", u"Touch Probe", 2, {}},
    {11, u"OrvL", u"Laser Probe", 2, {}},
    {12, u"OrvQ", u"Qualification", 2, {}},
    {13, u"OrvK", u"Calibration", 2, {}},
    {14, u"OrvS", u"Statistics", 2, {}},
    {15, u"OrvI", u"CAD Import", 2, {}},
    {16, u"OrvX", u"CAD Export", 2, {}},
    {17, u"OrvG", u"Geometry Kernel", 2, {}},
    {18, u"OrvU", u"User Settings", 2, {}},
    {19, u"OrvH", u"Help", 2, {}},
    {4, u"Inst", u"Installer", 2, {}},
    {20, u"Updt", u"Updater", 2, {}},
    {1, u"Zor", u"\uE000Zor Framework", 1, {}},
    {3, u"Calb", u"\uE000Calbrevo", 3, {}},
    {5, u"Vist", u"\uE000Vistrano", 5, {}},
    {21, u"Gaul", u"\uE000Gaulenta", 21, {}},
    {22, u"Fixo", u"\uE000Fixorra", 22, {}},
    {23, u"Scav", u"\uE000Scavelin", 23, {}},
    {24, u"Robi", u"\uE000Robirant", 24, {}},
    {25, u"Quor", u"\uE000Quorvetta", 25, {}},
    {26, u"Lumx", u"\uE000Lumaxor", 26, {}},
    {27, u"Dent", u"\uE000Dentavol", 27, {}},
    {28, u"Mika", u"\uE000Mikarel", 28, {}},
    {29, u"Prof", u"\uE000Profelda", 29, {}},
    {30, u"Terr", u"\uE000Terravin", 30, {}},
    {31, u"Opti", u"\uE000Optivarn", 31, {}},
    {32, u"Sold", u"\uE000Soldrena", 32, {}},
    {33, u"Kora", u"\uE000Korandel", 33, {}},
    {34, u"Welt", u"\uE000Weltrovi", 34, {}},
    {35, u"Zent", u"\uE000Zentarox", 35, {}},
    {36, u"CalR", u"Calibration Report", 3, {}},
    {37, u"VisE", u"Image Editor", 5, {}},
    {38, u"GauD", u"Gauge Database", 21, {}},
    {39, u"LogV", u"Log Viewer", 0, {1, 0, 0, 0}},
    {40, u"Diag", u"Diagnostics Tool", 0, {1, 2, 0, 5}},
    {41, u"Lic", u"Licence Manager", 0, {2, 0, 1, 0}},
    {42, u"Conv", u"Data Converter", 0, {1, 1, 0, 3}}};

constexpr std::size_t kModuleCount = sizeof kModuleEntries / sizeof kModuleEntries[0];
static_assert(kModuleCount == 42);

const ProductVersion* ownProductVersion(std::int16_t id) {
  for (const auto& row : productVersionTable().rows)
    if (row->getId() == id) return row.get();
  return nullptr;
}

struct Modules {
  std::vector<SoftwareModule> modules;  // one per entry, never resized after construction
  // Its address is taken by the module table's default row.
  SoftwareModule defaultModule{0, emptyVrmbc};
};

const Modules& staticModules() {
  static const Modules& modules = *new Modules([] {
    Modules data;
    // Module rows keep pointers to these elements by index, which is why the vector is filled once
    // here and then left alone.
    data.modules.reserve(kModuleCount);
    for (const ModuleEntry& entry : kModuleEntries) {
      Vrmbc version = entry.ownVersion;
      // The first match wins. Parent 2 gives the main product's version, so the installer (id 4)
      // gets 1.4.0.24. Next, a module's own product row gives its version, so id 3 gets 2.1.0.12.
      // Next, a parent product gives its version, so Image Editor (id 37, parent 5) gets 1.1.2.6.
      // Otherwise the entry's own version stays, so Log Viewer gets 1.0.0.0.
      if (entry.parentProductId == kMainProductId) {
        // Builds the product-version table first if it does not yet exist; that table never reads
        // the modules, so no cycle arises.
        version = mainProductVersion();
      } else if (const ProductVersion* own = ownProductVersion(entry.id)) {
        version = own->getVrmbc();
      } else if (entry.parentProductId != 0) {
        version = ProductVersionTable::productVersion(entry.parentProductId).getVrmbc();
      }
      data.modules.emplace_back(entry.id, version);
    }
    return data;
  }());
  return modules;
}

struct ModuleTableData {
  ModuleRows rows;
  AutoPointer<SoftwareModuleTable::Row> defaultRow;
};

ModuleTableData& moduleTable() {
  static ModuleTableData& table = *new ModuleTableData([] {
    const Modules& modules = staticModules();
    ModuleTableData data;
    // Row i points at modules.modules[i], since both follow the order of kModuleEntries; every
    // flag starts false.
    for (std::size_t i = 0; i < kModuleCount; ++i) {
      const ModuleEntry& entry = kModuleEntries[i];
      data.rows.emplace_back(
          new SoftwareModuleTable::Row{&modules.modules[i], entry.shortName, entry.longName, entry.parentProductId, false});
    }
    data.defaultRow.reset(new SoftwareModuleTable::Row{&modules.defaultModule, u"Unknown", u"Unknown", 0, false});
    return data;
  }());
  return table;
}

// Scans the rows in order, and the first row with the id wins. The row is returned mutable so that
// setActive can write its flag, and an unknown id gives the shared default row.
SoftwareModuleTable::Row& findRow(std::int16_t id) {
  ModuleTableData& table = moduleTable();
  for (auto& row : table.rows)
    if (row->module->getId() == id) return *row;
  return *table.defaultRow;
}

template <class Predicate>
SoftwareModuleList collect(Predicate predicate) {
  SoftwareModuleList list;
  // The default row is never visited, and each match is copied into the list.
  for (const auto& row : moduleTable().rows)
    if (predicate(*row)) list.push_back(*row->module);
  return list;
}

}  // namespace

// --- SoftwareModule -------------------------------------------------------

WString SoftwareModule::toString(std::int32_t detail) const {
  // The version text depends on detail. The short name is looked up by this module's id and is
  // "Unknown" when no row has that id.
  WString versionText = translate(version_.toDisplayString(detail, untranslatedMark()));
  return untranslatedMark() + StringConverter::format(u"%1: %2", SoftwareModuleTable::shortName(id_), versionText);
}

// --- SoftwareModuleTable --------------------------------------------------

const SoftwareModuleTable::Row& SoftwareModuleTable::row(std::int16_t id) { return findRow(id); }
// Unknown ids give the default module's empty version.
const Vrmbc& SoftwareModuleTable::version(std::int16_t id) { return module(id).getVersion(); }
const WString& SoftwareModuleTable::longName(std::int16_t id) { return findRow(id).longName; }
const WString& SoftwareModuleTable::shortName(std::int16_t id) { return findRow(id).shortName; }
const SoftwareModule& SoftwareModuleTable::module(std::int16_t id) { return *findRow(id).module; }
void SoftwareModuleTable::setActive(std::int16_t id, bool active) { findRow(id).active = active; }

SoftwareModuleList SoftwareModuleTable::modulesOfProduct(std::int16_t productId) {
  return collect([productId](const Row& row) { return row.parentProductId == productId; });
}

SoftwareModuleList SoftwareModuleTable::allModules() {
  return collect([](const Row&) { return true; });
}

SoftwareModuleList SoftwareModuleTable::activeModules() {
  return collect([](const Row& row) { return row.active; });
}

// Counts the 42 entry rows; the default row is not included.
std::int32_t SoftwareModuleTable::rowCount() { return static_cast<std::int32_t>(moduleTable().rows.size()); }

// --- ProductVersionTable --------------------------------------------------

const ProductVersion& ProductVersionTable::productVersion(std::int16_t id) {
  // Falls back to the shared default row, never to null.
  if (const ProductVersion* own = ownProductVersion(id)) return *own;
  return *productVersionTable().defaultRow;
}

const ProductVersion& ProductVersionTable::forApplication(std::int16_t id) {
  const ProductVersion& version = productVersion(id);
  // Compared by address because the default row is a real object. For example, id 4 has no product
  // row, so the installer's parent product 2 is used. An id with no module row either reaches the
  // default row's parent 0, which also ends at the default.
  if (&version != productVersionTable().defaultRow.get()) return version;
  return productVersion(SoftwareModuleTable::row(id).parentProductId);
}

// Counts the 19 entries; the default row is not included.
std::int32_t ProductVersionTable::rowCount() { return static_cast<std::int32_t>(productVersionTable().rows.size()); }

const Vrmbc& mainProductVersion() { return ProductVersionTable::productVersion(kMainProductId).getVrmbc(); }

// --- LanguageEditionTable -------------------------------------------------

const std::vector<AutoPointer<LanguageEditionTable::Row>>& LanguageEditionTable::rows() {
  static const std::vector<AutoPointer<Row>>& table = *new std::vector<AutoPointer<Row>>([] {
    struct Entry {
      std::int32_t languageNumber;
      Vrmbc version;
      Vrmbc editionVersion;
      const char16_t* editionName;
    };
    // Rows stay in entry order, not sorted by language number. Only the two rows with an edition
    // name carry an edition version; the others carry an empty one.
    static const Entry entries[] = {{0, {1, 4, 1, 0}, {}, u""},
                                 {3, {1, 4, 0, 0}, {1, 3, 6, 0}, u"First Edition"},
                                 {2, {1, 4, 0, 0}, {}, u""},
                                 {4, {1, 4, 0, 0}, {}, u""},
                                 {5, {1, 2, 0, 12}, {}, u""},
                                 {1, {1, 4, 0, 0}, {1, 3, 4, 0}, u"First Edition"},
                                 {6, {1, 2, 0, 12}, {}, u""},
                                 {7, {1, 2, 0, 12}, {}, u""}};
    std::vector<AutoPointer<Row>> rows;
    for (const Entry& entry : entries)
      rows.emplace_back(new Row{kMainProductId, languageCode(entry.languageNumber), FinalizedVrmbc(entry.version, 0),
                                FinalizedVrmbc(entry.editionVersion, 0), entry.editionName});
    return rows;
  }());
  return table;
}

}  // namespace zor
