/*
 * Checks that message box data keeps the title, text, icon and four numbers it was built with, and
 * that it wraps the given log item in a history of its own, which another holder can keep alive
 * after the data is gone. The other tests fix the icon name table and the icon chosen for each log
 * type from -1 to 13.
 */
#include "zor/base/log/messageboxdata.h"

#include <gtest/gtest.h>

#include <memory>

#include "zor/base/event/event.h"
#include "zor/base/records.h"

namespace zor::base {
namespace {

// A warning with reason, function and class records set, so the copy in the history can be checked
// against them.
LogItem warning() {
  return LogItem(&MSG_Unknown, &FNC_clone, &CLS_Event, company::Torvel, logtype::Warning, nullptr, nullptr,
                 "test/box", 12, false, u"detail");
}

TEST(MessageBoxData, HoldsWhatTheBoxShowsAndAHistoryWithTheItem) {
  const LogItem item = warning();
  // The icon goes in as exclamationIcon and comes back as 2; the four trailing numbers come back
  // as settings 1, 2 and 3 and the window kind, in that order.
  SmartPointer<MessageBoxData> data(new MessageBoxData(u"Title", u"Text", item, MessageBoxData::exclamationIcon, 1, 2,
                                                       0, 1));
  EXPECT_EQ(data->getTitle(), u"Title");
  EXPECT_EQ(data->getText(), u"Text");
  EXPECT_EQ(data->getIconType(), 2);
  EXPECT_EQ(data->getSetting1(), 1);
  EXPECT_EQ(data->getSetting2(), 2);
  EXPECT_EQ(data->getSetting3(), 0);
  EXPECT_EQ(data->getWindowKind(), 1);

  ASSERT_TRUE(data->hasLogHistory());
  const SmartPointer<LogHistory>& history = data->getLogHistory();
  // The history made for the one item reports a capacity of 2000, and that item is its only entry.
  EXPECT_EQ(history->getCapacity(), 2000);
  ASSERT_EQ(history->size(), 1u);
  std::unique_ptr<LogSequenceIterator> it = history->createIterator(true, nullptr);
  const LogItemBase* stored = it->current();
  ASSERT_NE(stored, nullptr);
  // The stored entry is a different object from the local item, yet carries the same comment, type
  // and reason record.
  EXPECT_NE(stored, &item);
  EXPECT_EQ(stored->getComment(), u"detail");
  EXPECT_EQ(stored->getType(), logtype::Warning);
  EXPECT_EQ(stored->getReason(), &MSG_Unknown);

  // The history outlives the data for whoever holds it.
  SmartPointer<LogHistory> kept = history;
  // After data lets go of its object, the separate holder still sees the history's one entry.
  data.release();
  EXPECT_EQ(kept->size(), 1u);
}

TEST(MessageBoxData, IconNames) {
  const std::pair<std::int32_t, const char16_t*> names[] = {
      {0, nullptr}, {1, u"Info"}, {2, u"Exclamation"}, {3, u"Question"}, {4, u"Critical"}, {5, u"Fatal"},
      {6, nullptr}, {-1, nullptr}};
  // Icons 1 to 5 have names; 0, 6 and -1 give null, so a caller that shows the name has to handle
  // null.
  for (const auto& [icon, name] : names) {
    const char16_t* actual = MessageBoxData::getIconName(icon);
    if (name == nullptr) {
      EXPECT_EQ(actual, nullptr) << icon;
    } else {
      ASSERT_NE(actual, nullptr) << icon;
      EXPECT_EQ(WString(actual), name) << icon;
    }
  }
}

TEST(MessageBoxData, IconOfEachLogType) {
  // Types -1 to 13.
  const std::int32_t expected[] = {4, 1, 1, 0, 0, 2, 4, 4, 5, 5, 0, 0, 0, 4, 4};
  for (std::int32_t type = -1; type <= 13; ++type) {
    EXPECT_EQ(MessageBoxData::iconTypeFromLogType(type), expected[type + 1]) << type;
  }
  EXPECT_EQ(WString(MessageBoxData::getIconName(MessageBoxData::iconTypeFromLogType(4))), u"Exclamation");
}

}  // namespace
}  // namespace zor::base
