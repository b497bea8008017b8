/*
 * Tests how a CustomizableParameter is built from a Customizable record and what it reports. The
 * fakes SizeRecord, FrameRecord and SizeEntry override fillParameterSet and getSummaryFormat. Each
 * test can then choose which member parameters are editable, where filling the set fails and how
 * summary formatting fails. parameterOf builds the parameter through createParameter. summaryOf
 * puts a record under the key "size" in a fresh Array and reads the summary text from it. The
 * tests cover sharing the record's body and reference count, the editable-follows-children rule,
 * how summary failures are wrapped, nesting through addParameterTo, copying, and the stored form.
 */
#include "zor/base/parameter/customizableparameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/clonecontext.h"
#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/record/customizable.h"
#include "zor/base/record/listelement.h"
#include "zor/base/record/reference.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::raised;

// The parameter set's identifier and the parameter's type info are compared against these uids.
inline constexpr Uid sizeRecordUid = makeUid(99, 61);
inline constexpr Uid frameRecordUid = makeUid(99, 62);

// Which member parameters a record makes editable, and how its description or summary fails.
enum class Members { Options, None, Some, FailAfterFirst };
enum class Summary { Format, Failure, Fatal, Foreign };

// The identifier is also used as the name, and the texts are empty with default 0 and the widest
// range, so members differ only in editable and visible.
SmartPointer<Parameter> intMember(const WString& identifier, bool editable, bool visible) {
  return SmartPointer<Parameter>(new IntParameter(identifier, identifier, editable, visible, u"", u"", u"",
                                                  SmartPointer<Unit>(), 0, 0, IntParameter::lowest,
                                                  IntParameter::highest));
}

// "width" and "height", described by Int parameters and summarised as "width x height".
class SizeRecord : public Customizable {
  ZOR_IDENTITY(sizeRecordUid, u"SizeRecord", Customizable)
 public:
  // Width 3 and height 4 are what the default format summarises as "3 x 4".
  explicit SizeRecord(Members members = Members::Options, Summary summary = Summary::Format)
      : members_(members), summary_(summary) {
    addInt(u"width", 3, noNotification);
    addInt(u"height", 4, noNotification);
  }
  SizeRecord(const SizeRecord& source, bool copyElements, CloneContext* cloneContext)
      : Customizable(source, copyElements, cloneContext), members_(source.members_), summary_(source.summary_) {}
  ZOR_ARRAY_CREATE_CLONE(SizeRecord)

  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override {
    // Width is editable, as the options say, unless members_ is None. Height is editable only
    // under Options. So Some gives one editable member of two, and None gives none.
    const bool first = members_ == Members::Options || members_ == Members::Some || members_ == Members::FailAfterFirst
                           ? options.isEditable()
                           : false;
    const bool second = members_ == Members::Options ? options.isEditable() : false;
    set.add(intMember(u"width", first, options.isVisible()), originator);
    // Width is already in the set when this raises; AFailingDescriptionKeepsWhatWasAdded relies on
    // that.
    if (members_ == Members::FailAfterFirst) raise(MSG_UnableToAdd, FNC_add_W, CLS_Customizable, "test", 1);
    set.add(intMember(u"height", second, options.isVisible()), originator);
  }

  SmartPointer<SummaryFormat> getSummaryFormat() const override {
    // Each non-Format case leaves by an exception: an ordinary library failure, a fatal one, or a
    // standard exception of another kind. The tests can then see how CustomizableParameter wraps
    // or passes each one.
    switch (summary_) {
      case Summary::Failure: raise(MSG_UnableToConvert, FNC_convert, CLS_Customizable, "test", 2);
      case Summary::Fatal: raiseFatal(MSG_SmartPointerNotValid, FNC_getValidBody, CLS_SmartPointer, "test", 3);
      case Summary::Foreign: throw std::bad_alloc();
      case Summary::Format: break;
    }
    // %1 and %2 take the members added next, in that order, so width 3 and height 4 give "3 x 4".
    SmartPointer<SummaryFormat> format(new SummaryFormat(u"%1 x %2"));
    format->addParameter(u"width", 0).addParameter(u"height", 0);
    return format;
  }

 private:
  Members members_;
  Summary summary_;
};

// A record holding a SizeRecord under "size", described through the member's own parameter.
class FrameRecord : public Customizable {
  ZOR_IDENTITY(frameRecordUid, u"FrameRecord", Customizable)
 public:
  FrameRecord() {
    // The nested record is stored as an array value, so fillParameterSet can fetch it and describe
    // it by its own CustomizableParameter.
    addArray(u"size", SmartPointer<Array>(new SizeRecord()), noNotification);
    addInt(u"depth", 2, noNotification);
  }
  FrameRecord(const FrameRecord& source, bool copyElements, CloneContext* cloneContext)
      : Customizable(source, copyElements, cloneContext) {}
  ZOR_ARRAY_CREATE_CLONE(FrameRecord)

  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override {
    // addParameterTo fills this pointer and adds the new parameter to set; NestedRecords checks
    // the name "Size" and description "The size" given here.
    SmartPointer<CustomizableParameter> size;
    static_cast<Customizable&>(*getArray(u"size")).addParameterTo(size, u"size", u"Size", options, u"The size", set,
                                                                  originator);
    set.add(intMember(u"depth", options.isEditable(), options.isVisible()), originator);
  }

  SmartPointer<SummaryFormat> getSummaryFormat() const override {
    // %1 takes the nested record's own summary, so the frame reads "3 x 4, 2 deep".
    SmartPointer<SummaryFormat> format(new SummaryFormat(u"%1, %2 deep"));
    format->addParameter(u"size", 0).addParameter(u"depth", 0);
    return format;
  }
};

// A listed element. ListElementsMarkTheirParameter shows that the requested transferable data
// behavior 6 comes back as 4 for it.
class SizeEntry : public ListElement {
 public:
  SizeEntry() { addInt(u"width", 1, noNotification); }
  SizeEntry(const SizeEntry& source, bool copyElements, CloneContext* cloneContext)
      : ListElement(source, copyElements, cloneContext) {}
  ZOR_ARRAY_CREATE_CLONE(SizeEntry)
  bool isListed() const override { return true; }
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override {
    set.add(intMember(u"width", options.isEditable(), options.isVisible()), originator);
  }
};

// Editable and visible; this is the default for parameterOf.
const ParameterOptions editable(true, true);

// state goes to createParameter as its last argument. For plain records it comes back unchanged
// from getTransferableDataBehavior (6 in, 6 out).
SmartPointer<CustomizableParameter> parameterOf(Customizable& record, std::int32_t state = 1,
                                                const ParameterOptions& options = editable) {
  SmartPointer<CustomizableParameter> parameter;
  // The identifier, name and texts are fixed so that ARecordYieldsItsParameterSet can check each
  // one.
  record.createParameter(parameter, u"size", u"Size", options, u"description", u"help", u"owner", state);
  return parameter;
}

// The summary of the record held as the member "size".
WString summaryOf(CustomizableParameter& parameter, const SmartPointer<Array>& record) {
  // getSummaryText reads the member under "size", the parameter's identifier, so the record must
  // sit under that key.
  Array values;
  values.addArray(u"size", record, noNotification);
  return parameter.getSummaryText(values);
}

TEST(CustomizableParameterTest, ARecordYieldsItsParameterSet) {
  SmartPointer<SizeRecord> record(new SizeRecord());
  const SmartPointer<CustomizableParameter> parameter = parameterOf(*record, 6);
  EXPECT_EQ(parameter->getClassId(), 0x2003Cu);
  EXPECT_EQ(parameter->getClassName(), u"CustomizableParameter");
  for (const Uid uid : {0x2003Cu, 0x20048u, 0x20021u}) EXPECT_TRUE(parameter->isKindOf(uid));
  EXPECT_EQ(parameter->getIdentifier(), u"size");
  EXPECT_EQ(parameter->getName(), u"Size");
  EXPECT_EQ(parameter->getDescription(), u"description");
  EXPECT_EQ(parameter->getHelp(), u"help");
  EXPECT_EQ(parameter->getOwner(), u"owner");
  EXPECT_TRUE(parameter->getEditableFollowsChildren());

  // The set is identified by the record's uid as text and holds the very record as its values, not
  // a copy.
  const SmartPointer<ParameterSet> set = parameter->getParameterSet();
  ASSERT_TRUE(set.isValid());
  EXPECT_EQ(set->getIdentifier(), StringConverter::toWString(sizeRecordUid));
  EXPECT_EQ(set->getName(), u"SizeRecord");
  EXPECT_EQ(set->getValues().getBody(), record.getBody());
  ASSERT_EQ(set->getParameterCount(), 2u);
  EXPECT_EQ(set->getParameter(1u)->getIdentifier(), u"height");

  const TypeInfoList types = parameter->getTypeInfo();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types.at(0), TypeInfo::forClass(sizeRecordUid, ValueEnum::Array));

  // The state is the parameter's; its members keep 1.
  EXPECT_EQ(parameter->getTransferableDataBehavior(), 6);
  EXPECT_EQ(set->getParameter(0u)->getTransferableDataBehavior(), 1);

  // The default is dropped: a missing member cannot be created.
  Array values;
  // createValues raises MSG_FunctionNotImplemented and leaves values empty, and the stored form
  // has no "default" key.
  const std::optional<Exception> failure = raised([&] { parameter->createValues(values, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_FunctionNotImplemented);
  EXPECT_EQ(values.size(), 0u);
  EXPECT_FALSE(parameter->toArray()->contains(u"default"));

  // The summary follows the record itself.
  EXPECT_EQ(summaryOf(*parameter, record), u"3 x 4");
  // The change shows in the next summary because the set holds the same body as record.
  record->setInt(u"width", 5, noNotification);
  EXPECT_EQ(summaryOf(*parameter, record), u"5 x 4");
}

TEST(CustomizableParameterTest, ListElementsMarkTheirParameter) {
  SmartPointer<SizeEntry> entry(new SizeEntry());
  const SmartPointer<CustomizableParameter> parameter = parameterOf(*entry, 6);
  // Only the parameter for the listed element is changed to 4; its member parameter keeps 1 and
  // the values are still the entry itself.
  EXPECT_EQ(parameter->getTransferableDataBehavior(), 4);
  EXPECT_EQ(parameter->getParameterSet()->getParameter(0u)->getTransferableDataBehavior(), 1);
  EXPECT_EQ(parameter->getParameterSet()->getValues().getBody(), entry.getBody());
}

// The parameter shares the record through counted pointers; a record that nothing counts is refused.
TEST(CustomizableParameterTest, TheRecordIsHeldByCountedPointers) {
  SmartPointer<CustomizableParameter> parameter;
  {
    SmartPointer<SizeRecord> record(new SizeRecord());
    parameter = parameterOf(*record);
    // One count for the local pointer and one for the parameter set's values.
    EXPECT_EQ(record->getReferenceCount(), 2u);
  }
  // The parameter alone now keeps the record alive, so width still reads 3.
  EXPECT_EQ(parameter->getParameterSet()->getValues()->getInt(u"width"), 3);

  // A stack object has reference count 0, so createParameter raises MSG_InvalidArgument. It leaves
  // the pointer invalid and the record with its values and count unchanged.
  SizeRecord onTheStack;
  SmartPointer<CustomizableParameter> none;
  const std::optional<Exception> failure = raised([&] {
    onTheStack.createParameter(none, u"size", u"Size", editable, u"", u"", u"", 1);
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
  EXPECT_FALSE(none.isValid());
  EXPECT_EQ(onTheStack.getReferenceCount(), 0u);
  EXPECT_EQ(onTheStack.getInt(u"width"), 3);
}

TEST(CustomizableParameterTest, AFailingDescriptionKeepsWhatWasAdded) {
  SmartPointer<SizeRecord> record(new SizeRecord(Members::FailAfterFirst));
  // parameterOf returns normally even though fillParameterSet raised. The set keeps only width and
  // still holds the record.
  const SmartPointer<CustomizableParameter> parameter = parameterOf(*record);
  ASSERT_EQ(parameter->getParameterSet()->getParameterCount(), 1u);
  EXPECT_EQ(parameter->getParameterSet()->getParameter(0u)->getIdentifier(), u"width");
  EXPECT_EQ(parameter->getParameterSet()->getValues().getBody(), record.getBody());
}

TEST(CustomizableParameterTest, EditableFollowsTheMembers) {
  struct Case {
    const char* name;
    SmartPointer<Customizable> record;
    bool follows;
    std::int32_t members;
    bool editable;
  };
  // Columns are: name, record, follows flag, expected getEditableMembers, expected isEditable.
  // With one of two members editable, "some" gives 2; "none" gives 0 and is not editable while
  // following, but editable when not following. A record with no members gives 1.
  const std::vector<Case> cases = {
      {"all", SmartPointer<Customizable>(new SizeRecord(Members::Options)), true, 1, true},
      {"none", SmartPointer<Customizable>(new SizeRecord(Members::None)), true, 0, false},
      {"none, not following", SmartPointer<Customizable>(new SizeRecord(Members::None)), false, 0, true},
      {"some", SmartPointer<Customizable>(new SizeRecord(Members::Some)), true, 2, true},
      {"no members", SmartPointer<Customizable>(new Customizable()), true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmartPointer<CustomizableParameter> parameter = parameterOf(*c.record);
    parameter->setEditableFollowsChildren(c.follows, noNotification);
    EXPECT_EQ(parameter->getEditableMembers(), c.members);
    EXPECT_EQ(parameter->isEditable(), c.editable);
  }
  // Not editable by its options: never editable.
  SmartPointer<SizeRecord> record(new SizeRecord());
  EXPECT_FALSE(parameterOf(*record, 1, ParameterOptions(false, true))->isEditable());
  // Without a set (as made for reading) all members count as editable.
  EXPECT_EQ(CustomizableParameter().getEditableMembers(), 1);

  const SmartPointer<CustomizableParameter> parameter = parameterOf(*record);
  // ChangeLog records notifications. Turning the flag off with caller sends exactly one change,
  // for "parameterSet".
  ChangeLog log(*parameter);
  parameter->setEditableFollowsChildren(false, caller);
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|size|parameterSet|||"});
}

TEST(CustomizableParameterTest, SummaryFormatByMember) {
  SmartPointer<SizeRecord> record(new SizeRecord());
  const SmartPointer<CustomizableParameter> parameter = parameterOf(*record);

  Array values;
  // A nil member and an empty Reference both yield the same format object, with empty text and no
  // arguments.
  values.addNil(u"size", noNotification);
  const SmartPointer<SummaryFormat> empty = parameter->getSummaryFormat(values);
  ASSERT_TRUE(empty.isValid());
  EXPECT_EQ(empty->getText(), u"");
  EXPECT_EQ(empty->getArgumentCount(), 0u);
  values.remove(u"size", noNotification);
  values.addReference(u"size", Reference(), noNotification);
  EXPECT_EQ(parameter->getSummaryFormat(values).getBody(), empty.getBody());

  values.remove(u"size", noNotification);
  values.addArray(u"size", SmartPointer<Array>(new SizeRecord()), noNotification);
  // A real record yields its own format, not a copy of the empty one.
  EXPECT_EQ(parameter->getSummaryFormat(values)->getText(), u"%1 x %2");

  // A member that is no record, or none at all: the failure names its cause.
  struct Failing {
    const char* name;
    std::function<void(Array&)> member;
    const MessageRecord* cause;
  };
  // Each raise is MSG_ErrorGettingSummaryFormat from CustomizableParameter with the listed cause.
  // The causes are: not a Customizable for a plain array or a number, MSG_IndexOutOfRange when the
  // key is missing, and the record's own reason when its getSummaryFormat raises.
  const std::vector<Failing> failing = {
      {"plain array", [](Array& a) { a.addArray(u"size", newArray(), noNotification); }, &MSG_ValueIsNotACustomizable},
      {"number", [](Array& a) { a.addInt(u"size", 1, noNotification); }, &MSG_ValueIsNotACustomizable},
      {"missing", [](Array&) {}, &MSG_IndexOutOfRange},
      {"failing record", [](Array& a) {
         a.addArray(u"size", SmartPointer<Array>(new SizeRecord(Members::Options, Summary::Failure)), noNotification);
       }, &MSG_UnableToConvert},
  };
  for (const Failing& f : failing) {
    SCOPED_TRACE(f.name);
    Array other;
    f.member(other);
    const std::optional<Exception> failure = raised([&] { parameter->getSummaryFormat(other); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_ErrorGettingSummaryFormat);
    EXPECT_EQ(failure->getClass(), &CLS_CustomizableParameter);
    ASSERT_NE(failure->getCause(), nullptr);
    EXPECT_EQ(static_cast<const LogItem*>(failure->getCause())->getReason(), f.cause);
  }

  // A fatal error passes; anything else becomes the failure without a cause.
  Array fatal;
  fatal.addArray(u"size", SmartPointer<Array>(new SizeRecord(Members::Options, Summary::Fatal)), noNotification);
  // The fatal exception reaches the caller unwrapped.
  EXPECT_TRUE(raised<FatalException>([&] { parameter->getSummaryFormat(fatal); }).has_value());
  Array foreign;
  foreign.addArray(u"size", SmartPointer<Array>(new SizeRecord(Members::Options, Summary::Foreign)), noNotification);
  // std::bad_alloc is replaced by MSG_ErrorGettingSummaryFormat, and the cause is null because
  // there is no library failure to attach.
  const std::optional<Exception> failure = raised([&] { parameter->getSummaryFormat(foreign); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ErrorGettingSummaryFormat);
  EXPECT_EQ(failure->getCause(), nullptr);
}

// A record describes a member record through the member's own parameter; summaries nest.
TEST(CustomizableParameterTest, NestedRecords) {
  SmartPointer<FrameRecord> frame(new FrameRecord());
  const SmartPointer<CustomizableParameter> parameter = parameterOf(*frame);
  // The set holds "size", a CustomizableParameter for the nested record, and "depth".
  const SmartPointer<ParameterSet> set = parameter->getParameterSet();
  ASSERT_EQ(set->getParameterCount(), 2u);
  const SmartPointer<Parameter> size = set->getParameter(u"size");
  ASSERT_TRUE(size->isKindOf(classid::CustomizableParameter));
  EXPECT_EQ(size->getName(), u"Size");
  EXPECT_EQ(size->getDescription(), u"The size");
  EXPECT_EQ(size->getHelp(), u"");
  EXPECT_EQ(size->getOwner(), u"");
  EXPECT_EQ(size->getTransferableDataBehavior(), 1);
  // The nested parameter's set holds the frame's own member record, not a copy.
  EXPECT_EQ(size->getParameterSet()->getValues().getBody(), frame->getArray(u"size").getBody());

  // The size placeholder is filled with the nested summary "3 x 4" before the outer format adds
  // the depth 2.
  EXPECT_EQ(summaryOf(*parameter, frame), u"3 x 4, 2 deep");
  // Checking the frame gives the member's set the member record, again.
  set->checkValues(*frame, noNotification);
  EXPECT_EQ(size->getParameterSet()->getValues().getBody(), frame->getArray(u"size").getBody());
}

TEST(CustomizableParameterTest, AddParameterToAnnouncesTheAddition) {
  SmartPointer<SizeRecord> record(new SizeRecord());
  ParameterSet set;
  set.setIdentifier(u"outer", false, noNotification);
  ChangeLog log(set);
  SmartPointer<CustomizableParameter> parameter;
  // ParameterOptions(false, false) makes the parameter neither editable nor visible. The set
  // announces the one addition, with caller as originator.
  record->addParameterTo(parameter, u"size", u"Size", ParameterOptions(false, false), u"d", set, caller);
  ASSERT_TRUE(parameter.isValid());
  EXPECT_EQ(set.getParameter(u"size").getBody(), parameter.getBody());
  EXPECT_FALSE(parameter->isEditable());
  EXPECT_FALSE(parameter->isVisible());
  EXPECT_EQ(log.texts, std::vector<std::string>{"4|outer|parameter|size||"});
  EXPECT_EQ(log.originators[0], caller);
}

TEST(CustomizableParameterTest, CopiesAndStoredForm) {
  SmartPointer<SizeRecord> record(new SizeRecord());
  const SmartPointer<CustomizableParameter> parameter = parameterOf(*record);
  parameter->setEditableFollowsChildren(false, noNotification);

  // The clone keeps the flag and the set's two parameters, but its set holds no values, so the
  // record is not carried over.
  const SmartPointer<Storable> copy = parameter->clone();
  const auto& cloned = static_cast<const CustomizableParameter&>(*copy);
  EXPECT_FALSE(cloned.getEditableFollowsChildren());
  EXPECT_EQ(cloned.getParameterSet()->getParameterCount(), 2u);
  EXPECT_EQ(cloned.getParameterSet()->getValues()->size(), 0u);

  const SmartPointer<Array> stored = parameter->toArray();
  // The base keys come first, then typeInfoList and parameterSet, and last the flag, stored as a
  // Bool.
  EXPECT_EQ(keysOf(*stored),
            (std::vector<std::string>{"identifier", "name", "editable", "visible", "description", "help", "owner",
                                      "transferableDataBehavior", "detailOption", "typeInfoList", "parameterSet",
                                      "editable follows children"}));
  EXPECT_EQ(stored->getType(u"editable follows children"), ValueEnum::Bool);

  CustomizableParameter read;
  ChangeLog log(read);
  // Reading rebuilds the set identifier and type info from the stored arrays. It announces one
  // change, whose originator is the read parameter's own instance id.
  read.read(*stored, true);
  EXPECT_FALSE(read.getEditableFollowsChildren());
  EXPECT_EQ(read.getParameterSet()->getIdentifier(), StringConverter::toWString(sizeRecordUid));
  EXPECT_EQ(read.getTypeInfo().at(0), TypeInfo::forClass(sizeRecordUid, ValueEnum::Array));
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|size||||"});
  EXPECT_EQ(log.originators[0], read.getInstanceId());

  // Without the key the flag keeps its value.
  stored->remove(u"editable follows children", noNotification);
  CustomizableParameter keeps;
  keeps.setEditableFollowsChildren(false, noNotification);
  // With the key gone, reading leaves the flag at false, the value set on this object beforehand.
  keeps.read(*stored, false);
  EXPECT_FALSE(keeps.getEditableFollowsChildren());
}

}  // namespace
}  // namespace zor::base
