/*
 * Tests Log, which hands each written item to the single installed LogHandler, after replacing
 * some items with an "Internal error." wrapper. With the flag of write set, items of type 8 are
 * wrapped, and so are Assert and Abort items. The one exception is an Assert from handleError in
 * CLS_GLOBAL while the stack-trace option is off. The wrapper keeps the original as its cause and
 * takes the context callback's text, after the mark, as its data. The fixture installs a handler
 * that clones every item into a vector. TearDown removes that handler and resets the callback and
 * the debug option, since all three are global.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zor/debugoptions.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/records.h"

namespace zor {
namespace {

// The mark alone, which is a wrapper's data when no context callback is set.
const std::u16string kMark(1, u'\uE000');

// Keeps a clone of every item it receives; reports its own deletion.
class CapturingHandler : public LogHandler {
 public:
  // items is held by reference, so the vector must outlive the handler; deleted, if given, is set
  // to true when the handler is destroyed.
  CapturingHandler(std::vector<std::unique_ptr<LogItemBase>>& items, bool* deleted = nullptr)
      : items_(items), deleted_(deleted) {}
  ~CapturingHandler() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  // Clones the item so the stored copy does not depend on the caller's item.
  void handle(const LogItemBase& item) override { items_.push_back(cloneAs<LogItemBase>(item)); }

 private:
  std::vector<std::unique_ptr<LogItemBase>>& items_;
  bool* deleted_;
};

class LogWrite : public testing::Test {
 protected:
  // setHandler takes ownership of the handler, which writes into items_.
  void SetUp() override { Log::setHandler(std::make_unique<CapturingHandler>(items_)); }
  void TearDown() override {
    // Removing the handler deletes the capturing one before items_ goes away.
    Log::setHandler(nullptr);
    setContextCallback(nullptr);
    debugoption::assertInLogHasStackTrace = false;
  }

  static LogItem makeItem(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls,
                          std::int32_t type) {
    // Important is true and a comment is set, so a wrapper's false importance and empty comment
    // show that it does not copy them.
    return LogItem(&reason, &function, &cls, 1, type, makeArguments(u"x"), nullptr, "somewhere", 12, true,
                   u"note");
  }

  // The item is the "Internal error." wrapper of `cause`.
  static void expectWrapper(const LogItemBase& item, const LogItemBase& cause, const std::u16string& data) {
    EXPECT_EQ(item.getReason(), &MSG_InternalError17);
    EXPECT_EQ(item.getReasonText(), u"Internal error.");
    EXPECT_EQ(item.getFunction(), &FNC_write);
    EXPECT_EQ(item.getClass(), &CLS_Log);
    EXPECT_EQ(item.getCompany(), 1);
    EXPECT_EQ(item.getType(), 8);
    EXPECT_STREQ(item.getFile(), "log");
    EXPECT_EQ(item.getLine(), 86);
    EXPECT_EQ(item.getArguments(), nullptr);
    EXPECT_FALSE(item.isImportant());
    EXPECT_TRUE(item.getComment().empty());
    ASSERT_NE(item.getData(), nullptr);
    EXPECT_EQ(item.getData()->getText(), data);
    ASSERT_NE(item.getCause(), nullptr);
    // The dumps are compared, so the cause must match the original field for field.
    EXPECT_EQ(item.getCause()->toString(), cause.toString());
  }

  std::vector<std::unique_ptr<LogItemBase>> items_;
};

TEST_F(LogWrite, InternalErrorIsWrappedWithTheContextText) {
  const LogItem item = makeItem(MSG_NullPointer, FNC_clone, CLS_Cloneable, 8);
  Log::write(item, true);
  ASSERT_EQ(items_.size(), 1u);
  expectWrapper(*items_[0], item, kMark);
  // Without a context callback the data line ends after its label.
  EXPECT_NE(items_[0]->toString().find(u"  Data....... \r\n"), std::u16string::npos);

  // The callback is called at write time, so the next wrapper's data is the mark followed by
  // "frame 1".
  setContextCallback([] { return WString(u"frame 1"); });
  Log::write(item, true);
  ASSERT_EQ(items_.size(), 2u);
  expectWrapper(*items_[1], item, kMark + u"frame 1");
}

TEST_F(LogWrite, WithoutInternalErrorTheItemIsHandedOnAsItIs) {
  // With the flag off, even type 8 is passed on unchanged.
  for (std::int32_t type : {1, 6, 8}) {
    const LogItem item = makeItem(MSG_NullPointer, FNC_clone, CLS_Cloneable, type);
    Log::write(item, false);
    ASSERT_EQ(items_.size(), 1u);
    EXPECT_EQ(items_[0]->toString(), item.toString());
    items_.clear();
  }
}

TEST_F(LogWrite, AssertItemIsWrappedOnlyWithTheStackTraceOption) {
  struct Row {
    const MessageRecord* reason;
    const FunctionRecord* function;
    const ClassRecord* cls;
    bool option;
    bool wrapped;
  };
  const Row rows[] = {
      {&MSG_Assert, &FNC_handleError, &CLS_GLOBAL, false, false},
      {&MSG_Assert, &FNC_handleError, &CLS_GLOBAL, true, true},
      {&MSG_Assert, &FNC_write, &CLS_GLOBAL, false, true},
      {&MSG_Assert, &FNC_handleError, &CLS_Log, false, true},
      {&MSG_Abort, &FNC_handleError, &CLS_GLOBAL, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.reason->number) + " " + row.function->name + " " + row.cls->name +
                 (row.option ? " option on" : " option off"));
    // The option is global; TearDown sets it back to false.
    debugoption::assertInLogHasStackTrace = row.option;
    // Any type: only the records decide.
    const LogItem item = makeItem(*row.reason, *row.function, *row.cls, 4);
    Log::write(item, true);
    ASSERT_EQ(items_.size(), 1u);
    // Only the first row, an Assert from global handleError with the option off, is passed through
    // unwrapped.
    if (row.wrapped)
      expectWrapper(*items_[0], item, kMark);
    else
      EXPECT_EQ(items_[0]->toString(), item.toString());
    items_.clear();
  }
}

TEST_F(LogWrite, WriteItemFunctions) {
  // writeItem builds an item from the parts, with important false and no cause, and passes it on.
  Log::writeItem(MSG_NullPointer, FNC_clone, CLS_Cloneable, 1, 6, makeArguments(u"a"),
                 std::make_unique<LogDataWString>(u"d"), "file", 7, u"c");
  ASSERT_EQ(items_.size(), 1u);
  const LogItemBase& plain = *items_[0];
  EXPECT_EQ(plain.getReason(), &MSG_NullPointer);
  EXPECT_EQ(plain.getFunction(), &FNC_clone);
  EXPECT_EQ(plain.getClass(), &CLS_Cloneable);
  EXPECT_EQ(plain.getCompany(), 1);
  EXPECT_EQ(plain.getType(), 6);
  EXPECT_EQ(plain.getArguments()->getArgument(0), u"a");
  EXPECT_EQ(plain.getData()->getText(), u"d");
  EXPECT_STREQ(plain.getFile(), "file");
  EXPECT_EQ(plain.getLine(), 7);
  EXPECT_FALSE(plain.isImportant());
  EXPECT_EQ(plain.getComment(), u"c");
  EXPECT_EQ(plain.getCause(), nullptr);

  // Type 8 is written as an internal error.
  Log::writeItem(MSG_NullPointer, FNC_clone, CLS_Cloneable, 1, 8, nullptr, nullptr, "file", 7, u"");
  ASSERT_EQ(items_.size(), 2u);
  // The wrapper keeps the built item as its cause.
  EXPECT_EQ(items_[1]->getReason(), &MSG_InternalError17);
  EXPECT_EQ(items_[1]->getCause()->getReason(), &MSG_NullPointer);

  // The context becomes the cause; nothing else is taken from it.
  const LogItem context = makeItem(MSG_Abort, FNC_write, CLS_Log, 5);
  // Company 0 and type 3 stay as given; unlike the Exception constructor, nothing is filled in
  // from the context.
  Log::writeItemWithContext(context, MSG_WrongFormat, FNC_split, CLS_StringConverter, 0, 3, nullptr, nullptr, "f",
                            9, u"");
  ASSERT_EQ(items_.size(), 3u);
  EXPECT_EQ(items_[2]->getReason(), &MSG_WrongFormat);
  EXPECT_EQ(items_[2]->getCompany(), 0);
  EXPECT_EQ(items_[2]->getType(), 3);
  EXPECT_EQ(items_[2]->getData(), nullptr);
  ASSERT_NE(items_[2]->getCause(), nullptr);
  EXPECT_EQ(items_[2]->getCause()->toString(), context.toString());

  // With type 8 the new item is wrapped, so the chain runs wrapper, new item, context.
  Log::writeItemWithContext(context, MSG_WrongFormat, FNC_split, CLS_StringConverter, 1, 8, nullptr, nullptr, "f",
                            9, u"");
  ASSERT_EQ(items_.size(), 4u);
  EXPECT_EQ(items_[3]->getReason(), &MSG_InternalError17);
  EXPECT_EQ(items_[3]->getCause()->getReason(), &MSG_WrongFormat);
  EXPECT_EQ(items_[3]->getCause()->getCause()->getReason(), &MSG_Abort);
}

TEST_F(LogWrite, WriteItemAsIsAndWarningWithContext) {
  const LogItem internal = makeItem(MSG_NullPointer, FNC_clone, CLS_Cloneable, 8);
  // writeItemAsIs still wraps a type 8 item, but passes a type 4 item unchanged.
  Log::writeItemAsIs(internal);
  const LogItem warning = makeItem(MSG_NullPointer, FNC_clone, CLS_Cloneable, 4);
  Log::writeItemAsIs(warning);
  ASSERT_EQ(items_.size(), 2u);
  expectWrapper(*items_[0], internal, kMark);
  EXPECT_EQ(items_[1]->toString(), warning.toString());

  // logWarningWithContext sets company 1 itself, leaves data, importance and comment empty, and
  // makes warning the cause.
  logWarningWithContext(warning, MSG_WrongFormat, FNC_split, CLS_StringConverter, 4, makeArguments(u"a"), "f", 3);
  ASSERT_EQ(items_.size(), 3u);
  const LogItemBase& item = *items_[2];
  EXPECT_EQ(item.getReason(), &MSG_WrongFormat);
  EXPECT_EQ(item.getFunction(), &FNC_split);
  EXPECT_EQ(item.getClass(), &CLS_StringConverter);
  EXPECT_EQ(item.getCompany(), 1);
  EXPECT_EQ(item.getType(), 4);
  EXPECT_EQ(item.getData(), nullptr);
  EXPECT_FALSE(item.isImportant());
  EXPECT_TRUE(item.getComment().empty());
  EXPECT_EQ(item.getArguments()->getArgument(0), u"a");
  EXPECT_STREQ(item.getFile(), "f");
  EXPECT_EQ(item.getLine(), 3);
  EXPECT_EQ(item.getCause()->toString(), warning.toString());

  // Given type 8, the result is wrapped as an internal error like any other type 8 item.
  logWarningWithContext(warning, MSG_WrongFormat, FNC_split, CLS_StringConverter, 8, nullptr, "f", 3);
  ASSERT_EQ(items_.size(), 4u);
  EXPECT_EQ(items_[3]->getReason(), &MSG_InternalError17);
}

// Uses no fixture, so it starts with no handler installed and must leave none behind.
TEST(LogHandlerHook, ReplacingDeletesThePreviousHandlerAndNoHandlerDropsItems) {
  std::vector<std::unique_ptr<LogItemBase>> first;
  std::vector<std::unique_ptr<LogItemBase>> second;
  bool firstDeleted = false;
  bool secondDeleted = false;
  EXPECT_EQ(Log::getHandler(), nullptr);

  auto handler = std::make_unique<CapturingHandler>(first, &firstDeleted);
  LogHandler* installed = handler.get();
  Log::setHandler(std::move(handler));
  EXPECT_EQ(Log::getHandler(), installed);
  // Installing a second handler deletes the first.
  Log::setHandler(std::make_unique<CapturingHandler>(second, &secondDeleted));
  EXPECT_TRUE(firstDeleted);
  EXPECT_FALSE(secondDeleted);

  const LogItem item(&MSG_NullPointer, &FNC_clone, &CLS_Cloneable, 1, 8, nullptr, nullptr, "f", 1, false, u"");
  // Only the current handler receives items.
  Log::write(item, true);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.size(), 1u);

  Log::setHandler(nullptr);
  EXPECT_TRUE(secondDeleted);
  EXPECT_EQ(Log::getHandler(), nullptr);
  // Nothing installed: every write is dropped without effect.
  Log::write(item, true);
  Log::write(item, false);
  Log::writeItem(MSG_NullPointer, FNC_clone, CLS_Cloneable, 1, 8, nullptr, nullptr, "f", 1, u"");
  EXPECT_EQ(second.size(), 1u);
}

}  // namespace
}  // namespace zor
