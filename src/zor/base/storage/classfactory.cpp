/*
 * Registers the base library with the global object factory and the version transition registry.
 * createObject turns a class id into a new object, built with fixed default arguments. Some
 * objects are handed out through their Customizable or Storable part, and unknown ids give null.
 * baseTransitionTable builds, on its first call, the static list of births, reads and transitions
 * that the registry receives. registerClasses runs both registrations, and each of them is guarded
 * by its own once_flag, so repeated or concurrent calls register only once.
 */
#include "zor/base/storage/classfactory.h"

#include <array>
#include <mutex>

#include "zor/base/log/defaultloghandler.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/log/logfiledata.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/log/loginteractive.h"
#include "zor/base/log/logsummary.h"
#include "zor/base/parameter/boolparameter.h"
#include "zor/base/parameter/charparameter.h"
#include "zor/base/parameter/colorparameter.h"
#include "zor/base/parameter/containerparameter.h"
#include "zor/base/parameter/customizableparameter.h"
#include "zor/base/parameter/doubleparameter.h"
#include "zor/base/parameter/filteredlist.h"
#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/parameter/pathparameter.h"
#include "zor/base/parameter/separatorparameter.h"
#include "zor/base/parameter/stringparameter.h"
#include "zor/base/record/collection.h"
#include "zor/base/record/simplenamegenerator.h"
#include "zor/base/records.h"
#include "zor/base/settings/ansitimecustomizable.h"
#include "zor/base/settings/colorctm.h"
#include "zor/base/settings/dimensionctm.h"
#include "zor/base/settings/dimensiondisplayctm.h"
#include "zor/base/settings/dimensionsettingscollection.h"
#include "zor/base/settings/dimensionsettingselement.h"
#include "zor/base/settings/licenseagreementsettings.h"
#include "zor/base/settings/regionaloptions.h"
#include "zor/base/settings/structured.h"
#include "zor/base/settings/translationtable.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/base/version/basetransitionsteps.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/globalobjectfactory.h"

namespace zor::base {
namespace {

// A record handed out through its Customizable part.
Identifiable* record(Customizable* made) { return made; }

// An object handed out through its Storable part.
Identifiable* storable(Storable* made) { return made; }

// The table's two common entry kinds: a class born, or a class read, at version vrm with
// sub-number sub. Neither takes a step function; only the Transition entries in the table pass
// one.
VersionTransition birth(Uid uid, Vrmbc vrm, std::int32_t sub) {
  return makeTransition(transitionkind::Birth, uid, vrm, sub);
}

VersionTransition read(Uid uid, Vrmbc vrm, std::int32_t sub) {
  return makeTransition(transitionkind::Read, uid, vrm, sub);
}

// Class ids that a birth record names but no class of this program carries.
constexpr Uid retiredClass38 = 0x20038;
constexpr Uid retiredClass75 = 0x20075;

}  // namespace

// Ids without a case give null. These include the two retired ids and StorableLogArguments and
// StorableLogData, which have birth entries in the table but no case here.
Identifiable* createObject(Uid uid) {
  const WString none;
  switch (uid) {
    case classid::BoolParameter:
      // Classes whose constructors take name and text arguments get the same empty text for each
      // of them; the other classes use their default constructors.
      return new BoolParameter(none, none, true, true, none, none, none, u"false", u"true", false);
    case classid::CharParameter:
      return new CharParameter(none, none, true, true, none, none, none, ' ', 0, nullptr);
    case classid::ColorParameter: return new ColorParameter();
    case classid::DoubleParameter: return new DoubleParameter();
    case classid::IntParameter: return new IntParameter();
    case classid::LongParameter: return new LongParameter();
    case classid::ParameterSet: return new ParameterSet();
    case classid::PSetParameter: return new PSetParameter();
    case classid::ShortParameter: return new ShortParameter();
    case classid::StringParameter:
      return new StringParameter(none, none, true, true, none, none, none, std::string(), 0xFFFFFFFFu, false, 0,
                                 nullptr);
    case classid::UCharParameter: return new UCharParameter();
    case classid::UIntParameter: return new UIntParameter();
    case classid::ULongParameter: return new ULongParameter();
    case classid::WindowsFileParameter: return new WindowsFileParameter();
    case classid::WCharParameter:
      return new WCharParameter(none, none, true, true, none, none, none, u' ', 0, nullptr);
    case classid::WStringParameter:
      return new WStringParameter(none, none, true, true, none, none, none, none, 0xFFFFFFFFu, false, 0, nullptr);
    case classid::StorableWindowsPath: return new StorableWindowsPath();
    // record() converts through the Customizable part, which fixes the Identifiable base that the
    // factory receives for these classes; storable() does the same through Storable.
    case classid::Structured: return record(new Structured());
    case classid::Collection: return record(new Collection());
    case classid::ColorCtm: return record(new ColorCtm());
    case classid::SimpleNameGenerator: return new SimpleNameGenerator();
    case classid::CustomizableParameter: return new CustomizableParameter();
    case classid::DefaultLogHandler: return new DefaultLogHandler();
    // The three log classes made here all get the capacity of DefaultLogHandler.
    case classid::LogHistory: return new LogHistory(DefaultLogHandler::capacity);
    case classid::LogSummary: return new LogSummary(DefaultLogHandler::capacity);
    case classid::SeparatorParameter: return new SeparatorParameter(none, none, true);
    case classid::FilteredListParameter: return new FilteredListParameter();
    case classid::FilteredListData: return record(new FilteredListData());
    case classid::DimensionCtm: return record(new DimensionCtm());
    case classid::DimensionDisplayCtm: return record(new DimensionDisplayCtm());
    case classid::DimensionSettingsElement: return record(new DimensionSettingsElement());
    case classid::LogDataArray: return new LogDataArray();
    case classid::LogFileData: return new LogFileData();
    case classid::LogInteractive: return new LogInteractive(DefaultLogHandler::capacity);
    case classid::AnsiTimeCustomizable: return record(new AnsiTimeCustomizable());
    case classid::RegionalOptions: return record(new RegionalOptions());
    case classid::TranslationTable: return record(new TranslationTable());
    case classid::DimensionSettingsCollection: return storable(new DimensionSettingsCollection());
    case classid::WindowsDirectoryParameter: return new WindowsDirectoryParameter();
    case classid::LicenseAgreementSettings: return record(new LicenseAgreementSettings());
    default: return nullptr;
  }
}

void registerClassFactory() {
  static std::once_flag registered;
  // The factory is registered under the base namespace's number. call_once makes later calls, from
  // any thread, return without registering it again.
  std::call_once(registered, [] { GlobalObjectFactory::registerPredefinedFactory(&createObject, NS_zor_base.number); });
}

// The table is a function-local static, built on the first call. The span refers to that storage,
// so it stays valid after the return, and changes made through it persist.
std::span<VersionTransition> baseTransitionTable() {
  namespace steps = transitionsteps;
  namespace id = classid;
  // The version of every entry in the first block; its sub-numbers run from 1 to 33.
  constexpr Vrmbc firstRelease(0, 81, 0, 0);
  static std::array<VersionTransition, 63> table{
      // The classes of the first release, in the order of their sub-numbers.
      birth(id::BoolParameter, firstRelease, 1),
      birth(id::CharParameter, firstRelease, 2),
      birth(id::Collection, firstRelease, 3),
      birth(id::ColorCtm, firstRelease, 4),
      birth(id::ColorParameter, firstRelease, 5),
      birth(id::CustomizableParameter, firstRelease, 6),
      birth(id::DimensionCtm, firstRelease, 7),
      birth(id::DimensionDisplayCtm, firstRelease, 8),
      birth(id::DimensionSettingsElement, firstRelease, 9),
      birth(id::DoubleParameter, firstRelease, 10),
      birth(id::FilteredListData, firstRelease, 11),
      birth(id::FilteredListParameter, firstRelease, 12),
      birth(id::IntParameter, firstRelease, 13),
      birth(id::LogHistory, firstRelease, 14),
      birth(id::LongParameter, firstRelease, 15),
      birth(id::LogSummary, firstRelease, 16),
      birth(retiredClass38, firstRelease, 17),
      birth(id::PSetParameter, firstRelease, 18),
      birth(id::ParameterSet, firstRelease, 19),
      birth(id::SeparatorParameter, firstRelease, 20),
      birth(id::ShortParameter, firstRelease, 21),
      birth(id::SimpleNameGenerator, firstRelease, 22),
      birth(id::StorableLogArguments, firstRelease, 23),
      birth(id::StorableLogData, firstRelease, 24),
      birth(id::StorableWindowsPath, firstRelease, 25),
      birth(id::StringParameter, firstRelease, 26),
      birth(id::Structured, firstRelease, 27),
      birth(id::UCharParameter, firstRelease, 28),
      birth(id::UIntParameter, firstRelease, 29),
      birth(id::ULongParameter, firstRelease, 30),
      birth(id::WCharParameter, firstRelease, 31),
      birth(id::WStringParameter, firstRelease, 32),
      birth(id::WindowsFileParameter, firstRelease, 33),
      // Later classes and changes.
      birth(id::LogDataArray, Vrmbc(0, 82, 0, 0), 1),
      birth(id::AnsiTimeCustomizable, Vrmbc(0, 83, 0, 0), 1),
      birth(id::RegionalOptions, Vrmbc(0, 83, 0, 0), 2),
      birth(id::DefaultLogHandler, Vrmbc(1, 0, 0, 0), 1),
      birth(id::LogFileData, Vrmbc(1, 0, 0, 0), 2),
      birth(id::TranslationTable, Vrmbc(1, 0, 0, 0), 3),
      birth(id::LogInteractive, Vrmbc(1, 2, 0, 1), 2),
      birth(retiredClass75, Vrmbc(1, 2, 0, 23), 4),
      birth(id::DimensionSettingsCollection, Vrmbc(1, 3, 0, 40), 6),
      makeTransition(transitionkind::Transition, id::LogHistory, Vrmbc(1, 3, 0, 86), 1, &steps::logHistoryUnchanged),
      birth(id::WindowsDirectoryParameter, Vrmbc(1, 3, 0, 99), 1),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 121), 1),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 122), 1),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 123), 1),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 124), 1),
      birth(id::LicenseAgreementSettings, Vrmbc(1, 3, 0, 131), 1),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 153), 3),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 154), 3),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 155), 3),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 156), 3),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 157), 3),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 158), 3),
      read(id::StorableWindowsPath, Vrmbc(1, 3, 0, 159), 3),
      makeTransition(transitionkind::Transition, id::LicenseAgreementSettings, Vrmbc(1, 3, 0, 181), 1,
                     &steps::licenseAgreementProductKeys),
      read(id::Collection, Vrmbc(1, 3, 0, 214), 2),
      makeTransition(transitionkind::Transition, id::WindowsFileParameter, Vrmbc(1, 3, 0, 224), 1,
                     &steps::windowsFileParameterImpossible),
      read(id::StorableWindowsPath, Vrmbc(1, 4, 0, 25), 3),
      makeTransition(transitionkind::Transition, id::WindowsFileParameter, Vrmbc(1, 4, 0, 27), 1,
                     &steps::windowsFileParameterEmptyAllowed),
      read(id::AnsiTimeCustomizable, Vrmbc(1, 4, 0, 137), 1),
      makeTransition(transitionkind::Transition, id::LicenseAgreementSettings, Vrmbc(1, 4, 1, 23), 1,
                     &steps::licenseAgreementReleaseState),
  };
  // Hands out a mutable view, not a copy; registerBaseTransitions passes its data pointer and size
  // to the registry.
  return table;
}

void registerBaseTransitions() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    // The size is narrowed to int32 for the registry; at 63 entries it fits.
    const std::span<VersionTransition> table = baseTransitionTable();
    VersionTransitionRegistry::registerTransitions(table.data(), static_cast<std::int32_t>(table.size()));
  });
}

// Safe to call more than once: each part runs only on its first call. The factory is registered
// before the transitions.
void registerClasses() {
  registerClassFactory();
  registerBaseTransitions();
}

}  // namespace zor::base
