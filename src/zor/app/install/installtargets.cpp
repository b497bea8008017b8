/*
 * Fills targets, payload files and shortcuts from flat text arrays when scripts are built, and
 * writes and reads files and links in stored form. Each derived setFromFlatArray, write and read
 * calls the base part first. The base stores nothing, so target names exist only after a flat
 * fill. Shortcut destinations are sorted into kinds by matching their leading folder placeholder
 * against a table of personal and common placeholders.
 */
#include "zor/app/install/installtargets.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/stringconverter.h"

namespace zor::app::install {

namespace {

constexpr char16_t kPathSeparator[] = u"\\";

// Every script path is split at backslashes, whatever the platform.
os::WindowsPath scriptPath(const WString& text) { return os::WindowsPath(text, kPathSeparator); }

// The optional text of a flat array: empty when the key is absent.
WString optionalText(const base::Array& array, const char16_t* key) {
  // Checking contains first keeps an absent optional key from raising; a key that is present but
  // empty also gives an empty text.
  return array.contains(key) ? array.getWString(key) : WString();
}

struct Placeholders {
  const char16_t* personal;
  const char16_t* common;
  InstallLink::Kind kind;
};

// Each kind has a personal and a common placeholder; kindOf tries the rows in this order and takes
// the first match.
constexpr Placeholders kLinkPlaces[] = {
    {u"$${DESKTOP}", u"$${COMMON_DESKTOP}", InstallLink::Kind::Desktop},
    {u"$${PROGRAMS}", u"$${COMMON_PROGRAMS}", InstallLink::Kind::Programs},
    {u"$${STARTMENU}", u"$${COMMON_STARTMENU}", InstallLink::Kind::StartMenu},
};

// The placeholder alone, or followed by a sub-folder.
bool namesFolder(const WString& destination, const WString& placeholder) {
  // Also false when the destination is shorter than the placeholder, so the index below is in
  // range; when the sizes are equal the second test is not reached.
  if (destination.compare(0, placeholder.size(), placeholder) != 0) return false;
  // Example: a placeholder followed by a backslash and Tools matches, but the same placeholder
  // followed directly by X does not, because the next character is not a backslash.
  return destination.size() == placeholder.size() || destination[placeholder.size()] == u'\\';
}

}  // namespace

// --- InstallTargets ----------------------------------------------------------------------------------

InstallTargets::InstallTargets() = default;

InstallTargets::InstallTargets(const InstallTargets& other) : Storable(other), targets_(other.targets_) {}

InstallTargets::~InstallTargets() = default;

void InstallTargets::setFromFlatArray(const base::Array& array) {
  // Cleared first so that a fill without "targets" keeps no names from before.
  targets_.clear();
  if (!array.contains(u"targets")) return;
  std::vector<WString> parts;
  StringConverter::split(array.getWString(u"targets"), u",", parts);
  // Example: " a, b ,a" gives the set {a, b}: blanks are trimmed at both ends and the repeated
  // name is kept once.
  for (const WString& part : parts) targets_.insert(StringConverter::trim(part, true, true, u' '));
}

// Nothing is stored, and read leaves the set as it is, so targets do not survive a write followed
// by a read.
void InstallTargets::write(base::Array&) {}

void InstallTargets::read(base::Array&, bool) {}

base::SmartPointer<base::Storable> InstallTargets::createClone() const { return {}; }

// --- InstallFile -------------------------------------------------------------------------------------

InstallFile::InstallFile() = default;

InstallFile::~InstallFile() = default;

void InstallFile::setFromFlatArray(const base::Array& array) {
  // The base fill runs first and has already replaced the target set.
  InstallTargets::setFromFlatArray(array);
  os::WindowsPath source = scriptPath(array.getWString(u"source"));
  WString destination = array.getWString(u"destination");
  WString attributes = array.getWString(u"attributes");
  // Members change only after all three keys have been read, so a missing key leaves the source,
  // destination and attributes as they were.
  source_ = source;
  destination_ = std::move(destination);
  // Example: "rh" gives readOnly (2), while "" or "h" gives normal (8).
  attributes_ = attributes.find(u'r') != WString::npos ? readOnly : normal;
}

void InstallFile::write(base::Array& array) {
  InstallTargets::write(array);
  array.addWString(u"source", source_.getText(), base::undefinedIid);
  array.addWString(u"destination", destination_, base::undefinedIid);
  array.addInt(u"attributes", attributes_, base::undefinedIid);
}

void InstallFile::read(base::Array& array, bool notify) {
  InstallTargets::read(array, notify);
  os::WindowsPath source = scriptPath(array.getWString(u"source"));
  WString destination = array.getWString(u"destination");
  std::int32_t attributes = array.getInt(u"attributes");
  source_ = source;
  destination_ = std::move(destination);
  // The stored integer is taken as it is, with no mapping to readOnly or normal.
  attributes_ = attributes;
}

// --- InstallLink -------------------------------------------------------------------------------------

InstallLink::Kind InstallLink::kindOf(const WString& destination) {
  for (const Placeholders& place : kLinkPlaces) {
    // The personal and the common placeholder of one row give the same kind; no match gives Other,
    // and so does an empty destination.
    if (namesFolder(destination, place.personal) || namesFolder(destination, place.common)) return place.kind;
  }
  return Kind::Other;
}

InstallLink::InstallLink() = default;

InstallLink::~InstallLink() = default;

void InstallLink::countDestinations(std::int32_t& programs, std::int32_t& desktop, std::int32_t& startMenu,
                                    std::int32_t& other) const {
  for (const WString& destination : members_.destinations) {
    // Every destination adds one to exactly one counter; the counters are never reset here.
    switch (kindOf(destination)) {
      case Kind::Desktop: ++desktop; break;
      case Kind::Programs: ++programs; break;
      case Kind::StartMenu: ++startMenu; break;
      case Kind::Other: ++other; break;
    }
  }
}

WString InstallLink::firstOfKind(Kind kind) const {
  for (const WString& destination : members_.destinations) {
    // List order decides which of several destinations of one kind is returned.
    if (kindOf(destination) == kind) return destination;
  }
  return {};
}

void InstallLink::setFromFlatArray(const base::Array& array) {
  InstallTargets::setFromFlatArray(array);
  Members read;
  read.name = array.getWString(u"name");
  read.file = scriptPath(array.getWString(u"file"));
  read.description = optionalText(array, u"description");
  read.arguments = optionalText(array, u"arguments");
  read.workingDirectory = scriptPath(optionalText(array, u"workingDirectory"));
  read.iconFile = scriptPath(optionalText(array, u"iconFile"));
  // A missing or empty iconIndex gives 0 without being read as a number.
  read.iconIndex = optionalText(array, u"iconIndex").empty() ? 0 : array.getUInt(u"iconIndex");
  WString destinations = optionalText(array, u"destinations");
  // Parts are kept as they stand, blanks included, unlike the trimmed target names.
  if (!destinations.empty()) StringConverter::split(destinations, u",", read.destinations);
  // Swapped in as a whole, so a required key missing above leaves the previous members.
  members_ = std::move(read);
}

void InstallLink::write(base::Array& array) {
  InstallTargets::write(array);
  array.addWString(u"arguments", members_.arguments, base::noNotification);
  array.addWString(u"description", members_.description, base::noNotification);
  // The destinations are written as a new nested array of texts added without keys.
  base::SmartPointer<base::Array> destinations(new base::Array());
  for (const WString& destination : members_.destinations) destinations->addWString(destination, base::noNotification);
  array.addArray(u"destinations", destinations, base::undefinedIid);
  array.addWString(u"file", members_.file.getText(), base::undefinedIid);
  array.addWString(u"iconFile", members_.iconFile.getText(), base::undefinedIid);
  array.addUInt(u"iconIndex", members_.iconIndex, base::undefinedIid);
  array.addWString(u"name", members_.name, base::undefinedIid);
  array.addWString(u"workingDirectory", members_.workingDirectory.getText(), base::undefinedIid);
}

void InstallLink::read(base::Array& array, bool notify) {
  InstallTargets::read(array, notify);
  Members read;
  read.arguments = array.getWString(u"arguments");
  read.description = array.getWString(u"description");
  base::SmartPointer<base::Array> destinations = array.getArray(u"destinations");
  // Read back by position, which keeps the order in which they were written.
  for (std::uint32_t i = 0; i < destinations->size(); ++i) read.destinations.push_back(destinations->getWString(i));
  read.file = scriptPath(array.getWString(u"file"));
  read.iconFile = scriptPath(array.getWString(u"iconFile"));
  read.iconIndex = array.getUInt(u"iconIndex");
  read.name = array.getWString(u"name");
  read.workingDirectory = scriptPath(array.getWString(u"workingDirectory"));
  members_ = std::move(read);
}

}  // namespace zor::app::install
