/*
 * Converts an archive manifest to and from a keyed Array and prints it. write stores both times as
 * decimal text, the modules as one unnamed array per module with its id and four-part version, and
 * the STD and SCD versions as four-UChar arrays. read takes the same keys and leaves each field
 * alone whose key is absent. write and dump both go through getModules, which falls back to the
 * software-module table.
 */
#include "zor/util/archivemanifest.h"

#include <ctime>

#include "zor/base/array/array.h"
#include "zor/base/codec/textwriter.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/value/valuetype.h"
#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"

namespace zor::util {

namespace {

using base::Array;
using base::SmartPointer;
using base::undefinedIid;

const WString kCreationTime = u"creationTime";
const WString kModificationTime = u"modificationTime";
const WString kModules = u"modules";
const WString kModuleId = u"moduleId";
const WString kVrm = u"vrm";
const WString kDataVrm = u"dataVrm";
const WString kScdVersion = u"scdVersion";

SmartPointer<Array> versionArray(const Vrmbc& version) {
  SmartPointer<Array> array(new Array());
  array->addUChar(u"version", version.getVersion(), undefinedIid);
  array->addUChar(u"release", version.getRelease(), undefinedIid);
  array->addUChar(u"modification", version.getModification(), undefinedIid);
  array->addUChar(u"build", version.getBuild(), undefinedIid);
  return array;
}

Vrmbc readVersion(const Array& array) {
  // Any missing part reads as 0.
  return Vrmbc(array.getUChar(u"version", 0), array.getUChar(u"release", 0), array.getUChar(u"modification", 0),
               array.getUChar(u"build", 0));
}

// Only the low 32 bits of the time value are written, and read parses this text back as a decimal
// count.
WString timeText(const AnsiTime& time) { return StringConverter::toWString(static_cast<std::uint32_t>(time.getTime())); }

// The time stored under `key`; `time` stays as it is when the key is missing.
void readTime(const Array& array, const WString& key, AnsiTime& time) {
  if (!array.contains(key)) return;
  const base::ValueType& value = *array.getValue(key);
  // A UInt holds a packed local time, not seconds; a value of any other type is taken as the
  // decimal text of seconds.
  if (value.getType() == base::ValueEnum::UInt) {
    time = ArchiveManifest::unpackTime(value.toUInt(false));
    return;
  }
  WString text;
  value.toWString(text);
  time = AnsiTime(static_cast<std::int64_t>(StringConverter::wstringToUInt(text, false)));
}

}  // namespace

const WString& ArchiveManifest::entryName() {
  static const WString name(u"__manifest__.xml");
  return name;
}

ArchiveManifest::ArchiveManifest() = default;

ArchiveManifest::~ArchiveManifest() = default;

const SoftwareModuleList& ArchiveManifest::getModules() {
  // Filled once, so the table is not asked again; a list set by read, even an empty one, is kept
  // instead.
  if (!modules_.has_value()) modules_ = SoftwareModuleTable::allModules();
  return *modules_;
}

void ArchiveManifest::setDataVrm(const Vrmbc& version) {
  if (dataVrm_ < version) dataVrm_ = version;
}

void ArchiveManifest::touch() {
  modificationTime_ = AnsiTime();
  scdVersion_ = currentDataVrmbc;
}

void ArchiveManifest::write(Array& array) {
  array.addWString(kCreationTime, timeText(creationTime_), undefinedIid);
  array.addWString(kModificationTime, timeText(modificationTime_), undefinedIid);
  SmartPointer<Array> modules(new Array());
  modules->allowDuplicateIds();
  for (const SoftwareModule& module : getModules()) {
    SmartPointer<Array> entry(new Array());
    // The id passes through 16 bits so a negative one stays small: -2 is written as 65534, and
    // read casts it back to -2.
    entry->addUInt(kModuleId, static_cast<std::uint32_t>(static_cast<std::uint16_t>(module.getId())), undefinedIid);
    entry->addArray(kVrm, versionArray(module.getVersion()), undefinedIid);
    modules->addArray(entry, undefinedIid);
  }
  array.addArray(kModules, modules, undefinedIid);
  array.addArray(kDataVrm, versionArray(dataVrm_), undefinedIid);
  array.addArray(kScdVersion, versionArray(scdVersion_), undefinedIid);
}

void ArchiveManifest::read(Array& array, bool) {
  readTime(array, kCreationTime, creationTime_);
  readTime(array, kModificationTime, modificationTime_);
  if (array.contains(kModules)) {
    SmartPointer<Array> modules = array.getArray(kModules);
    SoftwareModuleList list;
    for (std::uint32_t i = 0; i < modules->size(); ++i) {
      SmartPointer<Array> entry = modules->getArray(i);
      auto id = static_cast<std::int16_t>(entry->getUInt(kModuleId, 0));
      // An entry without a version gets a default-constructed Vrmbc.
      Vrmbc version = entry->contains(kVrm) ? readVersion(*entry->getArray(kVrm)) : Vrmbc();
      list.emplace_back(id, version);
    }
    // The stored list replaces the table fallback, so an empty modules array leaves no modules.
    modules_ = std::move(list);
  }
  if (array.contains(kDataVrm)) dataVrm_ = readVersion(*array.getArray(kDataVrm));
  // Runs after dataVrm_ is read, so a missing SCD takes the stored STD, or the default STD when
  // that is missing too.
  scdVersion_ = array.contains(kScdVersion) ? readVersion(*array.getArray(kScdVersion)) : dataVrm_;
}

void ArchiveManifest::dump(base::TextWriter& writer) {
  const WString lineEnd(os::lineEnd);
  writer.write(u"ArchiveManifest" + lineEnd);
  writer.write(u"Creation Time: " + creationTime_.toString() + lineEnd);
  writer.write(u"Modification Time: " + modificationTime_.toString() + lineEnd);
  writer.write(u"Modules:" + lineEnd);
  for (const SoftwareModule& module : getModules()) writer.write(u"- " + module.toString(2) + lineEnd);
  writer.write(u"Stored Target Data Version (STD): " + dataVrm_.toDottedString() + lineEnd);
  writer.write(u"Stored Current Data Version (SCD): " + scdVersion_.toDottedString() + lineEnd);
}

AnsiTime ArchiveManifest::unpackTime(std::uint32_t packed) {
  std::tm fields{};
  // Mixed radix from the low end: 2 for the DST bit, then 60 seconds, 60 minutes, 24 hours, 31
  // days and 12 months. For example, 1928448000 is 30 times 64281600, giving 2000-01-01 00:00:00
  // without DST.
  fields.tm_isdst = static_cast<int>(packed & 1);
  fields.tm_sec = static_cast<int>(packed / 2 % 60);
  fields.tm_min = static_cast<int>(packed / 120 % 60);
  fields.tm_hour = static_cast<int>(packed / 7200 % 24);
  fields.tm_mday = static_cast<int>(packed / 172800 % 31 + 1);
  fields.tm_mon = static_cast<int>(packed / 5356800 % 12);
  fields.tm_year = static_cast<int>(packed / 64281600 + 1970 - 1900);
  // mktime reads the fields as local time and normalizes overflow, so day 31 of a 30-day month
  // rolls into the next month.
  return AnsiTime(static_cast<std::int64_t>(std::mktime(&fields)));
}

// --- ArchiveManifestConversionHandler ---------------------------------------------------------------

ArchiveManifestConversionHandler::ArchiveManifestConversionHandler() : ConversionHandler(true, true) {}

base::ConversionDecision ArchiveManifestConversionHandler::check(const Vrmbc&, const Vrmbc&) {
  return base::ConversionDecision{base::ConversionDecision::current, 0};
}

}  // namespace zor::util
