/*
 * Holds one installation's settings and its lists of payload files and shortcuts, and moves them
 * to and from a stored array. read takes every key into locals and checks that each element of the
 * two lists is of the expected class before any member changes, so a raise leaves the script as it
 * was. getFile and getLink downcast list elements and rely on that check, and the link counters
 * call getLink for every index.
 */
#include "zor/app/install/installscript.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::app::install {

namespace {

const char* const kFile = "app/install/installscript";

// Every element of the list is a storable of the class.
void checkElements(const base::Array& list, const char16_t* key, Uid uid, const char16_t* className,
                   std::int32_t line) {
  // Each index is checked, so one wrong element anywhere in the list raises, with its index, the
  // key and the expected class name in the message's argument order.
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    base::SmartPointer<base::Storable> element = list.getStorable(i);
    // An element that is absent fails the same way as an element of another class.
    if (!element.isValid() || !element->isKindOf(uid)) {
      raise(MSG_WrongElementClass, FNC_read, CLS_InstallScript, kFile, line,
            makeArguments(StringConverter::toWString(i), WString(key), WString(className)));
    }
  }
}

template <class T>
base::SmartPointer<T> elementOf(const base::SmartPointer<base::Array>& list, std::uint32_t index) {
  base::SmartPointer<base::Storable> element = list->getStorable(index);
  // No class check happens here: the element is taken to be a T because read has checked every
  // element of the list.
  return base::SmartPointer<T>(downcast<T>(element.getValidBody()));
}

}  // namespace

InstallScript::InstallScript() : files_(new base::Array()), links_(new base::Array()) {}

InstallScript::~InstallScript() = default;

std::uint32_t InstallScript::countFiles() const { return files_->size(); }

std::uint32_t InstallScript::countLinks() const { return links_->size(); }

base::SmartPointer<InstallFile> InstallScript::getFile(std::uint32_t index) const {
  return elementOf<InstallFile>(files_, index);
}

base::SmartPointer<InstallLink> InstallScript::getLink(std::uint32_t index) const {
  return elementOf<InstallLink>(links_, index);
}

void InstallScript::countLinkDestinations(std::int32_t& programs, std::int32_t& desktop, std::int32_t& startMenu,
                                          std::int32_t& other) const {
  // Adds to the caller's counters without resetting them, so the totals build up over all links.
  for (std::uint32_t i = 0; i < countLinks(); ++i) getLink(i)->countDestinations(programs, desktop, startMenu, other);
}

bool InstallScript::hasLinkDestinations() const {
  // Zeroed here because countLinkDestinations only adds to the counters.
  std::int32_t programs = 0, desktop = 0, startMenu = 0, other = 0;
  countLinkDestinations(programs, desktop, startMenu, other);
  return programs != 0 || desktop != 0 || startMenu != 0 || other != 0;
}

void InstallScript::write(base::Array& array) {
  array.addInt(u"moduleId", moduleId_, base::undefinedIid);
  array.addWString(u"agreement", agreement_, base::undefinedIid);
  array.addWString(u"directory", directory_.getText(), base::undefinedIid);
  array.addArray(u"files", files_, base::undefinedIid);
  array.addArray(u"links", links_, base::undefinedIid);
  array.addWString(u"caption", caption_, base::undefinedIid);
  array.addBool(u"enableUpgradeOrvaScenarios", upgradeEnabled_, base::undefinedIid);
}

void InstallScript::read(base::Array& array, bool) {
  std::int32_t moduleId = array.getInt(u"moduleId");
  WString agreement = array.getWString(u"agreement");
  os::WindowsPath directory(array.getWString(u"directory"), u"\\");
  base::SmartPointer<base::Array> files = array.getArray(u"files");
  checkElements(*files, u"files", classid::InstallFile, u"InstallFile", 77);
  base::SmartPointer<base::Array> links = array.getArray(u"links");
  checkElements(*links, u"links", classid::InstallLink, u"InstallLink", 79);
  WString caption = array.getWString(u"caption");
  bool upgradeEnabled = array.getBool(u"enableUpgradeOrvaScenarios");

  // Assigned only after every key has been read and both lists checked, so a missing key or a
  // wrong element raises before this point and the previous state stays.
  moduleId_ = moduleId;
  agreement_ = std::move(agreement);
  directory_ = directory;
  files_ = std::move(files);
  links_ = std::move(links);
  caption_ = std::move(caption);
  upgradeEnabled_ = upgradeEnabled;
}

// Returns an empty pointer, so no copy is made.
base::SmartPointer<base::Storable> InstallScript::createClone() const { return {}; }

}  // namespace zor::app::install
