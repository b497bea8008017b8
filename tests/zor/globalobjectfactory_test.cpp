/*
 * Tests GlobalObjectFactory, which makes an object from a Uid by calling the factory registered
 * for the Uid's namespace, its upper 16 bits. The fixture registers one factory that knows two
 * object numbers and one that declines every Uid. It replaces both with null afterwards, because
 * the registry is global and outlives each test. make returns null for a missing object unless
 * throwIfMissing is set, in which case it raises with four arguments that describe the Uid. make
 * refuses namespaces above 110 even when quiet, and registerPredefinedFactory refuses 0, negative
 * ids and ids above 110. Namespace names and the prioritized GlobalRegistry are checked as well.
 */
#include <gtest/gtest.h>

#include <climits>

#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/records.h"
#include "zor/translate.h"

namespace zor {
namespace {

// Namespaces 3 and 4 belong to no library of this program; the tests use them for their factories.
constexpr std::int32_t kTestNamespace = 3;
// Its factory declines every Uid, so make reaches the not-found path even though a factory is
// registered.
constexpr std::int32_t kDecliningNamespace = 4;

// Minimal Identifiable whose class id is the Uid it was made with, so a test can see which Uid
// make was asked for.
class TestObject : public Identifiable {
 public:
  explicit TestObject(Uid uid) : uid_(uid) {}
  Uid getClassId() const override { return uid_; }
  bool isKindOf(Uid uid) const override { return uid == uid_; }

 private:
  Uid uid_;
};

// Knows the class numbers 1 and 2 of its namespace.
Identifiable* makeTestObject(Uid uid) {
  // uid >> 16 is the namespace: makeUid(3, 2) is 0x30002, whose upper half is 3 and lower half 2.
  if (uid >> 16 != kTestNamespace) return nullptr;
  // Only object numbers 1 and 2 exist; number 3 gives null, so the missing-object path can be
  // tested.
  if ((uid & 0xFFFF) != 1 && (uid & 0xFFFF) != 2) return nullptr;
  return new TestObject(uid);
}

Identifiable* declineEverything(Uid) { return nullptr; }

class GlobalObjectFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    GlobalObjectFactory::registerPredefinedFactory(makeTestObject, kTestNamespace);
    GlobalObjectFactory::registerPredefinedFactory(declineEverything, kDecliningNamespace);
  }
  // Registering null in the same slots replaces these factories, so their namespaces are not left
  // served by them after the test.
  void TearDown() override {
    GlobalObjectFactory::registerPredefinedFactory(nullptr, kTestNamespace);
    GlobalObjectFactory::registerPredefinedFactory(nullptr, kDecliningNamespace);
  }
};

// Shared checks for the invalid-factory-id exception: function names the entry point that raised
// it, and text is the translated reason with the id filled in.
void expectInvalidFactoryId(const Exception& e, const FunctionRecord& function, const std::u16string& text) {
  EXPECT_EQ(e.getReason(), &MSG_InvalidFactoryId);
  EXPECT_EQ(e.getFunction(), &function);
  EXPECT_EQ(e.getClass(), &CLS_GlobalObjectFactory);
  EXPECT_EQ(e.getCompany(), 1);
  EXPECT_EQ(e.getType(), 6);
  EXPECT_STREQ(e.getFile(), "globalobjectfactory");
  EXPECT_EQ(e.getLine(), 42);
  EXPECT_EQ(translate(e.getReasonText()), text);
}

TEST_F(GlobalObjectFactoryTest, MakeThroughTheRegisteredFactory) {
  const Uid uid = makeUid(kTestNamespace, 2);
  // A found object comes back the same whether or not throwIfMissing is set.
  for (bool throwIfMissing : {false, true}) {
    std::unique_ptr<Identifiable> object = GlobalObjectFactory::make(uid, throwIfMissing);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getClassId(), uid);
  }
  // The registered factory returns null for object 3, and make passes that null on quietly.
  EXPECT_EQ(GlobalObjectFactory::make(makeUid(kTestNamespace, 3), false), nullptr);
  EXPECT_EQ(GlobalObjectFactory::make(makeUid(kDecliningNamespace, 1), false), nullptr);
  EXPECT_EQ(GlobalObjectFactory::make(makeUid(52, 4), false), nullptr);  // no factory registered
  EXPECT_EQ(GlobalObjectFactory::make(5, false), nullptr);                // namespace 0: empty fallback list

  // A later registration replaces the earlier one.
  GlobalObjectFactory::registerPredefinedFactory(declineEverything, kTestNamespace);
  // Uid 0x30002 is now sent to the declining factory and gives null.
  EXPECT_EQ(GlobalObjectFactory::make(uid, false), nullptr);
}

TEST_F(GlobalObjectFactoryTest, NothingMadeRaisesWithTheFourArguments) {
  struct Row {
    Uid uid;
    std::vector<std::u16string> arguments;
  };
  // Each row gives the Uid, then the four expected arguments, each with the mark: the Uid in
  // decimal, the Uid as eight hex digits, the namespace name and the object number in decimal. For
  // example, makeUid(52, 0xFFFF) is 0x34FFFF, which gives 3473407, 0034FFFF, zor::app::install and
  // 65535.
  const Row rows[] = {
      {makeUid(kTestNamespace, 3), {u"\uE000196611", u"\uE00000030003", u"\uE000unknown", u"\uE0003"}},
      {makeUid(kDecliningNamespace, 1), {u"\uE000262145", u"\uE00000040001", u"\uE000unknown", u"\uE0001"}},
      {0x20013, {u"\uE000131091", u"\uE00000020013", u"\uE000zor::base", u"\uE00019"}},
      {makeUid(52, 0xFFFF), {u"\uE0003473407", u"\uE0000034FFFF", u"\uE000zor::app::install", u"\uE00065535"}},
      {5, {u"\uE0005", u"\uE00000000005", u"\uE000unknown", u"\uE0005"}},
      {makeUid(110, 0xABCD), {u"\uE0007252941", u"\uE000006EABCD", u"\uE000unknown", u"\uE00043981"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.uid);
    if (row.uid == 0x20013) {
      // Namespace 2 belongs to the base library; use it only while nothing is registered there.
      if (GlobalObjectFactory::make(row.uid, false) != nullptr) continue;
    }
    try {
      // A missing object with throwIfMissing set raises MSG_UnableToMakeObject with type 8, not
      // the Error type used for invalid ids.
      GlobalObjectFactory::make(row.uid, true);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.getReason(), &MSG_UnableToMakeObject);
      EXPECT_EQ(e.getFunction(), &FNC_make);
      EXPECT_EQ(e.getClass(), &CLS_GlobalObjectFactory);
      EXPECT_EQ(e.getCompany(), 1);
      EXPECT_EQ(e.getType(), 8);
      EXPECT_STREQ(e.getFile(), "globalobjectfactory");
      EXPECT_EQ(e.getLine(), 87);
      ASSERT_NE(e.getArguments(), nullptr);
      ASSERT_EQ(e.getArguments()->size(), 4u);
      for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(e.getArguments()->getArgument(i), row.arguments[i]) << i;
    }
  }
  try {
    // 0x340004 is 3407876; the translated reason fills all four placeholders and shows the hex one
    // after 0x.
    GlobalObjectFactory::make(0x340004, true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(translate(e.getReasonText()),
              u"Unable to make the specified object (UID = 3407876 (0x00340004), factory = zor::app::install, "
              u"object ID = 4).");
  }
}

TEST_F(GlobalObjectFactoryTest, InvalidNamespaceIdsAreRefused) {
  // make: a namespace above 110 raises also without throwIfMissing.
  struct MakeRow {
    Uid uid;
    std::u16string text;
  };
  // 0xFFFFFFFF has namespace 65535, its upper half; both makeUid(111, ...) rows fail on the
  // namespace alone, whatever the object number.
  const MakeRow makeRows[] = {
      {makeUid(111, 1), u"Invalid factory ID (111)."},
      {makeUid(111, 0), u"Invalid factory ID (111)."},
      {0xFFFFFFFFu, u"Invalid factory ID (65535)."},
  };
  for (const MakeRow& row : makeRows) {
    for (bool throwIfMissing : {false, true}) {
      SCOPED_TRACE(std::to_string(row.uid) + (throwIfMissing ? " throwing" : " quiet"));
      try {
        // Raises in both modes, so an invalid namespace is never reported as a quiet null.
        GlobalObjectFactory::make(row.uid, throwIfMissing);
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        expectInvalidFactoryId(e, FNC_make, row.text);
      }
    }
  }

  struct RegisterRow {
    std::int32_t id;
    std::u16string text;
  };
  // The id is signed here, so -1 and INT_MIN appear as negative numbers in the reason.
  const RegisterRow registerRows[] = {
      {0, u"Invalid factory ID (0)."},
      {111, u"Invalid factory ID (111)."},
      {-1, u"Invalid factory ID (-1)."},
      {INT_MIN, u"Invalid factory ID (-2147483648)."},
  };
  for (const RegisterRow& row : registerRows) {
    SCOPED_TRACE(row.id);
    try {
      GlobalObjectFactory::registerPredefinedFactory(makeTestObject, row.id);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      expectInvalidFactoryId(e, FNC_registerPredefinedFactory, row.text);
    }
  }
  // The bounds 1 and 110 are accepted; each registration is undone with null right away so the
  // shared registry does not keep it.
  for (std::int32_t id : {1, 110}) {
    EXPECT_NO_THROW(GlobalObjectFactory::registerPredefinedFactory(declineEverything, id));
    EXPECT_EQ(GlobalObjectFactory::make(makeUid(static_cast<std::uint32_t>(id), 1), false), nullptr);
    GlobalObjectFactory::registerPredefinedFactory(nullptr, id);
  }
}

// namespaceName maps known ids to names and gives "unknown" for unlisted, zero, negative and too
// large ids; 19 lies between known ids and still has no name.
TEST(GlobalObjectFactory, NamespaceNames) {
  struct Row {
    std::int32_t id;
    std::u16string name;
  };
  const Row rows[] = {
      {1, u"zor"},
      {2, u"zor::base"},
      {5, u"zor::math"},
      {10, u"zor::ui::qt"},
      {35, u"zor::ui::qt::base"},
      {36, u"zor::util"},
      {37, u"zor::xml"},
      {48, u"zor::os"},
      {50, u"zor::app"},
      {52, u"zor::app::install"},
      {95, u"zor::app::installer"},
      {109, u"zor::os::win32::com"},
      {19, u"unknown"},
      {111, u"unknown"},
      {0, u"unknown"},
      {-2, u"unknown"},
      {65535, u"unknown"},
  };
  for (const Row& row : rows) EXPECT_EQ(namespaceName(row.id), row.name) << row.id;
}

// Empty functions whose addresses identify the entries this test adds to GlobalRegistry.
void cleanupA() {}
void cleanupB() {}

TEST(GlobalRegistry, AddKeepsEntriesAndPriorityBounds) {
  // The registry is global and may already hold entries, so sizes and indices are taken relative
  // to before.
  const std::size_t before = GlobalRegistry::entries().size();
  const std::int32_t lowest = GlobalRegistry::lowestPriority();
  const std::int32_t highest = GlobalRegistry::highestPriority();
  EXPECT_LE(lowest, 0);
  EXPECT_GE(highest, 0);

  GlobalRegistry::add(cleanupA, INT_MIN + 1);
  GlobalRegistry::add(cleanupB, INT_MAX - 1);
  // Entries stay in insertion order, not priority order, so this priority 0 entry comes last.
  GlobalRegistry::add(cleanupA, 0);
  const std::vector<GlobalRegistry::Entry>& entries = GlobalRegistry::entries();
  ASSERT_EQ(entries.size(), before + 3);
  EXPECT_EQ(entries[before].function, &cleanupA);
  EXPECT_EQ(entries[before].priority, INT_MIN + 1);
  EXPECT_EQ(entries[before + 1].function, &cleanupB);
  EXPECT_EQ(entries[before + 1].priority, INT_MAX - 1);
  EXPECT_EQ(entries[before + 2].priority, 0);
  // The bounds now report the two near-extreme priorities just added.
  EXPECT_EQ(GlobalRegistry::lowestPriority(), INT_MIN + 1);
  EXPECT_EQ(GlobalRegistry::highestPriority(), INT_MAX - 1);
}

}  // namespace
}  // namespace zor
