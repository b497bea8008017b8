/*
 * Tests FilteredListParameter, a parameter that is not editable and may sit over a FilteredList,
 * and FilteredListData, a customizable array of entries. A local ToolList supplies element types
 * and a fixed summary text, so the parameter's type info, parameter set and summary can be told
 * apart from the empty case. parameterOver builds a parameter over a given list, or over none,
 * with optional shared data. The tests cover identity, refusal to clone, summary lookup from an
 * array of values, and the round trip through the stored form. They also copy FilteredListData
 * while another thread keeps adding to it.
 */
#include "zor/base/parameter/filteredlist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/record/reference.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::raised;

// ZOR_IDENTITY below registers ToolList under this uid, with FilteredList as its base.
inline constexpr Uid toolListUid = makeUid(99, 63);

// A minimal FilteredList whose elements are typed as arrays and whose summary text is always
// "tools". Tests can then trace type info and summaries back to this list.
class ToolList : public FilteredList {
  ZOR_IDENTITY(toolListUid, u"ToolList", FilteredList)
 public:
  ToolList() = default;
  ToolList(const ToolList& source, bool copyElements, CloneContext* cloneContext)
      : FilteredList(source, copyElements, cloneContext) {}
  ZOR_ARRAY_CREATE_CLONE(ToolList)

  TypeInfoList getElementTypes() const override { return TypeInfoList(TypeInfo::forType(ValueEnum::Array)); }
  SmartPointer<SummaryFormat> getSummaryFormat() const override {
    return SmartPointer<SummaryFormat>(new SummaryFormat(u"tools"));
  }
};

// Builds a parameter with identifier "tools" over list, which may be null. The options get the
// flags false and true plus the given shared data, and the three empty strings fill the remaining
// text arguments.
SmartPointer<FilteredListParameter> parameterOver(const FilteredList* list,
                                                  ParameterOptions::SharedData shared = ParameterOptions::SharedData()) {
  return SmartPointer<FilteredListParameter>(new FilteredListParameter(
      u"tools", u"Tools", ParameterOptions(false, true, std::move(shared)), u"", u"", u"", list));
}

TEST(FilteredListParameterTest, Construction) {
  const SmartPointer<Array> shared = newArray();
  // Without a list the parameter offers no parameter set and no element types, but it still keeps
  // the shared data it was given.
  const SmartPointer<FilteredListParameter> plain = parameterOver(nullptr, shared);
  EXPECT_EQ(plain->getClassId(), 0x20046u);
  EXPECT_EQ(plain->getClassName(), u"FilteredListParameter");
  EXPECT_TRUE(plain->isKindOf(0x20048));
  EXPECT_FALSE(plain->isEditable());
  EXPECT_FALSE(plain->providesParameterSet());
  EXPECT_EQ(plain->getTypeInfo().size(), 0u);
  EXPECT_EQ(plain->getDetailOption(), 1);
  EXPECT_EQ(plain->getTransferableDataBehavior(), 6);
  EXPECT_EQ(plain->getSharedData().getBody(), shared.getBody());

  SmartPointer<ToolList> list(new ToolList());
  // With a list, the type info comes from ToolList::getElementTypes. A parameter set exists, and
  // it is empty because the list has no entries.
  const SmartPointer<FilteredListParameter> over = parameterOver(list.getBody());
  ASSERT_TRUE(over->providesParameterSet());
  EXPECT_EQ(over->getParameterSet()->getParameterCount(), 0u);
  ASSERT_EQ(over->getTypeInfo().size(), 1u);
  EXPECT_EQ(over->getTypeInfo().at(0), TypeInfo::forType(ValueEnum::Array));
}

// Not copyable: cloning it, or a set that holds it, fails instead of leaving an empty place.
TEST(FilteredListParameterTest, CannotBeCloned) {
  const SmartPointer<FilteredListParameter> parameter = parameterOver(nullptr);
  // raised gives back the Exception thrown by the lambda, or an empty optional when the call
  // completes.
  const std::optional<Exception> failure = raised([&] { parameter->clone(); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CloneNotImplementedCorrectly);

  ParameterSet set;
  // Cloning the set has to clone this parameter too, so the set's clone must fail as well.
  set.add(parameter, noNotification);
  EXPECT_TRUE(raised([&] { set.clone(); }).has_value());
}

TEST(FilteredListParameterTest, SummaryFormatOfTheList) {
  const SmartPointer<FilteredListParameter> parameter = parameterOver(nullptr);
  Array values;
  // The parameter looks up its identifier "tools" in the values, and the summary comes from the
  // ToolList stored under that key.
  values.addArray(u"tools", SmartPointer<Array>(new ToolList()), noNotification);
  EXPECT_EQ(parameter->getSummaryFormat(values)->getText(), u"tools");

  // Anything else fails as an exception, never as a fatal error.
  const std::vector<std::function<void(Array&)>> others = {
      [](Array&) {},
      [](Array& a) { a.addInt(u"tools", 1, noNotification); },
      [](Array& a) { a.addArray(u"tools", newArray(), noNotification); },
      [](Array& a) { a.addArray(u"tools", SmartPointer<Array>(new FilteredListData()), noNotification); },
  };
  // The cases leave the key missing, put an integer under it, put a plain array under it, or put a
  // FilteredListData under it. Each must raise the downcast failure, credited to
  // FilteredListParameter.
  for (std::size_t i = 0; i < others.size(); ++i) {
    SCOPED_TRACE(i);
    Array other;
    others[i](other);
    const std::optional<Exception> failure = raised([&] { parameter->getSummaryFormat(other); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_SmartPointerDowncastFails);
    EXPECT_EQ(failure->getClass(), &CLS_FilteredListParameter);
  }
}

TEST(FilteredListParameterTest, StoredForm) {
  SmartPointer<ToolList> list(new ToolList());
  // The read parameter gets no list, yet it restores the parameter set and the one element type
  // that the list gave to the written one.
  const SmartPointer<Array> stored = parameterOver(list.getBody())->toArray();
  EXPECT_EQ(stored->getIdentity(), classid::FilteredListParameter);
  FilteredListParameter read;
  read.read(*stored, false);
  EXPECT_EQ(read.getIdentifier(), u"tools");
  EXPECT_FALSE(read.isEditable());
  EXPECT_TRUE(read.providesParameterSet());
  EXPECT_EQ(read.getTypeInfo().size(), 1u);
  EXPECT_EQ(read.getDetailOption(), 1);
  EXPECT_EQ(read.getTransferableDataBehavior(), 6);
}

TEST(FilteredListDataTest, AddsRemovesAndClones) {
  SmartPointer<FilteredListData> data(new FilteredListData());
  EXPECT_EQ(data->getClassId(), 0x2004Cu);
  EXPECT_EQ(data->getClassName(), u"FilteredListData");
  EXPECT_TRUE(data->isKindOf(classid::Customizable));
  // Entries of different kinds can be mixed. Removing index 1 drops "second" and moves "third"
  // down to index 1.
  data->addArray(u"first", newArray(), caller);
  data->addReference(u"second", Reference(), caller);
  data->addArray(u"third", newArray(), caller);
  data->remove(1u, caller);
  EXPECT_EQ(keysOf(*data), (std::vector<std::string>{"first", "third"}));

  SmartPointer<Array> copy;
  // clone fills copy with a new object of the same class and the same keys in the same order.
  data->clone(copy, nullptr);
  EXPECT_EQ(copy->getClassId(), 0x2004Cu);
  EXPECT_EQ(keysOf(*copy), (std::vector<std::string>{"first", "third"}));
}

// One thread copies the list while another adds to it: every copy is whole.
TEST(FilteredListDataTest, CopiesWhileAnotherThreadAdds) {
  SmartPointer<FilteredListData> data(new FilteredListData());
  std::atomic<bool> done{false};
  // The writer appends 300 arrays named item0 to item299, in that order.
  std::thread writer([&] {
    for (std::int32_t i = 0; i < 300; ++i) data->addArray(u"item" + StringConverter::toWString(i), newArray(), caller);
    done = true;
  });
  std::uint32_t last = 0;
  // Each copy must have at least as many entries as the one before and hold exactly item0 to
  // item(n-1). A copy that caught an entry half-added or out of order would fail here.
  while (!done) {
    SmartPointer<Array> copy;
    data->clone(copy, nullptr);
    EXPECT_GE(copy->size(), last);
    last = copy->size();
    for (std::uint32_t i = 0; i < copy->size(); ++i) {
      EXPECT_EQ(copy->getId(i), u"item" + StringConverter::toWString(i));
    }
  }
  writer.join();
  EXPECT_EQ(data->size(), 300u);
}

}  // namespace
}  // namespace zor::base
