// Parameters of members that hold a file-system path (a StorableWindowsPath): the browse mode, the
// browse dialog's caption and case rule, the file parameter with its filter list, default extension
// and existence checks, and the directory parameter.
#pragma once

#include <cstdint>

#include "zor/base/event/event.h"
#include "zor/base/event/eventconnection.h"
#include "zor/base/parameter/charactercaseproperty.h"
#include "zor/base/parameter/filefilter.h"
#include "zor/base/parameter/parameter.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/os/windowspath.h"

namespace zor::base {

// The kind of browse action an editor offers; stored and copied, not interpreted here.
//
// Stored keys after those of Parameter: "browseMode" (Int; read default 2). A read with notify
// announces the whole description once (empty key) with undefinedIid.
class BrowseParameter : public Parameter {
  ZOR_IDENTITY(classid::BrowseParameter, u"BrowseParameter", Parameter)
 public:
  BrowseParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                  const WString& description, const WString& help, const WString& owner,
                  std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList, std::int32_t browseMode);
  BrowseParameter(const BrowseParameter& other) = default;

  std::int32_t getBrowseMode() const { return browseMode_; }

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 private:
  std::int32_t browseMode_;
};

// A path member, edited as text, under the case rule (Keep for a new parameter).
//
// Stored keys after those of BrowseParameter: "caption" (WString; read default empty) and
// "characterCase" (Int; read default Keep). A read with notify announces the whole description once
// from the parameter's own instance id.
class PathParameter : public BrowseParameter, public CharacterCaseProperty {
  ZOR_IDENTITY(classid::PathParameter, u"PathParameter", BrowseParameter)
 public:
  PathParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                const WString& description, const WString& help, const WString& owner,
                std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList, std::int32_t browseMode,
                const WString& caption);
  PathParameter(const PathParameter& other) = default;

  const WString& getCaption() const { return caption_; }

  // WString: the edit type is text.
  TypeInfoList getTypeInfo() const override;
  // Announces `key`.
  void onCharacterCaseChanged(const WString& key, const Iid& originator) override;

  using CharacterCaseProperty::applyCharacterCase;
  // The case rule on the path's text; true when it changed it.
  bool applyCharacterCase(os::WindowsPath& path) const;

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 protected:
  // The path object of a member (or of the default value); a value that holds none raises "Types do
  // not match.".
  static SmartPointer<StorableWindowsPath> pathOf(const ValueType& value, const ClassRecord& cls);
  // The path object of the stored "default", checked before anything of the parameter changes.
  static SmartPointer<StorableWindowsPath> storedDefaultPath(const Array& array, const ClassRecord& cls);

  // What the kind adds to a path before the case rule (files: the default extension); nothing here.
  // True when it changed the path.
  virtual bool completePath(os::WindowsPath& path) const;
  // completePath, then the case rule; true when either changed the path.
  bool shapePath(os::WindowsPath& path) const;
  // shapePath on the path object itself.
  void shapeInPlace(StorableWindowsPath& path) const;
  // When the case rule changes the default's path, a copy of the default (with its provider) holding
  // the shaped path replaces it, announced "default" with undefinedIid and with the originator; then
  // `key` is announced.
  void reshapeDefault(const WString& key, const Iid& originator, const ClassRecord& cls);

 private:
  WString caption_;
};

// A file path with the filter list of the file dialog, the default extension taken from it, and the
// flags of the existence checks. The display mode and the filter are not stored.
//
// Stored keys after those of PathParameter: "defaultFilterIndex" (UInt), "mustExist",
// "overwritePrompt", "createPrompt", "emptyAllowed" (Bool); read defaults 0 and false. A read sets
// the display mode to AsStored and keeps the filter.
class FileParameterBase : public PathParameter {
  ZOR_IDENTITY(classid::FileParameterBase, u"FileParameterBase", PathParameter)
 public:
  // Display modes of toDisplayText.
  static constexpr std::int32_t AsStored = 0;
  static constexpr std::int32_t Absolute = 1;
  // The file name alone when the file lies in the base directory.
  static constexpr std::int32_t NameInBase = 2;
  static constexpr std::int32_t Relative = 3;

  FileParameterBase(const WString& identifier, const WString& name, bool editable, bool visible,
                    const WString& description, const WString& help, const WString& owner,
                    std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList, std::int32_t browseMode,
                    std::int32_t displayMode, const WString& caption, const FileFilter& filter,
                    std::uint32_t defaultFilterIndex, bool mustExist, bool overwritePrompt, bool createPrompt,
                    bool emptyAllowed);
  FileParameterBase(const FileParameterBase& other) = default;

  std::int32_t getDisplayMode() const { return displayMode_; }
  const FileFilter& getFilter() const { return filter_; }
  std::uint32_t getDefaultFilterIndex() const { return defaultFilterIndex_; }
  bool isMustExist() const { return mustExist_; }
  bool isOverwritePrompt() const { return overwritePrompt_; }
  bool isCreatePrompt() const { return createPrompt_; }
  bool isEmptyAllowed() const { return emptyAllowed_; }

  // A path without extension (not empty) takes the extension of the filter entry at the default
  // index; true when it did. Only an extension that begins with "." and holds no wildcard is added:
  // with the filter "*.*" a name stays as it is.
  bool addDefaultExtension(os::WindowsPath& path) const;

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 protected:
  // The default extension.
  bool completePath(os::WindowsPath& path) const override;
  // FileParameterBase's keys and those of its bases, without notification.
  void readFileKeys(Array& array);

 private:
  std::int32_t displayMode_;
  FileFilter filter_;
  std::uint32_t defaultFilterIndex_;
  bool mustExist_;
  bool overwritePrompt_;
  bool createPrompt_;
  bool emptyAllowed_;
};

// A Windows file. Relative edit text is resolved against the base directory of the default path's
// provider. The parameter listens to the provider of the path it last showed (when the provider is
// also a ModificationEvent sender) and announces its changes as "Base directory changed".
//
// The existence checks answer, besides Valid and NotInValueList (the file must exist), two questions
// for the editor: CreateQuestion (the file does not exist, create it?) and OverwriteQuestion (it
// exists, overwrite it?). An editor that asked and got yes stores the text without validation.
class WindowsFileParameter : public FileParameterBase {
  ZOR_IDENTITY(classid::WindowsFileParameter, u"WindowsFileParameter", FileParameterBase)
 public:
  // Validation codes of the existence checks.
  static constexpr std::int32_t InvalidFileName = 4;
  static constexpr std::int32_t MustExist = 5;
  static constexpr std::int32_t CreateQuestion = 1000;
  static constexpr std::int32_t OverwriteQuestion = 1001;

  // As made for reading: empty texts, editable and visible, browse mode 2, display mode AsStored, no
  // caption, the filter {"All files", "*.*"} at index 0, all flags false, an empty default path.
  WindowsFileParameter();
  WindowsFileParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                       const WString& description, const WString& help, const WString& owner,
                       std::int32_t browseMode, std::int32_t displayMode, const WString& caption,
                       const FileFilter& filter, std::uint32_t defaultFilterIndex, bool mustExist,
                       bool overwritePrompt, bool createPrompt, bool emptyAllowed,
                       const os::WindowsPath& defaultPath);
  // The copy listens to nothing.
  WindowsFileParameter(const WindowsFileParameter& other);
  ~WindowsFileParameter() override;

  // "Function not implemented.": there is no value list.
  void setValueList(SmartPointer<Array> list, const Iid& originator) override;
  // checkPath of the text as a path under the default path's provider.
  std::int32_t validateEditValue(const WString& text) override;
  // The checks, on a copy of the path with the default extension and the case rule: Valid for an
  // empty path when that is allowed, and when no check is asked for; else MustExist, CreateQuestion
  // or OverwriteQuestion, in this order, by whether a file (not a directory) of that name exists,
  // relative to the provider's base directory.
  std::int32_t checkPath(const StorableWindowsPath& path) const;
  // The texts of InvalidFileName, MustExist and the two questions; any other code raises "Invalid
  // argument.".
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // A copy of the member's path object (with its provider) takes the text. With validate a failed
  // check answers its code and leaves the member; the path is stored as resolved. Without, the default
  // extension and the case rule are applied first.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool validate,
                                  const Iid& originator) override;
  // The member's path with the default extension and the case rule, shown by the display mode; the
  // parameter then listens to that path's provider.
  WString editValueToWString(Array& values, std::uint32_t index) override;
  // The path by the display mode: AsStored as it is; Absolute a relative path joined to the base
  // directory and normalized; NameInBase as Absolute, then the file name alone when the file lies in
  // the base directory; Relative an absolute path made relative to the base directory when possible.
  virtual WString toDisplayText(const os::WindowsPath& path, const PathProviderLink& provider) const;
  // The base check, then on the member's path object in place: the default extension, the case rule
  // and the default path's provider. Nothing is written back or announced.
  void checkValues(Array& values, const Iid& originator) override;
  // A default that the new rule changes is replaced (announced "default" with undefinedIid and with
  // the originator); then `key` is announced.
  void onCharacterCaseChanged(const WString& key, const Iid& originator) override;
  // Announces "Base directory changed" with the event's originator.
  bool onBaseDirectoryChanged(ModificationEvent& event);

  // The sender the parameter listens to; null when none.
  EventSender<ModificationEvent>* getBaseDirectorySender() const { return baseDirectoryListener_.getSender(); }

  // The stored default must be a path ("Types do not match." otherwise, nothing changed); it takes the
  // default extension and the case rule.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  // The provider of the default value's path.
  PathProviderLink defaultProvider() const;
  // Listens to the provider when it sends ModificationEvents; else to nothing.
  void listenTo(const PathProviderLink& provider);

  EventConnection<WindowsFileParameter, ModificationEvent> baseDirectoryListener_;
};

// A Windows directory, checked for existence without any base directory.
class WindowsDirectoryParameter : public PathParameter {
  ZOR_IDENTITY(classid::WindowsDirectoryParameter, u"WindowsDirectoryParameter", PathParameter)
 public:
  static constexpr std::int32_t MustExist = 5;

  // As made for reading: empty texts, editable and visible, no caption, browse mode 1, an empty
  // default path.
  WindowsDirectoryParameter();
  WindowsDirectoryParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                            const WString& description, const WString& help, const WString& owner,
                            const WString& caption, const std::int32_t& browseMode, const os::WindowsPath& defaultPath);
  WindowsDirectoryParameter(const WindowsDirectoryParameter& other) = default;

  // "Function not implemented.": there is no value list.
  void setValueList(SmartPointer<Array> list, const Iid& originator) override;
  // Valid when a directory of the text (under the case rule) exists, else MustExist.
  std::int32_t validateEditValue(const WString& text) override;
  // The text of MustExist; any other code raises "Invalid argument.".
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // A new path object of the text under the case rule (checked first with validate) replaces the
  // member.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool validate,
                                  const Iid& originator) override;
  // The member's path under the case rule.
  WString editValueToWString(Array& values, std::uint32_t index) override;
  // The base check, then the case rule on the member's path object in place.
  void checkValues(Array& values, const Iid& originator) override;
  // A default that the new rule changes is replaced; then `key` is announced.
  void onCharacterCaseChanged(const WString& key, const Iid& originator) override;
  // The stored default must be a path; it takes the case rule.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;
};

}  // namespace zor::base
