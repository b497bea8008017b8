/*
 * Tests WindowsFileParameter and WindowsDirectoryParameter against a temporary drive whose C: tree
 * SetUp builds. A member's path is held as a StorableWindowsPath; relative paths resolve through a
 * PathProvider, here BaseDirectory, which also sends ModificationEvents that the file parameter
 * relays as change events. The tests cover default extensions from the file filter, existence
 * checks with their codes and messages, edit text both ways, display modes, case rules,
 * checkValues and the stored form. Codes 5, 1000 and 1001 pair with the messages listed in
 * ValidationMessages.
 */
#include "zor/base/parameter/pathparameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "support/tempdrive.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/records.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/valueenum.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using namespace test;
using os::WindowsPath;
using zor::test::raised;
using zor::test::TempDrive;

// A base directory that announces its changes.
class BaseDirectory : public SmartWeakBodyTmpl<Mutex>, public PathProvider, public EventSender<ModificationEvent> {
 public:
  // The path text is kept as given and turned into a WindowsPath only when asked.
  explicit BaseDirectory(const WString& path) : path_(path) {}
  WindowsPath getBasePath() const override { return WindowsPath(path_); }
  // The path is changed before the event is sent, so listeners that ask read the new one; a
  // listening parameter relays the event with this originator, and not at all when it is
  // noNotification.
  void change(const WString& path, const Iid& originator) {
    path_ = path;
    SmartPointer<ModificationEvent> event(new ModificationEvent(Iid(), originator, 0, nullptr));
    send(*event);
  }

 private:
  WString path_;
};

SmartPointer<BaseDirectory> baseDirectory(const WString& path) {
  return SmartPointer<BaseDirectory>(new BaseDirectory(path));
}

// One entry, "*.txt", at filter index 0; index 1 has no entry.
const FileFilter textFiles(u"Text files", u"*.txt");

// Brace lists in the cases fill these in order, so {false, false, true} asks only for createPrompt
// and {} for none.
struct Flags {
  bool mustExist = false;
  bool overwritePrompt = false;
  bool createPrompt = false;
  bool emptyAllowed = false;
};

// Every parameter built here has identifier "file", name "File" and caption "Open", and shows
// paths AsStored unless a mode is given.
SmartPointer<WindowsFileParameter> fileParameter(const FileFilter& filter, std::uint32_t index, Flags flags,
                                                 const WString& defaultPath = u"",
                                                 std::int32_t displayMode = FileParameterBase::AsStored) {
  return SmartPointer<WindowsFileParameter>(new WindowsFileParameter(
      u"file", u"File", true, true, u"", u"", u"", 2, displayMode, u"Open", filter, index, flags.mustExist,
      flags.overwritePrompt, flags.createPrompt, flags.emptyAllowed, WindowsPath(defaultPath)));
}

// The cast is unchecked, so it may only be used on values that hold a StorableWindowsPath.
StorableWindowsPath& pathIn(const ValueType& value) {
  SmartPointer<Storable> storable;
  value.getStorable(storable);
  return static_cast<StorableWindowsPath&>(*storable);
}

// The default path of the parameter takes the provider, as a record's path would.
void giveProvider(Parameter& parameter, PathProvider* provider) {
  // Validation and case shaping work on the default path, so relative edit text resolves only
  // after this call.
  pathIn(*parameter.getDefaultValue()).setBaseDirectoryProvider(provider);
}

// Values holding "file" as a path object, with the provider when given.
SmartPointer<Array> valuesWith(const WString& path, PathProvider* provider = nullptr) {
  // The single member "file" sits at index 0, which storedText and the tests' index 0 rely on.
  SmartPointer<StorableWindowsPath> stored(new StorableWindowsPath());
  stored->setBaseDirectoryProvider(provider);
  stored->setPath(WindowsPath(path));
  SmartPointer<Array> values = newArray();
  values->addStorable(u"file", stored, noNotification);
  return values;
}

WString storedText(const Array& values) { return pathIn(*values.getValue(0u)).getPath().getText(); }

// C:\data holds report.txt, notes (no extension) and a directory folder.txt; C:\other\a.txt.
class PathParameterTest : public zor::test::TempDriveTest {
 protected:
  // folder.txt is a directory that carries a .txt name and notes a file without extension; the
  // checks use both to tell files from directories and to test extension adding.
  void SetUp() override {
    TempDrive::makeDirectory(drive_.driveC() + "/data/folder.txt");
    TempDrive::makeDirectory(drive_.driveC() + "/other");
    TempDrive::writeFile(drive_.driveC() + "/data/report.txt", "r");
    TempDrive::writeFile(drive_.driveC() + "/data/notes", "n");
    TempDrive::writeFile(drive_.driveC() + "/other/a.txt", "a");
  }
};

TEST_F(PathParameterTest, ClassesAndEditType) {
  const SmartPointer<WindowsFileParameter> file = fileParameter(textFiles, 0, {});
  EXPECT_EQ(file->getClassId(), 0x2000Fu);
  EXPECT_EQ(file->getClassName(), u"WindowsFileParameter");
  // Class identifiers are compared as raw numbers; the directory parameter shares one of these
  // kinds but not the file one.
  for (const Uid uid : {0x2000Fu, 0x20027u, 0x20025u, 0x20022u, 0x20021u}) EXPECT_TRUE(file->isKindOf(uid));
  const WindowsDirectoryParameter directory;
  EXPECT_EQ(directory.getClassId(), 0x20078u);
  EXPECT_TRUE(directory.isKindOf(0x20025u));
  EXPECT_FALSE(directory.isKindOf(0x20027u));
  EXPECT_EQ(directory.getBrowseMode(), 1);
  for (const Parameter* parameter : std::vector<const Parameter*>{file.getBody(), &directory}) {
    const TypeInfoList types = parameter->getTypeInfo();
    ASSERT_EQ(types.size(), 1u);
    // Both parameters edit a single WString although their default value is a path object.
    EXPECT_EQ(types.at(0), TypeInfo::forType(ValueEnum::WString));
    EXPECT_EQ(parameter->getDefaultValue()->getClassUid(), classid::StorableWindowsPath);
  }
  EXPECT_EQ(file->getCaption(), u"Open");
  EXPECT_EQ(file->getCharacterCase(), CharacterCaseProperty::Keep);

  // A default-constructed file parameter gets browse mode 2, the all-files filter and an empty
  // default path.
  const WindowsFileParameter forReading;
  EXPECT_EQ(forReading.getBrowseMode(), 2);
  EXPECT_EQ(forReading.getFilter().getFilterString(), u"All files (*.*)");
  EXPECT_EQ(pathIn(*forReading.getDefaultValue()).getPath().getText(), u"");

  for (Parameter* parameter : std::vector<Parameter*>{file.getBody(), new WindowsDirectoryParameter()}) {
    // Holds the newly created directory parameter so it is released after its iteration.
    const SmartPointer<Parameter> held(parameter);
    // Path parameters refuse a value list with MSG_FunctionNotImplemented and keep none.
    const std::optional<Exception> failure = raised([&] { parameter->setValueList(newArray(), caller); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_FunctionNotImplemented);
    EXPECT_FALSE(parameter->hasValueList());
  }
}

// A default extension is only a real one: "*.*" gives none, and an empty or missing entry none.
TEST_F(PathParameterTest, DefaultExtension) {
  // Entry 0 has two patterns and only the first, ".log", is used; entry 1 is empty and entry 2 "*"
  // has no extension, so both add nothing.
  FileFilter logs(u"Logs", u"*.log *.txt");
  logs.add(u"Empty", u"");
  logs.add(u"Star", u"*");
  struct Case {
    const FileFilter* filter;
    std::uint32_t index;
    const char16_t* path;
    const char16_t* expected;
  };
  // An empty filter has no entry at index 0, so nothing is added.
  const FileFilter none;
  const std::vector<Case> cases = {
      {&textFiles, 0, u"report", u"report.txt"},
      {&textFiles, 0, u"C:\\data\\report", u"C:\\data\\report.txt"},
      {&textFiles, 0, u"report.csv", u"report.csv"},
      {&textFiles, 0, u"", u""},
      {&textFiles, 1, u"report", u"report"},
      {&FileFilter::allFiles(), 0, u"report", u"report"},
      {&logs, 0, u"a", u"a.log"},
      {&logs, 1, u"a", u"a"},
      {&logs, 2, u"a", u"a"},
      {&none, 0, u"a", u"a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringConverter::toString(c.path));
    WindowsPath path(c.path);
    const bool added = fileParameter(*c.filter, c.index, {})->addDefaultExtension(path);
    EXPECT_EQ(path.getText(), c.expected);
    // The return value is true exactly when the text changed: "report" under textFiles index 0
    // becomes "report.txt" and gives true, while "report.csv" keeps its own extension and gives
    // false.
    EXPECT_EQ(added, WString(c.path) != c.expected);
  }
}

// The existence checks over real files, in exact case.
TEST_F(PathParameterTest, CheckPath) {
  // Cases marked inData resolve relative text against C:\data through this provider.
  const SmartPointer<BaseDirectory> data = baseDirectory(u"C:\\data");
  struct Case {
    const char* name;
    const char16_t* text;
    Flags flags;
    std::int32_t code;
    bool inData = false;  // relative to C:\data
    std::uint32_t index = 0;
    const FileFilter* filter = &textFiles;
  };
  // Traced cases: "C:\data\report" finds report.txt once ".txt" is added, but with index 1 nothing
  // is added and "report" does not exist, giving 5; mustExist beats createPrompt; "folder" plus
  // ".txt" is a directory, so it counts as no file for both overwrite and mustExist; "..\other\a"
  // from C:\data reaches C:\other\a.txt, which exists, so overwritePrompt gives 1001; an empty
  // text is not taken as the base directory.
  const std::vector<Case> cases = {
      {"empty allowed", u"", {true, false, false, true}, 0},
      {"empty not allowed", u"", {true, false, false, false}, 5},
      {"empty in the base directory", u"", {true, false, false, false}, 5, true},
      {"no check asked", u"C:\\data\\missing.txt", {}, 0},
      {"exists", u"C:\\data\\report.txt", {true}, 0},
      {"extension added", u"C:\\data\\report", {true}, 0},
      {"no entry at index 1", u"C:\\data\\report", {true}, 5, false, 1},
      {"all files add nothing", u"C:\\data\\notes", {true}, 0, false, 0, &FileFilter::allFiles()},
      // Names are found without regard to case, as on Windows.
      {"other case", u"C:\\Data\\REPORT.txt", {true}, 0},
      {"missing", u"C:\\data\\missing", {true}, 5},
      {"must exist wins", u"C:\\data\\missing", {true, false, true}, 5},
      {"create?", u"C:\\data\\missing", {false, false, true}, 1000},
      {"create, exists", u"C:\\data\\report", {false, false, true}, 0},
      {"overwrite?", u"C:\\data\\report.txt", {false, true}, 1001},
      {"overwrite, missing", u"C:\\data\\missing", {false, true}, 0},
      {"overwrite, a directory", u"C:\\data\\folder", {false, true}, 0},
      {"must exist, a directory", u"C:\\data\\folder", {true}, 5},
      {"relative", u"report", {true}, 0, true},
      {"relative, missing", u"other\\a", {true}, 5, true},
      {"relative, up", u"..\\other\\a", {false, true}, 1001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new parameter for each case, so a provider given in one case never carries into the next.
    const SmartPointer<WindowsFileParameter> parameter = fileParameter(*c.filter, c.index, c.flags);
    StorableWindowsPath path;
    if (c.inData) path.setBaseDirectoryProvider(data.getBody());
    path.setPath(WindowsPath(c.text));
    EXPECT_EQ(parameter->checkPath(path), c.code);
    // Edit text is checked the same way under the default path's provider.
    if (c.inData) giveProvider(*parameter, data.getBody());
    EXPECT_EQ(parameter->validateEditValue(c.text), c.code);
  }
}

TEST_F(PathParameterTest, ValidationMessages) {
  const SmartPointer<WindowsFileParameter> file = fileParameter(textFiles, 0, {});
  struct Case {
    std::int32_t code;
    const char16_t* text;
    ValidationMessageRecord record;
  };
  // Records are compared as raw triples; codes 1000 and 1001 share one record.
  const std::vector<Case> cases = {
      {4, u"The specified filename is invalid. Do you want to correct it?", {4, 3, 0}},
      {5, u"The specified file does not exist. Please specify an existing filename", {2, 6, 0}},
      {1000, u"The specified file does not exist. Do you want to create it?", {2, 4, 3}},
      {1001, u"The specified file already exists. Do you want to overwrite it?", {2, 4, 3}},
  };
  for (const Case& c : cases) {
    WString text;
    ValidationMessageRecord record{};
    file->getEditValueValidationMessage(c.code, text, record);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(record, c.record);
  }
  WindowsDirectoryParameter directory;
  WString text;
  ValidationMessageRecord record{};
  directory.getEditValueValidationMessage(5, text, record);
  EXPECT_EQ(text, u"The specified directory does not exist. Please specify an existing directory");
  // The directory parameter's only message, for code 5, uses parameterMessageRecord.
  EXPECT_EQ(record, parameterMessageRecord);

  for (Parameter* parameter : std::vector<Parameter*>{file.getBody(), &directory}) {
    for (const std::int32_t code : {0, 1, 4, 999}) {
      // Code 4 has a message for the file parameter, so it is skipped there; the other codes, and
      // 4 for the directory, raise MSG_InvalidArgument from getValidationMessage.
      if (code == 4 && parameter == file.getBody()) continue;
      const std::optional<Exception> failure =
          raised([&] { parameter->getEditValueValidationMessage(code, text, record); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
      EXPECT_EQ(failure->getFunction(), &FNC_getValidationMessage);
    }
  }
}

TEST_F(PathParameterTest, EditTextIntoTheMember) {
  const SmartPointer<BaseDirectory> data = baseDirectory(u"C:\\data");
  const SmartPointer<WindowsFileParameter> parameter = fileParameter(textFiles, 0, {false, false, true});
  // Without validation: extension and case rule applied, resolved against the member's base.
  SmartPointer<Array> values = valuesWith(u"C:\\data\\old.txt", data.getBody());
  const StorableWindowsPath* before = &pathIn(*values->getValue(0u));
  // Unvalidated, "new" gains ".txt" and resolves against the member's base C:\data; the member
  // becomes a new path object that keeps the provider.
  EXPECT_EQ(parameter->wstringToEditValue(u"new", *values, 0, false, caller), Parameter::Valid);
  const StorableWindowsPath& after = pathIn(*values->getValue(0u));
  EXPECT_NE(&after, before);
  EXPECT_EQ(after.getPath().getText(), u"C:\\data\\new.txt");
  EXPECT_EQ(after.getBaseDirectoryProvider().get(), data.getBody());

  // With validation: a question leaves the member as it was.
  EXPECT_EQ(parameter->wstringToEditValue(u"missing", *values, 0, true, caller), 1000);
  EXPECT_EQ(storedText(*values), u"C:\\data\\new.txt");
  // A valid text is stored as resolved, without extension (checkValues adds it).
  EXPECT_EQ(parameter->wstringToEditValue(u"report", *values, 0, true, caller), Parameter::Valid);
  EXPECT_EQ(storedText(*values), u"C:\\data\\report");
  parameter->checkValues(*values, caller);
  EXPECT_EQ(storedText(*values), u"C:\\data\\report.txt");

  // A member that holds no path fails as a type mismatch.
  Array wrong;
  wrong.addInt(u"file", 1, noNotification);
  const std::optional<Exception> failure = raised([&] { parameter->wstringToEditValue(u"a", wrong, 0, false, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_TypesDoNotMatch);
}

TEST_F(PathParameterTest, DisplayModes) {
  const SmartPointer<BaseDirectory> data = baseDirectory(u"C:\\data");
  const SmartPointer<BaseDirectory> x = baseDirectory(u"C:\\data\\x");
  struct Case {
    std::int32_t mode;
    BaseDirectory* base;
    const char16_t* path;
    const char16_t* shown;
  };
  // Traced cases: mode 1 resolves relative text and removes "sub\..", but shows outside paths and
  // paths without a base as given; mode 2 shortens only a file directly in the base, not one in a
  // subdirectory; mode 3 shows the path relative to the base, going up with "..", and needs a base
  // to do so.
  const std::vector<Case> cases = {
      {0, data.getBody(), u"sub\\..\\a.txt", u"sub\\..\\a.txt"},
      {1, data.getBody(), u"sub\\..\\a.txt", u"C:\\data\\a.txt"},
      {1, data.getBody(), u"C:\\other\\a.txt", u"C:\\other\\a.txt"},
      {1, nullptr, u"a.txt", u"a.txt"},
      {2, data.getBody(), u"C:\\data\\a.txt", u"a.txt"},
      {2, data.getBody(), u"a.txt", u"a.txt"},
      {2, data.getBody(), u"C:\\other\\a.txt", u"C:\\other\\a.txt"},
      {2, data.getBody(), u"C:\\data\\x\\a.txt", u"C:\\data\\x\\a.txt"},
      {3, x.getBody(), u"C:\\data\\y\\a.txt", u"..\\y\\a.txt"},
      {3, x.getBody(), u"a.txt", u"a.txt"},
      {3, nullptr, u"C:\\data\\y\\a.txt", u"C:\\data\\y\\a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << StringConverter::toString(c.path));
    const SmartPointer<WindowsFileParameter> parameter = fileParameter(textFiles, 0, {}, u"", c.mode);
    // The link wraps the base pointer, which may be null.
    const PathProviderLink link(c.base);
    EXPECT_EQ(parameter->toDisplayText(WindowsPath(c.path), link), c.shown);
  }
  // The edit text is the member's path with its extension, shown by the mode.
  const SmartPointer<WindowsFileParameter> parameter = fileParameter(textFiles, 0, {}, u"", FileParameterBase::NameInBase);
  const SmartPointer<Array> values = valuesWith(u"C:\\data\\report", data.getBody());
  // The edit text adds the extension and shortens the path to the name in the base, while the
  // stored member keeps "C:\data\report".
  EXPECT_EQ(parameter->editValueToWString(*values, 0), u"report.txt");
  EXPECT_EQ(storedText(*values), u"C:\\data\\report");
}

// The parameter follows the provider of the path it last showed.
TEST_F(PathParameterTest, BaseDirectoryChangesAreAnnounced) {
  const SmartPointer<BaseDirectory> first = baseDirectory(u"C:\\data");
  const SmartPointer<BaseDirectory> second = baseDirectory(u"C:\\other");
  SmartPointer<WindowsFileParameter> parameter = fileParameter(textFiles, 0, {});
  // Held in an optional so it can be destroyed, leaving the parameter's listeners, before the
  // parameter is released.
  std::optional<ChangeLog> heard(std::in_place, *parameter);
  const ChangeLog& log = *heard;
  // Showing a member whose path has a provider makes the parameter listen to that provider's
  // events.
  parameter->editValueToWString(*valuesWith(u"a", first.getBody()), 0);
  EXPECT_EQ(parameter->getBaseDirectorySender(), static_cast<EventSender<ModificationEvent>*>(first.getBody()));
  first->change(u"C:\\new", caller);
  // The modification is relayed as a kind -1 event with the text "Base directory changed" and the
  // caller as originator.
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|file|Base directory changed|||"});
  EXPECT_EQ(log.originators[0], caller);

  // Showing a path from the second provider drops the first, so the first's change is ignored, and
  // the second's noNotification change is not relayed.
  parameter->editValueToWString(*valuesWith(u"a", second.getBody()), 0);
  first->change(u"C:\\again", caller);
  second->change(u"C:\\moved", noNotification);
  EXPECT_EQ(log.texts.size(), 1u);
  second->change(u"C:\\moved", caller);
  EXPECT_EQ(log.texts.size(), 2u);
  // Without a provider it listens to nothing.
  parameter->editValueToWString(*valuesWith(u"C:\\a"), 0);
  EXPECT_EQ(parameter->getBaseDirectorySender(), nullptr);
  second->change(u"C:\\x", caller);
  EXPECT_EQ(log.texts.size(), 2u);

  // A copy listens to nothing; a parameter that is gone is no longer called.
  parameter->editValueToWString(*valuesWith(u"a", first.getBody()), 0);
  // The clone starts without a sender even though the original listens to first at this point.
  const SmartPointer<Storable> copy = parameter->clone();
  EXPECT_EQ(static_cast<WindowsFileParameter&>(*copy).getBaseDirectorySender(), nullptr);
  heard.reset();
  parameter.release();
  first->change(u"C:\\gone", caller);
  // Once the log is gone and the parameter released, first has no listeners left, so the change
  // reaches nobody.
  EXPECT_FALSE(first->hasListeners());
}

TEST_F(PathParameterTest, CheckValuesShapesTheMemberInPlace) {
  const SmartPointer<BaseDirectory> data = baseDirectory(u"C:\\data");
  const SmartPointer<WindowsFileParameter> parameter = fileParameter(textFiles, 0, {});
  giveProvider(*parameter, data.getBody());
  parameter->setCharacterCase(CharacterCaseProperty::Upper, noNotification);
  // The member starts without a provider and with a mixed-case name.
  const SmartPointer<Array> values = valuesWith(u"C:\\data\\Report");
  const StorableWindowsPath* member = &pathIn(*values->getValue(0u));
  ChangeLog log(*parameter);
  // checkValues shapes the member object in place: it adds ".txt", uppercases the whole path,
  // drive and extension included, and gives it the default path's provider, all without events.
  parameter->checkValues(*values, caller);
  EXPECT_EQ(&pathIn(*values->getValue(0u)), member);
  EXPECT_EQ(member->getPath().getText(), u"C:\\DATA\\REPORT.TXT");
  EXPECT_EQ(member->getBaseDirectoryProvider().get(), data.getBody());
  EXPECT_TRUE(log.texts.empty());

  // A member of another type is replaced by the default, a storable of another class refused.
  Array converted;
  converted.addInt(u"file", 3, noNotification);
  // The Int member is replaced by a path object taken from the default.
  parameter->checkValues(converted, caller);
  EXPECT_EQ(converted.getType(0), ValueEnum::Storable);
  Array other;
  other.addStorable(u"file", SmartPointer<Storable>(new ParameterSet()), noNotification);
  // A storable of another class is refused instead of replaced.
  EXPECT_TRUE(raised([&] { parameter->checkValues(other, caller); }).has_value());
}

TEST_F(PathParameterTest, CaseRuleChangesTheDefault) {
  const SmartPointer<BaseDirectory> data = baseDirectory(u"C:\\data");
  const SmartPointer<WindowsFileParameter> parameter = fileParameter(textFiles, 0, {}, u"C:\\Data\\Report");
  giveProvider(*parameter, data.getBody());
  ChangeLog log(*parameter);
  // The rule adds the extension and lowercases the whole default, keeping its provider; two
  // default events are sent, the first with undefinedIid and the second with the caller, then the
  // characterCase event.
  parameter->setCharacterCase(CharacterCaseProperty::Lower, caller);
  const StorableWindowsPath& shaped = pathIn(*parameter->getDefaultValue());
  EXPECT_EQ(shaped.getPath().getText(), u"c:\\data\\report.txt");
  EXPECT_EQ(shaped.getBaseDirectoryProvider().get(), data.getBody());
  EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|file|default|||", "-1|file|default|||",
                                                 "-1|file|characterCase|||"}));
  EXPECT_EQ(log.originators[0], undefinedIid);
  EXPECT_EQ(log.originators[1], caller);

  // A rule that changes nothing keeps the default.
  const ValueType* kept = parameter->getDefaultValue();
  // Keep changes no text, so the default object stays and only the characterCase event is added,
  // four in all.
  parameter->setCharacterCase(CharacterCaseProperty::Keep, caller);
  EXPECT_EQ(parameter->getDefaultValue(), kept);
  EXPECT_EQ(log.texts.back(), "-1|file|characterCase|||");
  EXPECT_EQ(log.texts.size(), 4u);
}

TEST_F(PathParameterTest, StoredForm) {
  // mustExist, createPrompt and emptyAllowed set, display mode Relative, default without
  // extension.
  const SmartPointer<WindowsFileParameter> parameter = fileParameter(textFiles, 0, {true, false, true, true},
                                                                     u"C:\\Data\\Report", FileParameterBase::Relative);
  parameter->setCharacterCase(CharacterCaseProperty::Keep, noNotification);
  const SmartPointer<Array> stored = parameter->toArray();
  EXPECT_EQ(stored->getIdentity(), classid::WindowsFileParameter);
  // No key holds the filter or the display mode, so a read cannot bring them along.
  EXPECT_EQ(keysOf(*stored),
            (std::vector<std::string>{"identifier", "name", "editable", "visible", "description", "help", "owner",
                                      "transferableDataBehavior", "detailOption", "default", "browseMode", "caption",
                                      "characterCase", "defaultFilterIndex", "mustExist", "overwritePrompt",
                                      "createPrompt", "emptyAllowed"}));
  stored->setInt(u"characterCase", CharacterCaseProperty::Upper, noNotification);

  // Read into the class factory's form: the filter stays, the display mode is reset, the default
  // takes its extension (from the kept filter) and the case rule.
  WindowsFileParameter read;
  ChangeLog log(read);
  read.read(*stored, true);
  EXPECT_EQ(read.getCaption(), u"Open");
  EXPECT_EQ(read.getBrowseMode(), 2);
  EXPECT_EQ(read.getCharacterCase(), CharacterCaseProperty::Upper);
  EXPECT_TRUE(read.isMustExist());
  EXPECT_FALSE(read.isOverwritePrompt());
  EXPECT_TRUE(read.isCreatePrompt());
  EXPECT_TRUE(read.isEmptyAllowed());
  EXPECT_EQ(read.getDisplayMode(), FileParameterBase::AsStored);
  EXPECT_EQ(read.getFilter().getFilterString(), u"All files (*.*)");
  // The default stays without ".txt" because the reading parameter's own filter is all files, and
  // it is uppercased by the Upper rule written into the stored form.
  EXPECT_EQ(pathIn(*read.getDefaultValue()).getPath().getText(), u"C:\\DATA\\REPORT");
  // One kind -1 event with no property text, whose originator is the parameter's own instance id.
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|file||||"});
  EXPECT_EQ(log.originators[0], read.getInstanceId());

  // Missing keys take their defaults.
  SmartPointer<Array> sparse = newArray();
  sparse->addStorable(u"default", SmartPointer<Storable>(new StorableWindowsPath()), noNotification);
  // The target starts with filter index 3, all four flags set and browse mode 2.
  const SmartPointer<WindowsFileParameter> target = fileParameter(textFiles, 3, {true, true, true, true}, u"", 2);
  // Keys missing from the stored form reset these to their defaults instead of keeping the
  // target's values.
  target->read(*sparse, false);
  EXPECT_EQ(target->getBrowseMode(), 2);
  EXPECT_EQ(target->getCaption(), u"");
  EXPECT_EQ(target->getDefaultFilterIndex(), 0u);
  EXPECT_FALSE(target->isMustExist() || target->isOverwritePrompt() || target->isCreatePrompt() ||
               target->isEmptyAllowed());

  // A stored default that is no path is refused; the parameter stays as it was.
  for (const bool present : {true, false}) {
    // The default is either replaced by an Int or removed; both fail with MSG_TypesDoNotMatch, and
    // the caption "Changed" written into the stored form is not applied.
    SmartPointer<Array> broken = parameter->toArray();
    broken->remove(u"default", noNotification);
    if (present) broken->addInt(u"default", 1, noNotification);
    broken->setWString(broken->getIndex(u"caption"), u"Changed", noNotification);
    WindowsFileParameter untouched;
    const std::optional<Exception> failure = raised([&] { untouched.read(*broken, true); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_TypesDoNotMatch);
    EXPECT_EQ(untouched.getCaption(), u"");
  }
}

TEST_F(PathParameterTest, DirectoryParameter) {
  const SmartPointer<WindowsDirectoryParameter> parameter(new WindowsDirectoryParameter(
      u"dir", u"Directory", true, true, u"", u"", u"", u"Choose", 1, WindowsPath(u"C:\\Data")));
  // Only existing directories pass, folder.txt among them, with no extension handling; a file, a
  // missing path or an empty text give 5.
  EXPECT_EQ(parameter->validateEditValue(u"C:\\data"), 0);
  EXPECT_EQ(parameter->validateEditValue(u"C:\\data\\folder.txt"), 0);
  EXPECT_EQ(parameter->validateEditValue(u"C:\\data\\report.txt"), 5);
  EXPECT_EQ(parameter->validateEditValue(u"C:\\nowhere"), 5);
  EXPECT_EQ(parameter->validateEditValue(u""), 5);

  SmartPointer<Array> values = newArray();
  parameter->createValues(*values, caller);
  EXPECT_EQ(parameter->editValueToWString(*values, 0), u"C:\\Data");
  // A checked missing directory gives 5 and keeps the member; unchecked, "C:\Missing" is stored as
  // given.
  EXPECT_EQ(parameter->wstringToEditValue(u"C:\\nowhere", *values, 0, true, caller), 5);
  EXPECT_EQ(storedText(*values), u"C:\\Data");
  EXPECT_EQ(parameter->wstringToEditValue(u"C:\\other", *values, 0, true, caller), 0);
  EXPECT_EQ(storedText(*values), u"C:\\other");
  EXPECT_EQ(parameter->wstringToEditValue(u"C:\\Missing", *values, 0, false, caller), 0);
  EXPECT_EQ(storedText(*values), u"C:\\Missing");

  ChangeLog log(*parameter);
  // The default becomes "c:\data" and three events follow, as for the file parameter.
  parameter->setCharacterCase(CharacterCaseProperty::Lower, caller);
  EXPECT_EQ(pathIn(*parameter->getDefaultValue()).getPath().getText(), u"c:\\data");
  EXPECT_EQ(log.texts.size(), 3u);
  // The existence check ignores case, so the uppercase text still passes.
  EXPECT_EQ(parameter->validateEditValue(u"C:\\DATA"), 0);
  // The edit text is shown by the Lower rule while the stored member still reads "C:\Missing";
  // checkValues then lowercases that member in place.
  EXPECT_EQ(parameter->editValueToWString(*values, 0), u"c:\\missing");
  const StorableWindowsPath* member = &pathIn(*values->getValue(0u));
  parameter->checkValues(*values, caller);
  EXPECT_EQ(&pathIn(*values->getValue(0u)), member);
  EXPECT_EQ(member->getPath().getText(), u"c:\\missing");

  const SmartPointer<Array> stored = parameter->toArray();
  WindowsDirectoryParameter read;
  // The stored form carries caption, browse mode, case rule and default across to a
  // default-constructed directory parameter.
  read.read(*stored, false);
  EXPECT_EQ(read.getCaption(), u"Choose");
  EXPECT_EQ(read.getBrowseMode(), 1);
  EXPECT_EQ(read.getCharacterCase(), CharacterCaseProperty::Lower);
  EXPECT_EQ(pathIn(*read.getDefaultValue()).getPath().getText(), u"c:\\data");
}

}  // namespace
}  // namespace zor::base
