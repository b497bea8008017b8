#include "zor/app/install/installtargets.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/stringconverter.h"

namespace zor::app::install {

namespace {

constexpr char16_t kPathSeparator[] = u"\\";

os::WindowsPath scriptPath(const WString& text) { return os::WindowsPath(text, kPathSeparator); }

// The optional text of a flat array: empty when the key is absent.
WString optionalText(const base::Array& array, const char16_t* key) {
  return array.contains(key) ? array.getWString(key) : WString();
}

struct Placeholders {
  const char16_t* personal;
  const char16_t* common;
  InstallLink::Kind kind;
};

constexpr Placeholders kLinkPlaces[] = {
    {u"$${DESKTOP}", u"$${COMMON_DESKTOP}", InstallLink::Kind::Desktop},
    {u"$${PROGRAMS}", u"$${COMMON_PROGRAMS}", InstallLink::Kind::Programs},
    {u"$${STARTMENU}", u"$${COMMON_STARTMENU}", InstallLink::Kind::StartMenu},
};

// The placeholder alone, or followed by a sub-folder.
bool namesFolder(const WString& destination, const WString& placeholder) {
  if (destination.compare(0, placeholder.size(), placeholder) != 0) return false;
  return destination.size() == placeholder.size() || destination[placeholder.size()] == u'\\';
}

}  // namespace

// --- InstallTargets ----------------------------------------------------------------------------------

InstallTargets::InstallTargets() = default;

InstallTargets::InstallTargets(const InstallTargets& other) : Storable(other), targets_(other.targets_) {}

InstallTargets::~InstallTargets() = default;

void InstallTargets::setFromFlatArray(const base::Array& array) {
  targets_.clear();
  if (!array.contains(u"targets")) return;
  std::vector<WString> parts;
  StringConverter::split(array.getWString(u"targets"), u",", parts);
  for (const WString& part : parts) targets_.insert(StringConverter::trim(part, true, true, u' '));
}

void InstallTargets::write(base::Array&) {}

void InstallTargets::read(base::Array&, bool) {}

base::SmartPointer<base::Storable> InstallTargets::createClone() const { return {}; }

// --- InstallFile -------------------------------------------------------------------------------------

InstallFile::InstallFile() = default;

InstallFile::~InstallFile() = default;

void InstallFile::setFromFlatArray(const base::Array& array) {
  InstallTargets::setFromFlatArray(array);
  os::WindowsPath source = scriptPath(array.getWString(u"source"));
  WString destination = array.getWString(u"destination");
  WString attributes = array.getWString(u"attributes");
  source_ = source;
  destination_ = std::move(destination);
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
  attributes_ = attributes;
}

// --- InstallLink -------------------------------------------------------------------------------------

InstallLink::Kind InstallLink::kindOf(const WString& destination) {
  for (const Placeholders& place : kLinkPlaces) {
    if (namesFolder(destination, place.personal) || namesFolder(destination, place.common)) return place.kind;
  }
  return Kind::Other;
}

InstallLink::InstallLink() = default;

InstallLink::~InstallLink() = default;

void InstallLink::countDestinations(std::int32_t& programs, std::int32_t& desktop, std::int32_t& startMenu,
                                    std::int32_t& other) const {
  for (const WString& destination : destinations_) {
    switch (kindOf(destination)) {
      case Kind::Desktop: ++desktop; break;
      case Kind::Programs: ++programs; break;
      case Kind::StartMenu: ++startMenu; break;
      case Kind::Other: ++other; break;
    }
  }
}

WString InstallLink::firstOfKind(Kind kind) const {
  for (const WString& destination : destinations_) {
    if (kindOf(destination) == kind) return destination;
  }
  return {};
}

void InstallLink::setFromFlatArray(const base::Array& array) {
  InstallTargets::setFromFlatArray(array);
  WString name = array.getWString(u"name");
  os::WindowsPath file = scriptPath(array.getWString(u"file"));
  WString description = optionalText(array, u"description");
  WString arguments = optionalText(array, u"arguments");
  os::WindowsPath workingDirectory = scriptPath(optionalText(array, u"workingDirectory"));
  os::WindowsPath iconFile = scriptPath(optionalText(array, u"iconFile"));
  std::uint32_t iconIndex = optionalText(array, u"iconIndex").empty() ? 0 : array.getUInt(u"iconIndex");
  std::vector<WString> destinations;
  WString destinationText = optionalText(array, u"destinations");
  if (!destinationText.empty()) StringConverter::split(destinationText, u",", destinations);

  name_ = std::move(name);
  file_ = file;
  description_ = std::move(description);
  arguments_ = std::move(arguments);
  workingDirectory_ = workingDirectory;
  iconFile_ = iconFile;
  iconIndex_ = iconIndex;
  destinations_ = std::move(destinations);
}

void InstallLink::write(base::Array& array) {
  InstallTargets::write(array);
  array.addWString(u"arguments", arguments_, base::noNotification);
  array.addWString(u"description", description_, base::noNotification);
  base::SmartPointer<base::Array> destinations(new base::Array());
  for (const WString& destination : destinations_) destinations->addWString(destination, base::noNotification);
  array.addArray(u"destinations", destinations, base::undefinedIid);
  array.addWString(u"file", file_.getText(), base::undefinedIid);
  array.addWString(u"iconFile", iconFile_.getText(), base::undefinedIid);
  array.addUInt(u"iconIndex", iconIndex_, base::undefinedIid);
  array.addWString(u"name", name_, base::undefinedIid);
  array.addWString(u"workingDirectory", workingDirectory_.getText(), base::undefinedIid);
}

void InstallLink::read(base::Array& array, bool notify) {
  InstallTargets::read(array, notify);
  WString arguments = array.getWString(u"arguments");
  WString description = array.getWString(u"description");
  base::SmartPointer<base::Array> stored = array.getArray(u"destinations");
  std::vector<WString> destinations;
  for (std::uint32_t i = 0; i < stored->size(); ++i) destinations.push_back(stored->getWString(i));
  os::WindowsPath file = scriptPath(array.getWString(u"file"));
  os::WindowsPath iconFile = scriptPath(array.getWString(u"iconFile"));
  std::uint32_t iconIndex = array.getUInt(u"iconIndex");
  WString name = array.getWString(u"name");
  os::WindowsPath workingDirectory = scriptPath(array.getWString(u"workingDirectory"));

  arguments_ = std::move(arguments);
  description_ = std::move(description);
  destinations_ = std::move(destinations);
  file_ = file;
  iconFile_ = iconFile;
  iconIndex_ = iconIndex;
  name_ = std::move(name);
  workingDirectory_ = workingDirectory;
}

}  // namespace zor::app::install
