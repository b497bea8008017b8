/*
 * Tests the holder that carries one payload for a transfer: a text plus, as the setter chooses, a
 * storable, an array, an owned cloneable object and a value. The setters shown replace every
 * earlier payload, fill their own holders and the text, and release what was held. The hasX
 * queries take class ids as filters. Copies are made on set or on get, so the data and the caller
 * own separate objects. Live counts of Note objects show when owned objects are made and
 * destroyed.
 */
#include "zor/base/value/defaulttransferabledata.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "zor/base/storage/storablefakes.h"
#include "support/raised.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/typeinfolist.h"
#include "zor/logitem.h"

namespace zor::base {
namespace {

using test::ForgetfulSample;
using test::LiveCount;
using test::Sample;
using zor::test::raised;

// Which holders are filled, as a string "t s a o v" with "-" for an empty one.
std::string filled(const DefaultTransferableData& data) {
  // Each letter uses the widest query: 0 as class id and no reference check.
  std::string out;
  out += data.hasText() ? "t" : "-";
  out += data.hasStorable(0) ? "s" : "-";
  out += data.hasArray(0, false) ? "a" : "-";
  out += data.hasObject(0, 0) ? "o" : "-";
  out += data.hasValueTypeId(0) ? "v" : "-";
  return out;
}

// A cloneable object of a class of its own, counting the live ones.
class Note : public Cloneable, public LiveCount<Note> {
  ZOR_IDENTITY(makeUid(99, 60), u"Note", Cloneable)
 public:
  explicit Note(std::string text = "") : text(std::move(text)) {}
  // Copies as a Note, so a subclass without its own deepCopy yields copies of the wrong class.
  Note* deepCopy() const override { return new Note(*this); }
  std::string text;
};

// A class that forgot its own deepCopy: its copies are Notes.
class ForgetfulNote : public Note {
  ZOR_IDENTITY(makeUid(99, 61), u"ForgetfulNote", Note)
};

// A new array with one Int entry n; the returned SmartPointer holds the only reference.
SmartPointer<Array> arrayWith(std::int32_t number) {
  SmartPointer<Array> array(new Array());
  array->appendValue(u"n", std::make_unique<Int>(number));
  return array;
}

TEST(DefaultTransferableData, StartsEmpty) {
  DefaultTransferableData data;
  EXPECT_EQ(filled(data), "-----");
  EXPECT_EQ(data.getText(), u"");
  EXPECT_FALSE(data.getStorable().isValid());
  EXPECT_FALSE(data.getArray().isValid());
  EXPECT_EQ(data.getObjectCopy(), nullptr);
  EXPECT_EQ(data.getValueCopy(), nullptr);
  EXPECT_EQ(data.getStorableClassId(), 0u);
  EXPECT_EQ(data.getObjectClassId(), 0u);
  EXPECT_FALSE(data.hasValueOfType(TypeInfoList()));
}

// The text holder stays filled even when a setter is given empty text.
TEST(DefaultTransferableData, EachSetterLeavesTheTextAndWhatItFilled) {
  DefaultTransferableData data;
  SmartPointer<Array> array = arrayWith(1);
  SmartPointer<Storable> storable(new Sample(u"s", 1));

  data.setArray(array, u"array");
  EXPECT_EQ(filled(data), "t-a--");
  EXPECT_EQ(data.getArray().getBody(), array.getBody());
  EXPECT_EQ(data.getText(), u"array");

  data.setText(u"text");
  EXPECT_EQ(filled(data), "t----");
  // setText released the data's reference to the array, leaving only the test's own.
  EXPECT_EQ(array->getReferenceCount(), 1u);

  data.setObjectAndArray(array, std::make_unique<Note>("n"), u"both");
  EXPECT_EQ(filled(data), "t-ao-");

  data.setStorable(storable, u"storable");
  EXPECT_EQ(filled(data), "ts---");
  EXPECT_EQ(data.getStorable().getBody(), storable.getBody());
  EXPECT_EQ(data.getStorableClassId(), test::sampleUid);

  // Empty text still counts as text for hasText, and getText returns it empty.
  data.setObject(std::make_unique<Note>("only"), u"");
  EXPECT_EQ(filled(data), "t--o-");
  EXPECT_EQ(data.getText(), u"");
  // The storable reference was released when the object replaced it.
  EXPECT_EQ(storable->getReferenceCount(), 1u);

  data.setObjectAndValue(std::make_unique<Int>(3), std::make_unique<Note>("n"), u"value");
  EXPECT_EQ(filled(data), "t--ov");

  data.clear();
  EXPECT_EQ(filled(data), "-----");
  // clear destroyed every Note the data owned.
  EXPECT_EQ(Note::live(), 0);
}

TEST(DefaultTransferableData, ObjectsAreOwnedAndCopied) {
  {
    DefaultTransferableData data;
    Note original("original");
    // setObjectCopy stores its own copy, so two Notes are alive.
    data.setObjectCopy(original, u"copy");
    EXPECT_EQ(Note::live(), 2);
    EXPECT_EQ(data.getObjectClassId(), Note::classUid);

    std::unique_ptr<Cloneable> copy = data.getObjectCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<Note&>(*copy).text, "original");
    // getObjectCopy hands out a further copy owned by the caller.
    EXPECT_EQ(Note::live(), 3);

    data.setText(u"gone");
    // Replacing the payload destroyed the data's copy; the caller's copy and the original remain.
    EXPECT_EQ(Note::live(), 2);
  }
  EXPECT_EQ(Note::live(), 0);
}

// hasObject(uid1, uid2) is true when either non-zero id names the held object's class or an
// ancestor, such as Note or Cloneable for a ForgetfulNote; with both ids zero any held object
// matches.
TEST(DefaultTransferableData, ObjectKindTests) {
  DefaultTransferableData data;
  data.setObject(std::make_unique<ForgetfulNote>(), u"");
  const Uid forgetful = ForgetfulNote::classUid;
  const Uid note = Note::classUid;
  const Uid other = makeUid(99, 62);
  struct Case {
    Uid uid1;
    Uid uid2;
    bool expected;
  };
  for (const Case& c : {Case{0, 0, true}, Case{forgetful, 0, true}, Case{note, 0, true}, Case{other, 0, false},
                        Case{0, note, true}, Case{0, other, false}, Case{other, note, true},
                        Case{other, other, false}, Case{zor::classid::Cloneable, 0, true}}) {
    EXPECT_EQ(data.hasObject(c.uid1, c.uid2), c.expected) << c.uid1 << " " << c.uid2;
  }
  EXPECT_TRUE(data.hasObject(note));
  EXPECT_FALSE(data.hasObject(other));
  EXPECT_TRUE(data.hasObject(0));

  // Its copies change class: refused.
  std::optional<Exception> failure = raised([&] { data.getObjectCopy(); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReasonText(), u"\uE000Clone function is not implemented correctly.");
}

TEST(DefaultTransferableData, StorableCopies) {
  DefaultTransferableData data;
  Sample original(u"first", 3);
  data.setStorableCopy(original, u"copy");
  // hasStorable matches the held class and its ancestors, not a subclass of it.
  ASSERT_TRUE(data.hasStorable(0));
  EXPECT_TRUE(data.hasStorable(test::sampleUid));
  EXPECT_TRUE(data.hasStorable(classid::Storable));
  EXPECT_FALSE(data.hasStorable(test::extendedSampleUid));
  auto* held = dynamic_cast<Sample*>(data.getStorable().getBody());
  ASSERT_NE(held, nullptr);
  // The data holds its own clone, not the original.
  EXPECT_NE(held, &original);
  EXPECT_EQ(held->name, u"first");

  // A clone of the wrong class is refused and the data keeps its payload.
  ForgetfulSample forgetful;
  // The refused copy replaces nothing, so text and storable stay as they were.
  std::optional<Exception> failure = raised([&] { data.setStorableCopy(forgetful, u"bad"); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CloneNotImplementedCorrectly);
  EXPECT_EQ(filled(data), "ts---");
  EXPECT_EQ(data.getText(), u"copy");
  EXPECT_EQ(data.getStorable().getBody(), held);
}

TEST(DefaultTransferableData, ArrayCopiesAndKinds) {
  DefaultTransferableData data;
  SmartPointer<Array> array = arrayWith(5);
  data.setArrayCopy(*array, u"copy", false);
  ASSERT_TRUE(data.hasArray(0, false));
  // setArrayCopy stores a separate array with the same entries.
  EXPECT_NE(data.getArray().getBody(), array.getBody());
  EXPECT_EQ(data.getArray()->getInt(u"n"), 5);
  // The second argument is the reference check; the class filter matches Array but not
  // Customizable.
  EXPECT_TRUE(data.hasArray(classid::Array, true));
  EXPECT_FALSE(data.hasArray(classid::Customizable, false));

  Note note("kept");
  data.setArrayCopyAndObject(*array, note, u"both", false);
  EXPECT_EQ(filled(data), "t-ao-");
  EXPECT_EQ(data.getArray()->getInt(u"n"), 5);
  EXPECT_NE(data.getArray().getBody(), array.getBody());
}

// With the second hasArray argument true, each reference value in the array must have a base: a
// reference into the array itself passes, a default reference does not.
TEST(DefaultTransferableData, ArrayReferencesNeedABaseWhenChecked) {
  DefaultTransferableData data;
  SmartPointer<Array> array = arrayWith(1);
  array->appendValue(u"withBase", std::make_unique<ReferenceValue>(Reference(array.getBody())));
  data.setArray(array, u"");
  EXPECT_TRUE(data.hasArray(0, true));

  // Appended after setArray yet seen through the data, which holds the same array rather than a
  // copy.
  array->appendValue(u"withoutBase", std::make_unique<ReferenceValue>());
  EXPECT_TRUE(data.hasArray(0, false));
  EXPECT_FALSE(data.hasArray(0, true));
}

TEST(DefaultTransferableData, PlainValueTakesItsOwnTextWhenNoneIsGiven) {
  DefaultTransferableData data;
  // Empty text makes the data take the value's own text, here 42.
  data.setValue(std::make_unique<Int>(42), u"");
  EXPECT_EQ(filled(data), "t---v");
  EXPECT_EQ(data.getText(), u"42");
  EXPECT_TRUE(data.hasValueTypeId(0));
  EXPECT_TRUE(data.hasValueTypeId(ValueEnum::Int));
  EXPECT_FALSE(data.hasValueTypeId(ValueEnum::Double));

  // hasValueOfType is true only once the list holds the value's type.
  TypeInfoList types;
  types.insert(TypeInfo::forType(ValueEnum::Double));
  EXPECT_FALSE(data.hasValueOfType(types));
  types.insert(TypeInfo::forType(ValueEnum::Int));
  EXPECT_TRUE(data.hasValueOfType(types));

  // Given text wins over the value's own text, which stays in the value.
  data.setValue(std::make_unique<WStringValue>(u"own"), u"given");
  EXPECT_EQ(data.getText(), u"given");
  std::unique_ptr<ValueType> copy = data.getValueCopy();
  ASSERT_NE(copy, nullptr);
  WString text;
  EXPECT_EQ(copy->toWString(text), u"own");
}

TEST(DefaultTransferableData, ValueCopiesAreIndependent) {
  DefaultTransferableData data;
  Int original(7);
  // The value is copied when set, so changing the original afterwards changes neither the copy nor
  // the text 7.
  data.setValueCopy(original, u"", false);
  original.fromInt(8, false);
  EXPECT_EQ(data.getText(), u"7");
  EXPECT_EQ(data.getValueCopy()->toInt(false), 7);

  Note note;
  data.setValueCopyAndObject(original, note, u"both", false);
  EXPECT_EQ(filled(data), "t--ov");
  // The second set copied the original's new value 8.
  EXPECT_EQ(data.getValueCopy()->toInt(false), 8);
}

TEST(DefaultTransferableData, ArrayValueFillsTheArrayHolder) {
  DefaultTransferableData data;
  SmartPointer<Array> array = arrayWith(2);
  // An ArrayValue also fills the array holder with the same array.
  data.setValue(std::make_unique<ArrayValue>(array), u"");
  EXPECT_EQ(filled(data), "t-a-v");
  EXPECT_EQ(data.getArray().getBody(), array.getBody());
  // No own text is taken for an array value.
  EXPECT_EQ(data.getText(), u"");
  EXPECT_TRUE(data.hasValueTypeId(ValueEnum::Array));
}

TEST(DefaultTransferableData, StorableValueFillsTheStorableHolder) {
  DefaultTransferableData data;
  SmartPointer<Storable> storable(new Sample(u"in value", 1));
  // A StorableValue likewise fills the storable holder with the same storable.
  data.setValue(std::make_unique<StorableValue>(storable), u"s");
  EXPECT_EQ(filled(data), "ts--v");
  EXPECT_EQ(data.getStorable().getBody(), storable.getBody());
  EXPECT_TRUE(data.hasValueTypeId(ValueEnum::Storable));
}

// A reference value fills the object holder with a copy of its Reference that keeps the path n but
// is not linked.
TEST(DefaultTransferableData, ReferenceValueIsCopiedInItsPathForm) {
  SmartPointer<Array> root = arrayWith(9);
  Reference reference(root.getBody());
  reference.setPath(SharedWStringList(u"n"));
  auto value = std::make_unique<ReferenceValue>(reference);
  // Confirms the reference is linked to entry n before it is stored.
  ASSERT_EQ(value->getLinkedValueOrNull(), root->getValue(u"n"));
  ASSERT_TRUE(value->getReference()->isLinked());

  DefaultTransferableData data;
  data.setValue(std::move(value), u"ref");
  EXPECT_EQ(filled(data), "t--ov");
  EXPECT_TRUE(data.hasObject(classid::Reference));
  std::unique_ptr<Cloneable> object = data.getObjectCopy();
  auto* copy = dynamic_cast<Reference*>(object.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isLinked());
  ASSERT_EQ(copy->getPath().size(), 1u);
  EXPECT_EQ(copy->getPath().item(0), u"n");
  // The held value is unlinked as well.
  std::unique_ptr<ValueType> held = data.getValueCopy();
  EXPECT_FALSE(held->getReference()->isLinked());
}

}  // namespace
}  // namespace zor::base
