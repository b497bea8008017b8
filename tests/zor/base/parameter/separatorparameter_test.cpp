/*
 * Tests that a separator parameter holds no value: it reports itself as a separator with no type
 * info, leaves a values array unchanged through its create, check and edit calls, and answers
 * validation queries without touching the message record. A second test writes a titled separator
 * to an array, reads it into an empty one built as the class factory builds it, and checks that
 * only a notifying read logs a change. It also checks that the stored editable flag never makes a
 * separator editable, and that a clone keeps the name.
 */
#include "zor/base/parameter/separatorparameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/value/basicvalues.h"

namespace zor::base {
namespace {

using namespace test;

TEST(SeparatorParameterTest, HasNoMemberAndNoValue) {
  SeparatorParameter separator(u"", u"", true);
  EXPECT_TRUE(separator.isSeparator());
  EXPECT_TRUE(separator.isUntitled());
  EXPECT_FALSE(separator.isEditable());
  EXPECT_FALSE(separator.hasValueList());
  EXPECT_EQ(separator.getTypeInfo().size(), 0u);
  EXPECT_FALSE(SeparatorParameter(u"group", u"Group", false).isUntitled());
  EXPECT_FALSE(intParameter(u"x", 1)->isSeparator());

  SmartPointer<Array> values = newArray();
  // The int member at index 0 belongs to no separator; every call below must leave it at 4 and the
  // size at 1.
  values->addInt(u"x", 4, noNotification);
  separator.createValues(*values, caller);
  separator.checkValues(*values, caller);
  EXPECT_EQ(values->size(), 1u);
  EXPECT_EQ(separator.editValueToWString(*values, 0), u"");
  EXPECT_EQ(separator.validateEditValue(u"anything"), Parameter::Valid);
  EXPECT_EQ(separator.wstringToEditValue(u"5", *values, 0, true, caller), Parameter::Valid);
  EXPECT_EQ(values->getInt(0), 4);

  WString text;
  // Non-zero fields show that the record is left as given rather than reset.
  ValidationMessageRecord record{7, 8, 9};
  separator.getEditValueValidationMessage(1, text, record);
  EXPECT_EQ(text, u"Should not happen");
  EXPECT_EQ(record, (ValidationMessageRecord{7, 8, 9}));
}

TEST(SeparatorParameterTest, StoredFormAndBack) {
  SeparatorParameter titled(u"group", u"Group", false);
  const SmartPointer<Array> stored = titled.toArray();
  EXPECT_EQ(stored->getIdentity(), classid::SeparatorParameter);
  EXPECT_EQ(stored->size(), 9u);
  EXPECT_FALSE(stored->getBool(u"editable"));

  // As the class factory makes it.
  SeparatorParameter read(u"", u"", true);
  ChangeLog log(read);
  read.read(*stored, false);
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(read.getName(), u"Group");
  EXPECT_FALSE(read.isUntitled());
  EXPECT_FALSE(read.isVisible());
  read.read(*stored, true);
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|group||||"});
  EXPECT_EQ(log.originators[0], read.getInstanceId());

  // A stored editable flag does not make it editable.
  stored->setValue(stored->getIndex(u"editable"), std::make_unique<Bool>(true), nullptr, noNotification);
  read.read(*stored, false);
  EXPECT_FALSE(read.isEditable());

  const SmartPointer<Storable> copied = read.clone();
  auto* copy = dynamic_cast<SeparatorParameter*>(copied.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), u"Group");
}

}  // namespace
}  // namespace zor::base
