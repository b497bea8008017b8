/*
 * Tests the identity layer: class ids, class names and isKindOf for the log and exception classes,
 * the default name of an Identifiable, and clone, cloneAs and downcast. clone checks the copy that
 * deepCopy returns and raises when that copy is null or of another class. A wrong copy is deleted
 * before the raise. downcast passes null through and raises a FatalException with a descriptive
 * comment when the object is not of the target type.
 */
#include <gtest/gtest.h>

#include "zor/exception.h"
#include "zor/logitem.h"
#include "zor/records.h"

namespace zor {
namespace {

class Plain : public Identifiable {
 public:
  // Uid 0x20001 is 131073, the number the default class name prints.
  Uid getClassId() const override { return 0x20001; }
  bool isKindOf(Uid uid) const override { return uid == 0x20001; }
};

TEST(Identity, DefaultClassNameShowsSignedUid) {
  EXPECT_EQ(Plain().getClassName(), u"Identifiable (Uid=131073)");
  // 0xFFFF0001 read as a signed 32-bit value is -65535, and the name shows that signed value.
  class Negative : public Plain {
    Uid getClassId() const override { return 0xFFFF0001; }
  };
  EXPECT_EQ(Negative().getClassName(), u"Identifiable (Uid=-65535)");
}

TEST(Identity, RootClassTable) {
  LogItem item(nullptr, nullptr, nullptr, 1, 6, nullptr, nullptr, nullptr, 0, false, {});
  Exception exception(nullptr, nullptr, nullptr, 1, 6, nullptr, nullptr, nullptr, 0, false, {});
  FatalException fatal(nullptr, nullptr, nullptr, 1, nullptr, nullptr, 0, {});
  LogDataWString data(u"x");
  LogArguments arguments(u"a");

  struct Row {
    const Cloneable* object;
    Uid uid;
    const char16_t* name;
    std::vector<Uid> kinds;
    std::vector<Uid> notKinds;
  };
  // Each row lists the uids the object must be a kind of, its own and its bases', and some it must
  // not be; FatalException, for instance, shares Exception's bases but is not a kind of
  // Exception's own 0x10002.
  const Row rows[] = {
      {&fatal, 0x10001, u"FatalException", {0x10001, 0x10004, 0x10003}, {0x10002, 0x10005}},
      {&exception, 0x10002, u"Exception", {0x10002, 0x10004, 0x10003}, {0x10001, 0x10005}},
      {&item, 0x10004, u"LogItem", {0x10004, 0x10003}, {0x10005, 0x10002}},
      {&data, 0x10007, u"LogDataWString", {0x10007, 0x10006}, {0x10005}},
      {&arguments, 0x10008, u"LogArgumentsBase", {0x10008, 0x10005}, {0x10006}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.uid);
    EXPECT_EQ(row.object->getClassId(), row.uid);
    EXPECT_EQ(row.object->getClassName(), row.name);
    for (Uid uid : row.kinds) EXPECT_TRUE(row.object->isKindOf(uid)) << std::hex << uid;
    for (Uid uid : row.notKinds) EXPECT_FALSE(row.object->isKindOf(uid)) << std::hex << uid;
  }
  // LogItemBase answers only for its own uid.
  EXPECT_TRUE(item.LogItemBase::isKindOf(0x10003));
  EXPECT_FALSE(item.LogItemBase::isKindOf(0x10005));
  // LogDataBase on its own does not claim the arguments uid 0x10005.
  EXPECT_FALSE(data.LogDataBase::isKindOf(0x10005));
}

// A class whose copy is of its base class.
class BrokenData : public LogDataWString {
 public:
  // Counts live BrokenData objects so the test can see whether the wrong copy was deleted.
  static inline int alive = 0;
  BrokenData() : LogDataWString(u"broken") { ++alive; }
  BrokenData(const BrokenData& other) : LogDataWString(other) { ++alive; }
  ~BrokenData() override { --alive; }
  Uid getClassId() const override { return 0x10099; }
  // Returns an object of the base class, whose class id differs from 0x10099, so clone must reject
  // it.
  LogDataWString* deepCopy() const override { return new LogDataWString(u"base"); }
};

class NullCopy : public LogDataWString {
 public:
  NullCopy() : LogDataWString(u"null") {}
  Uid getClassId() const override { return 0x10098; }
  // A null copy is rejected by clone in the same way as a copy of the wrong class.
  LogDataWString* deepCopy() const override { return nullptr; }
};

TEST(Identity, CloneRefusesWrongCopy) {
  BrokenData broken;
  NullCopy null;
  for (const Cloneable* object : {static_cast<const Cloneable*>(&broken), static_cast<const Cloneable*>(&null)}) {
    try {
      (void)object->clone();
      FAIL() << "clone accepted a wrong copy";
    } catch (const Exception& e) {
      EXPECT_EQ(e.getReason(), &MSG_CloneNotImplemented);
      EXPECT_EQ(e.getFunction(), &FNC_clone);
      EXPECT_EQ(e.getClass(), &CLS_Cloneable);
      EXPECT_EQ(std::string(e.getFile()), "cloneable");
      EXPECT_EQ(e.getLine(), 23);
      EXPECT_EQ(e.getType(), 6);
      EXPECT_EQ(e.getCompany(), 1);
    }
  }
  EXPECT_EQ(BrokenData::alive, 1);  // only the original: the wrong copy was deleted (leaks show under ASan)
}

TEST(Identity, CloneKeepsClassAndContents) {
  LogDataWString data(u"text");
  // cloneAs returns the clone already cast to the requested base, and it is still of class
  // 0x10007.
  std::unique_ptr<LogDataBase> copy = cloneAs<LogDataBase>(data);
  EXPECT_EQ(copy->getClassId(), 0x10007u);
  EXPECT_EQ(copy->getText(), u"text");
}

TEST(Identity, DowncastNullAndFailure) {
  LogDataBase* none = nullptr;
  EXPECT_EQ(downcast<LogDataWString>(none), nullptr);

  LogArguments arguments(u"a");
  Cloneable* object = &arguments;
  try {
    // LogArguments is not a LogDataBase, so the downcast raises instead of returning null.
    downcast<LogDataBase>(object);
    FAIL() << "downcast succeeded";
  } catch (const FatalException& e) {
    EXPECT_EQ(e.getReason(), &MSG_InternalError16);
    EXPECT_EQ(e.getFunction(), &FNC_invalidDowncast);
    EXPECT_EQ(e.getClass(), &CLS_GLOBAL);
    EXPECT_EQ(std::string(e.getFile()), "zordefs");
    EXPECT_EQ(e.getLine(), 40);
    EXPECT_EQ(e.getType(), 7);
    const WString& comment = e.getComment();
    // rfind from position 0 checks that the comment starts with the pointer text, whose address
    // varies from run to run.
    EXPECT_EQ(comment.rfind(u"Pointer to object = ", 0), 0u);
    EXPECT_NE(comment.find(u".\nSource type = zor::Cloneable.\nTarget pointer type = zor::LogDataBase*.\n"
                           u"Reason = Pointer downcast fails."),
              WString::npos);
  }
}

}  // namespace
}  // namespace zor
