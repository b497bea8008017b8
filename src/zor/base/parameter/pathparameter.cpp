/*
 * Implements parameters whose values are path objects held as storables: a browse mode layer, a
 * path layer with caption, character case and path shaping, a file layer with a filter, default
 * extension and existence flags, and concrete file and directory parameters. Edit text is
 * validated, turned into a path object stored in a value array, and turned back into text, each
 * step shaping a path by completing it and applying the character case. Each read takes its own
 * keys into locals, calls its base read without notifying, assigns them, then notifies once. The
 * file parameter resolves relative paths against the base directory provider of its default and
 * listens to a member's provider for changes.
 */
#include "zor/base/parameter/pathparameter.h"

#include <memory>
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/pathparameter";

// Wraps a path object as a storable value, the form in which defaults and members are held.
std::unique_ptr<ValueType> pathValue(SmartPointer<Storable> path) {
  return std::make_unique<StorableValue>(std::move(path));
}

std::unique_ptr<ValueType> pathValue(const os::WindowsPath& path) {
  // A new path object built from the bare path; nothing of another path object carries over.
  return pathValue(SmartPointer<Storable>(new StorableWindowsPath(path)));
}

// A copy of the path object that keeps its provider and takes `path`.
SmartPointer<Storable> copyWithPath(const StorableWindowsPath& source, const os::WindowsPath& path) {
  // Cloned rather than built anew so everything else the source carries, such as its base
  // directory provider, survives; the cast relies on the clone being a path object too.
  SmartPointer<Storable> copy = source.clone();
  static_cast<StorableWindowsPath&>(*copy).setPath(path);
  return copy;
}

// "*.txt" and "?.log" count as wildcards, ".txt" does not.
bool hasWildcard(const WString& text) { return text.find_first_of(u"*?") != WString::npos; }

}  // namespace

// --- BrowseParameter -------------------------------------------------------------------------------------

BrowseParameter::BrowseParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                                 const WString& description, const WString& help, const WString& owner,
                                 std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList,
                                 std::int32_t browseMode)
    : Parameter(identifier, name, editable, visible, description, help, owner, std::move(defaultValue),
                std::move(valueList)),
      browseMode_(browseMode) {}

void BrowseParameter::write(Array& array) {
  // The base keys are written first and browseMode is added after them.
  Parameter::write(array);
  array.addInt(u"browseMode", browseMode_, undefinedIid);
}

void BrowseParameter::read(Array& array, bool notify) {
  // Read before the base read, defaulting to 2 when the key is missing.
  const std::int32_t browseMode = array.getInt(u"browseMode", 2);
  // The base read does not notify, so one notification follows after every layer is read.
  Parameter::read(array, false);
  // Assigned after the base read returned, so a raising base read leaves browseMode_ unchanged.
  browseMode_ = browseMode;
  if (notify) notifyChange(undefinedIid, WString());
}

// --- PathParameter ---------------------------------------------------------------------------------------

PathParameter::PathParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                             const WString& description, const WString& help, const WString& owner,
                             std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList,
                             std::int32_t browseMode, const WString& caption)
    : BrowseParameter(identifier, name, editable, visible, description, help, owner, std::move(defaultValue),
                      std::move(valueList), browseMode),
      CharacterCaseProperty(Keep),
      caption_(caption) {}

// The edit type is WString although values are held as path objects; the edit conversions
// translate between them.
TypeInfoList PathParameter::getTypeInfo() const { return TypeInfoList(TypeInfo::forType(ValueEnum::WString)); }

// A character case change is only announced here; the file and directory parameters also reshape
// their default.
void PathParameter::onCharacterCaseChanged(const WString& key, const Iid& originator) { notifyChange(originator, key); }

// The path text is cased as a string and written back only when casing changed it; the result
// reports that change.
bool PathParameter::applyCharacterCase(os::WindowsPath& path) const {
  WString text = path.getText();
  if (!applyCharacterCase(text)) return false;
  path.setText(text);
  return true;
}

void PathParameter::write(Array& array) {
  BrowseParameter::write(array);
  array.addWString(u"caption", caption_, undefinedIid);
  // The character case keys follow caption in the stored array.
  writeCharacterCase(array);
}

void PathParameter::read(Array& array, bool notify) {
  // Caption and case are read before the base read, which may raise, and applied only after it
  // returned.
  WString caption = array.getWString(u"caption", WString());
  const std::int32_t characterCase = readCharacterCase(array);
  BrowseParameter::read(array, false);
  caption_ = std::move(caption);
  restoreCharacterCase(characterCase);
  // Unlike BrowseParameter::read, the notification names the parameter's own instance id as
  // originator.
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<StorableWindowsPath> PathParameter::pathOf(const ValueType& value, const ClassRecord& cls) {
  SmartPointer<Storable> storable;
  // A value that is not Storable leaves storable empty and so fails the check below.
  if (value.getType() == ValueEnum::Storable) value.getStorable(storable);
  // An empty storable or one of another class raises a type mismatch naming cls, the caller's
  // class.
  if (!storable.isValid() || !storable->isKindOf(classid::StorableWindowsPath)) {
    raise(MSG_TypesDoNotMatch, FNC_getPath, cls, kFile, 118);
  }
  // The cast is sound after the isKindOf check; callers such as checkValues shape the returned
  // object in place.
  return SmartPointer<StorableWindowsPath>(static_cast<StorableWindowsPath*>(storable.getBody()));
}

bool PathParameter::completePath(os::WindowsPath& path) const {
  // Nothing is completed at this layer; FileParameterBase overrides it to add a default extension.
  static_cast<void>(path);
  return false;
}

bool PathParameter::shapePath(os::WindowsPath& path) const {
  // Completion runs first so an added extension is cased as well; casing is evaluated before the
  // || so it always runs. With a default ".txt" and upper case, "report" becomes "REPORT.TXT" and
  // the result is true.
  const bool completed = completePath(path);
  return applyCharacterCase(path) || completed;
}

void PathParameter::shapeInPlace(StorableWindowsPath& path) const {
  os::WindowsPath shaped = path.getPath();
  // The path object is written only when shaping changed something.
  if (shapePath(shaped)) path.setPath(shaped);
}

// Called when the character case changes: the default is replaced only if the new case alters its
// text, then the key change is announced in every case.
void PathParameter::reshapeDefault(const WString& key, const Iid& originator, const ClassRecord& cls) {
  const SmartPointer<StorableWindowsPath> current = pathOf(*getDefaultValue(), cls);
  os::WindowsPath path = current->getPath();
  // Cases the default's current text; an unchanged text keeps the default object as it is.
  if (applyCharacterCase(path)) {
    shapePath(path);
    // Built through copyWithPath so the new default keeps the old one's provider, then stored
    // without an originator.
    setDefaultValue(pathValue(copyWithPath(*current, path)), undefinedIid);
    notifyChange(originator, u"default");
  }
  notifyChange(originator, key);
}

SmartPointer<StorableWindowsPath> PathParameter::storedDefaultPath(const Array& array, const ClassRecord& cls) {
  // A missing default key raises the same type mismatch as a default that is no path object.
  if (!array.contains(u"default")) raise(MSG_TypesDoNotMatch, FNC_read, cls, kFile, 126);
  // Callers run this before changing anything, so a bad stored default fails the read with the
  // parameter untouched; the returned path is not used.
  return pathOf(*array.getValue(u"default"), cls);
}

// --- FileParameterBase -----------------------------------------------------------------------------------

FileParameterBase::FileParameterBase(const WString& identifier, const WString& name, bool editable, bool visible,
                                     const WString& description, const WString& help, const WString& owner,
                                     std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList,
                                     std::int32_t browseMode, std::int32_t displayMode, const WString& caption,
                                     const FileFilter& filter, std::uint32_t defaultFilterIndex, bool mustExist,
                                     bool overwritePrompt, bool createPrompt, bool emptyAllowed)
    : PathParameter(identifier, name, editable, visible, description, help, owner, std::move(defaultValue),
                    std::move(valueList), browseMode, caption),
      displayMode_(displayMode),
      filter_(filter),
      defaultFilterIndex_(defaultFilterIndex),
      mustExist_(mustExist),
      overwritePrompt_(overwritePrompt),
      createPrompt_(createPrompt),
      emptyAllowed_(emptyAllowed) {}

bool FileParameterBase::addDefaultExtension(os::WindowsPath& path) const {
  // Empty text or an empty filter adds nothing.
  if (path.getText().empty() || filter_.size() == 0) return false;
  const AutoPointer<os::PathParts> parts = path.getParts();
  // A path that already has an extension, such as "report.csv", is kept as it is.
  if (!parts->extension.empty()) return false;
  // "*.*" would give ".*": a name with a wildcard is no file name.
  const WString extension = filter_.getDefaultExtension(defaultFilterIndex_);
  // The extension must start with a dot and have something after it: ".txt" is taken, while ".",
  // "txt" and ".*" are not.
  if (extension.size() < 2 || extension[0] != u'.' || hasWildcard(extension)) return false;
  parts->extension = extension;
  // "report" with ".txt" becomes "report.txt" and the result is true.
  path.setParts(*parts);
  return true;
}

bool FileParameterBase::completePath(os::WindowsPath& path) const { return addDefaultExtension(path); }

void FileParameterBase::write(Array& array) {
  PathParameter::write(array);
  // displayMode_ and the filter are not written; a read resets displayMode_ to AsStored and leaves
  // the filter as it is.
  array.addUInt(u"defaultFilterIndex", defaultFilterIndex_, undefinedIid);
  array.addBool(u"mustExist", mustExist_, undefinedIid);
  array.addBool(u"overwritePrompt", overwritePrompt_, undefinedIid);
  array.addBool(u"createPrompt", createPrompt_, undefinedIid);
  array.addBool(u"emptyAllowed", emptyAllowed_, undefinedIid);
}

// Shared by the file reads: keys go to locals first, missing ones becoming 0 or false, and are
// assigned only after PathParameter::read returned without raising.
void FileParameterBase::readFileKeys(Array& array) {
  const std::uint32_t defaultFilterIndex = array.getUInt(u"defaultFilterIndex", 0);
  const bool mustExist = array.getBool(u"mustExist", false);
  const bool overwritePrompt = array.getBool(u"overwritePrompt", false);
  const bool createPrompt = array.getBool(u"createPrompt", false);
  const bool emptyAllowed = array.getBool(u"emptyAllowed", false);
  PathParameter::read(array, false);
  // displayMode_ is not stored, so every read sets it to AsStored.
  displayMode_ = AsStored;
  defaultFilterIndex_ = defaultFilterIndex;
  mustExist_ = mustExist;
  overwritePrompt_ = overwritePrompt;
  createPrompt_ = createPrompt;
  emptyAllowed_ = emptyAllowed;
}

void FileParameterBase::read(Array& array, bool notify) {
  readFileKeys(array);
  // readFileKeys never notifies, so this is the only notification of the read.
  if (notify) notifyChange(getInstanceId(), WString());
}

// --- WindowsFileParameter --------------------------------------------------------------------------------

WindowsFileParameter::WindowsFileParameter()
    : WindowsFileParameter(WString(), WString(), true, true, WString(), WString(), WString(), 2, AsStored, WString(),
                           FileFilter::allFiles(), 0, false, false, false, false, os::WindowsPath()) {}

// No value list is kept; the default path becomes the default value, and the listener is bound to
// this object's handler.
WindowsFileParameter::WindowsFileParameter(const WString& identifier, const WString& name, bool editable,
                                           bool visible, const WString& description, const WString& help,
                                           const WString& owner, std::int32_t browseMode, std::int32_t displayMode,
                                           const WString& caption, const FileFilter& filter,
                                           std::uint32_t defaultFilterIndex, bool mustExist, bool overwritePrompt,
                                           bool createPrompt, bool emptyAllowed, const os::WindowsPath& defaultPath)
    : FileParameterBase(identifier, name, editable, visible, description, help, owner, pathValue(defaultPath),
                        SmartPointer<Array>(), browseMode, displayMode, caption, filter, defaultFilterIndex, mustExist,
                        overwritePrompt, createPrompt, emptyAllowed),
      baseDirectoryListener_(this, &WindowsFileParameter::onBaseDirectoryChanged) {}

WindowsFileParameter::WindowsFileParameter(const WindowsFileParameter& other)
    : FileParameterBase(other), baseDirectoryListener_(this, &WindowsFileParameter::onBaseDirectoryChanged) {}

WindowsFileParameter::~WindowsFileParameter() = default;

void WindowsFileParameter::setValueList(SmartPointer<Array> list, const Iid& originator) {
  static_cast<void>(list);
  static_cast<void>(originator);
  // Raises for any list; the list is ignored.
  raise(MSG_FunctionNotImplemented, FNC_setValueList, CLS_WindowsFileParameter, kFile, 262);
}

std::int32_t WindowsFileParameter::validateEditValue(const WString& text) {
  // A temporary path object given the default's provider, so relative text is checked against the
  // same base directory as the default.
  StorableWindowsPath path{os::WindowsPath(text)};
  path.setBaseDirectoryProvider(defaultProvider().get());
  return checkPath(path);
}

std::int32_t WindowsFileParameter::checkPath(const StorableWindowsPath& path) const {
  // Works on a copy, so checking never changes the path object it is given.
  os::WindowsPath copy = path.getPath();
  // Empty text passes before any shaping when empty values are allowed.
  if (isEmptyAllowed() && copy.getText().empty()) return Valid;
  // Shaped first, so existence is checked on the completed and cased path.
  shapePath(copy);
  // With none of the three flags set the file system is not consulted.
  if (!isMustExist() && !isCreatePrompt() && !isOverwritePrompt()) return Valid;
  const PathProviderLink provider = path.getBaseDirectoryProvider();
  os::WindowsPath base = provider.isValid() ? provider.getBasePath() : os::WindowsPath();
  bool exists = false;
  // An absolute path, or one with no base directory, is checked as it stands; a relative one is
  // joined to the base, cased first unless the case is Keep.
  if (base.getText().empty() || copy.isAbsolute(copy.getText())) {
    exists = os::FileSystem::isFile(copy);
  } else {
    if (getCharacterCase() != Keep) applyCharacterCase(base);
    exists = os::FileSystem::isFile(base / copy);
  }
  // The order decides between flags: with mustExist and createPrompt both set, a missing file
  // gives MustExist; an existing file gives OverwriteQuestion only when overwritePrompt is set.
  if (isMustExist() && !exists) return MustExist;
  if (isCreatePrompt() && !exists) return CreateQuestion;
  if (isOverwritePrompt() && exists) return OverwriteQuestion;
  return Valid;
}

void WindowsFileParameter::getEditValueValidationMessage(std::int32_t code, WString& text,
                                                         ValidationMessageRecord& record) {
  // Maps each result code to its message and record; any other code raises an invalid argument.
  switch (code) {
    case InvalidFileName:
      text = u"The specified filename is invalid. Do you want to correct it?";
      record = {4, 3, 0};
      return;
    case MustExist:
      text = u"The specified file does not exist. Please specify an existing filename";
      record = parameterMessageRecord;
      return;
    case CreateQuestion:
      text = u"The specified file does not exist. Do you want to create it?";
      record = {2, 4, 3};
      return;
    case OverwriteQuestion:
      text = u"The specified file already exists. Do you want to overwrite it?";
      record = {2, 4, 3};
      return;
    default:
      raise(MSG_InvalidArgument, FNC_getValidationMessage, CLS_WindowsFileParameter, kFile, 331);
  }
}

std::int32_t WindowsFileParameter::wstringToEditValue(const WString& text, Array& values, std::uint32_t index,
                                                      bool validate, const Iid& originator) {
  // A member that is no path object raises a type mismatch naming this class.
  const SmartPointer<StorableWindowsPath> member = pathOf(*values.getValue(index), CLS_WindowsFileParameter);
  // The new value clones the current member so its provider is kept, and takes the edited text.
  SmartPointer<Storable> copy = copyWithPath(*member, os::WindowsPath(text));
  auto& path = static_cast<StorableWindowsPath&>(*copy);
  if (validate) {
    const std::int32_t code = checkPath(path);
    // A failing code returns before anything is stored, so the values stay unchanged.
    if (code != Valid) return code;
  } else {
    // Without validation the new path is shaped before it is stored.
    shapeInPlace(path);
  }
  // The clone replaces the member under the caller's originator.
  values.setStorable(index, copy, originator);
  return Valid;
}

WString WindowsFileParameter::editValueToWString(Array& values, std::uint32_t index) {
  const SmartPointer<StorableWindowsPath> member = pathOf(*values.getValue(index), CLS_WindowsFileParameter);
  os::WindowsPath path = member->getPath();
  // Only a local copy is shaped for display; the stored member stays as it is.
  shapePath(path);
  const PathProviderLink provider = member->getBaseDirectoryProvider();
  // Connecting here means a later change of this member's base directory triggers
  // onBaseDirectoryChanged.
  listenTo(provider);
  return toDisplayText(path, provider);
}

WString WindowsFileParameter::toDisplayText(const os::WindowsPath& path, const PathProviderLink& provider) const {
  const std::int32_t mode = getDisplayMode();
  const bool absolute = path.isAbsolute(path.getText());
  // Without a provider the text is shown as it is, whatever the mode.
  if (!provider.isValid()) return path.getText();
  if (mode == Absolute || mode == NameInBase) {
    const os::WindowsPath base = provider.getBasePath();
    os::WindowsPath shown = path;
    // A relative, non-empty path is joined to the base and normalized; an empty path stays empty.
    if (!absolute && !path.getText().empty()) {
      shown = base / path;
      shown.normalize();
    }
    if (mode == NameInBase) {
      os::WindowsPath parent;
      parent.assignParent(shown);
      os::WindowsPath directory = base;
      // A base ending in a separator is first reduced with assignParent before it is compared with
      // the parent of the shown path.
      if (directory.endsWithSeparator()) directory.assignParent(base);
      // Base C:\data and path "a.txt" in NameInBase give C:\data\a.txt, whose parent matches, so
      // only "a.txt" is shown; a file in another directory shows the full path.
      if (parent == directory) {
        os::WindowsPath name;
        name.assignLastComponent(shown);
        return name.getText();
      }
    }
    return shown.getText();
  }
  // Relative mode rewrites only absolute paths against the base; a relative one is shown as
  // stored.
  if (mode == Relative && absolute) {
    os::WindowsPath shown = path;
    shown.makeRelative(provider.getBasePath());
    return shown.getText();
  }
  // Every other mode, AsStored among them, shows the text as stored.
  return path.getText();
}

void WindowsFileParameter::checkValues(Array& values, const Iid& originator) {
  // The generic check runs first; then the member's index is looked up in the same values.
  Parameter::checkValues(values, originator);
  const auto index = static_cast<std::uint32_t>(getIndex(values));
  // A reference member is left as it is.
  if (values.getType(index) != ValueEnum::Storable) return;
  // A member that is no path object raises a type mismatch naming this class.
  const SmartPointer<StorableWindowsPath> member = pathOf(*values.getValue(index), CLS_WindowsFileParameter);
  shapeInPlace(*member);
  const PathProviderLink provider = defaultProvider();
  // Each member is given the default's provider, so its relative paths resolve against the same
  // base; an equal provider is not set again.
  if (member->getBaseDirectoryProvider().get() != provider.get()) member->setBaseDirectoryProvider(provider.get());
}

void WindowsFileParameter::onCharacterCaseChanged(const WString& key, const Iid& originator) {
  // Reshapes the default, naming this class in errors, then announces the key.
  reshapeDefault(key, originator, CLS_WindowsFileParameter);
}

bool WindowsFileParameter::onBaseDirectoryChanged(ModificationEvent& event) {
  // Every base directory change is announced with the event's originator; the handler always
  // returns true.
  notifyChange(event.getOriginator(), u"Base directory changed");
  return true;
}

void WindowsFileParameter::read(Array& array, bool notify) {
  // Checks the stored default before readFileKeys changes anything; the result is not kept.
  storedDefaultPath(array, CLS_WindowsFileParameter);
  readFileKeys(array);
  // The default just read is shaped in place, so it follows the read filter and case.
  shapeInPlace(*pathOf(*getDefaultValue(), CLS_WindowsFileParameter));
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<Storable> WindowsFileParameter::createClone() const {
  return SmartPointer<Storable>(new WindowsFileParameter(*this));
}

PathProviderLink WindowsFileParameter::defaultProvider() const {
  // Raises a type mismatch when the default is no path object.
  return pathOf(*getDefaultValue(), CLS_WindowsFileParameter)->getBaseDirectoryProvider();
}

void WindowsFileParameter::listenTo(const PathProviderLink& provider) {
  PathProvider* source = provider.get();
  // Both casts come from the same provider, once as a sender of modification events and once as a
  // counted body; a null provider gives null for both.
  baseDirectoryListener_.connect(dynamic_cast<EventSender<ModificationEvent>*>(source),
                                 dynamic_cast<SmartWeakBodyTmpl<Mutex>*>(source));
}

// --- WindowsDirectoryParameter ---------------------------------------------------------------------------

WindowsDirectoryParameter::WindowsDirectoryParameter()
    : WindowsDirectoryParameter(WString(), WString(), true, true, WString(), WString(), WString(), WString(), 1,
                                os::WindowsPath()) {}

// No filter or existence flags at this layer; no value list is kept and the default path becomes
// the default value.
WindowsDirectoryParameter::WindowsDirectoryParameter(const WString& identifier, const WString& name, bool editable,
                                                     bool visible, const WString& description, const WString& help,
                                                     const WString& owner, const WString& caption,
                                                     const std::int32_t& browseMode,
                                                     const os::WindowsPath& defaultPath)
    : PathParameter(identifier, name, editable, visible, description, help, owner, pathValue(defaultPath),
                    SmartPointer<Array>(), browseMode, caption) {}

void WindowsDirectoryParameter::setValueList(SmartPointer<Array> list, const Iid& originator) {
  static_cast<void>(list);
  static_cast<void>(originator);
  // Raises for any list; the list is ignored.
  raise(MSG_FunctionNotImplemented, FNC_setValueList, CLS_WindowsDirectoryParameter, kFile, 512);
}

std::int32_t WindowsDirectoryParameter::validateEditValue(const WString& text) {
  // No base directory is consulted: the cased text is checked as a directory as it stands.
  os::WindowsPath path(text);
  applyCharacterCase(path);
  return os::FileSystem::isDirectory(path) ? Valid : MustExist;
}

void WindowsDirectoryParameter::getEditValueValidationMessage(std::int32_t code, WString& text,
                                                              ValidationMessageRecord& record) {
  // Only MustExist has a message; any other code raises an invalid argument.
  if (code != MustExist) raise(MSG_InvalidArgument, FNC_getValidationMessage, CLS_WindowsDirectoryParameter, kFile, 537);
  text = u"The specified directory does not exist. Please specify an existing directory";
  record = parameterMessageRecord;
}

std::int32_t WindowsDirectoryParameter::wstringToEditValue(const WString& text, Array& values, std::uint32_t index,
                                                           bool validate, const Iid& originator) {
  // A failing check returns its code before anything is stored.
  if (validate) {
    const std::int32_t code = validateEditValue(text);
    if (code != Valid) return code;
  }
  os::WindowsPath path(text);
  applyCharacterCase(path);
  // A new path object from the cased text, not a clone of the member, so nothing of the old member
  // carries over.
  values.setStorable(index, SmartPointer<Storable>(new StorableWindowsPath(path)), originator);
  return Valid;
}

WString WindowsDirectoryParameter::editValueToWString(Array& values, std::uint32_t index) {
  os::WindowsPath path = pathOf(*values.getValue(index), CLS_WindowsDirectoryParameter)->getPath();
  // A local copy is shaped and shown as its text; there are no display modes here.
  shapePath(path);
  return path.getText();
}

void WindowsDirectoryParameter::checkValues(Array& values, const Iid& originator) {
  Parameter::checkValues(values, originator);
  const auto index = static_cast<std::uint32_t>(getIndex(values));
  // A reference member is left as it is; a path member is shaped in place and gets no provider,
  // unlike in the file parameter.
  if (values.getType(index) != ValueEnum::Storable) return;
  shapeInPlace(*pathOf(*values.getValue(index), CLS_WindowsDirectoryParameter));
}

void WindowsDirectoryParameter::onCharacterCaseChanged(const WString& key, const Iid& originator) {
  // Reshapes the default, naming this class in errors, then announces the key.
  reshapeDefault(key, originator, CLS_WindowsDirectoryParameter);
}

void WindowsDirectoryParameter::read(Array& array, bool notify) {
  // Checks the stored default before PathParameter::read changes anything; there are no file keys
  // to read.
  storedDefaultPath(array, CLS_WindowsDirectoryParameter);
  PathParameter::read(array, false);
  // The default just read is shaped in place with the read case.
  shapeInPlace(*pathOf(*getDefaultValue(), CLS_WindowsDirectoryParameter));
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<Storable> WindowsDirectoryParameter::createClone() const {
  return SmartPointer<Storable>(new WindowsDirectoryParameter(*this));
}

}  // namespace zor::base
