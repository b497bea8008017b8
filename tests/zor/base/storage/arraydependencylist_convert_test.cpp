// The conversion of a read document between the linking of its arrays and the making of its objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/logcapture.h"
#include "support/raised.h"
#include "zor/base/storage/conversionhandler.h"
#include "zor/base/storage/storedlist.h"
#include "zor/base/version/transitionrecords.h"
#include "zor/base/version/versiontransitioncontroller.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace zor::base::test;
using zor::test::argumentsOf;
using zor::test::LogCapture;
using zor::test::raised;
using D = ConversionDecision;

// Adds "converted" to the object and writes one item into the conversion's log.
void convertingStep(TransitionEntry& entry) {
  entry.getArray()->addBool(u"converted", true, noNotification);
  const LogItem note(&MSG_Unknown, &FNC_execute, &CLS_Event, company::Torvel, logtype::Info, nullptr, nullptr, "test",
                     1, false, WString());
  entry.getLog()->add(note, undefinedIid);
}

// Answers a fixed decision.
class FixedHandler : public ConversionHandler {
 public:
  explicit FixedHandler(D decision) : decision_(decision) {}
  D check(const Vrmbc&, const Vrmbc&) override { return decision_; }

 private:
  D decision_;
};

struct Listener {
  bool onEvent(ConversionEvent& event) {
    statuses.push_back(event.isReport() ? event.getStatus() : 0);
    if (!event.isReport()) event.setAnswer(allow);
    return true;
  }
  std::vector<std::int32_t> statuses;  // 0 for a question
  bool allow = true;
};

// Class A has a step at 1.3.0.100; the document holds object 2 of class A. Its SCD 1.3.0.90 is
// older than the running version, so the default handler converts it.
class StoredDataConversionTest : public ::testing::Test {
 protected:
  StoredDataConversionTest() {
    records_ = {transition(kind::Birth, classA, {1, 0, 0, 0}, 1),
                transition(kind::Transition, classA, {1, 3, 0, 100}, 1, &convertingStep)};
    registry_.tables().registerTransitions(records_.data(), static_cast<std::int32_t>(records_.size()));
    registry_.tables().closeRegistration(false);
    newDocument();
  }

  void newDocument() {
    stored_ = StoredList();
    stored_.define(1);
    stored_.define(2, classA);
    stored_.hold(1, 2, u"object");
    // An item of the caller's, there before the read.
    const LogItem earlier(&MSG_Unknown, &FNC_read, &CLS_Array, company::Torvel, logtype::Warning, nullptr, nullptr,
                          "caller", 7, false, WString());
    stored_.log->add(earlier, undefinedIid);
  }

  SmartPointer<Array> build(ConversionHandler* handler, const Vrmbc& storedCurrent = Vrmbc(1, 3, 0, 90)) {
    return stored_.build(0, Vrmbc(1, 3, 0, 50), storedCurrent, handler);
  }
  bool converted() { return stored_.arrays[2]->contains(u"converted"); }
  std::vector<std::int32_t> logTypes() {
    std::vector<std::int32_t> types;
    for (auto item = stored_.log->createIterator(false, nullptr); !item->isAtEnd(); item->next())
      types.push_back(item->current()->getType());
    return types;
  }

  VersionTransitionRegistry::Substitute registry_;
  std::vector<VersionTransition> records_;
  StoredList stored_;
};

TEST_F(StoredDataConversionTest, TheDecisionSelectsWhatHappens) {
  struct Case {
    const char* name;
    D decision;
    const MessageRecord* failure;  // null: the read succeeds
    const MessageRecord* cause;
    bool converted;
  };
  const std::vector<Case> cases{
      {"current", {D::current, 0}, nullptr, nullptr, false},
      {"convert", {D::convert, 0}, nullptr, nullptr, true},
      {"incompatible", {D::incompatible, 1}, &MSG_UnableToConstructData, &MSG_IncompatibleDataVersion, false},
      {"aborted passes unwrapped", {D::aborted, 0}, &MSG_ConversionAborted, nullptr, false},
      {"unknown", {7, 0}, &MSG_UnableToConstructData, &MSG_UnknownConversionMethod, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newDocument();
    FixedHandler handler(c.decision);
    handler.setLogType(0);
    if (c.failure == nullptr) {
      EXPECT_NO_THROW(build(&handler));
    } else {
      std::optional<Exception> failure = raised([&] { build(&handler); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason(), c.failure);
      EXPECT_EQ(failure->getCause() != nullptr ? failure->getCause()->getReason() : nullptr, c.cause);
    }
    EXPECT_EQ(converted(), c.converted);
  }
}

TEST_F(StoredDataConversionTest, ConvertedDataIsLoggedWithTheHandlersType) {
  LogCapture capture;
  ConversionHandler handler;
  handler.setPath(os::WindowsPath(u"C:\\settings\\Orva.uopt"));
  handler.setEntryPath(os::WindowsPath(u"UserSettings.xml"));
  handler.setLogType(logtype::Warning);
  build(&handler);
  EXPECT_TRUE(converted());
  ASSERT_EQ(capture.items().size(), 1u);
  const LogItemBase& message = *capture.items()[0];
  EXPECT_EQ(message.getReason(), &MSG_FileConverted);
  EXPECT_EQ(message.getType(), logtype::Warning);
  EXPECT_EQ(argumentsOf(message),
            std::vector<WString>{untranslatedMark() + u"UserSettings.xml (C:\\settings\\Orva.uopt)"});
  // The caller's item, then the step's.
  EXPECT_EQ(logTypes(), (std::vector<std::int32_t>{logtype::Warning, logtype::Info}));
}

TEST_F(StoredDataConversionTest, WithoutHandlerTheConversionIsADeveloperNote) {
  LogCapture capture;
  build(nullptr);
  EXPECT_TRUE(converted());
  ASSERT_EQ(capture.items().size(), 1u);
  EXPECT_EQ(capture.items()[0]->getReason(), &MSG_FileConversionNeeded);
  EXPECT_EQ(capture.items()[0]->getType(), logtype::DeveloperOnly);
}

TEST_F(StoredDataConversionTest, ABlackListedWriterIsLoggedAsAnInternalError) {
  LogCapture capture;
  build(nullptr, Vrmbc(1, 3, 0, 43));
  EXPECT_TRUE(converted());
  ASSERT_EQ(capture.items().size(), 2u);
  // Written as an internal error, which wraps the item.
  const LogItemBase& written = *capture.items()[0];
  const LogItemBase& blackList = written.getCause() != nullptr ? *written.getCause() : written;
  EXPECT_EQ(blackList.getReason(), &MSG_ScdOnBlackList);
  EXPECT_EQ(blackList.getType(), logtype::InternalError);
  EXPECT_EQ(argumentsOf(blackList), std::vector<WString>{untranslatedMark() + u"1.3.0.43"});
}

TEST_F(StoredDataConversionTest, ARefusedConversionFailsUnwrappedAndKeepsOnlyTheCallersItems) {
  ConversionHandler handler;
  Listener listener;
  listener.allow = false;
  handler.addListener(&listener, &Listener::onEvent);
  std::optional<Exception> failure = raised([&] { build(&handler); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ConversionAborted);
  EXPECT_EQ(failure->getCause(), nullptr);
  // The question, then the report of the refusal.
  EXPECT_EQ(listener.statuses, (std::vector<std::int32_t>{0, D::aborted}));
  // The caller's item stays; the step's is gone.
  EXPECT_EQ(logTypes(), std::vector<std::int32_t>{logtype::Warning});
  // Nothing is made, and asking again fails the same way.
  failure = raised([&] { build(&handler); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ConversionAborted);
}

TEST_F(StoredDataConversionTest, TheCurrentDataOfADefaultReadIsNotConverted) {
  LogCapture capture;
  build(nullptr, Vrmbc(1, 4, 1, 53));
  EXPECT_FALSE(converted());
  EXPECT_TRUE(capture.items().empty());
  EXPECT_FALSE(stored_.list->getController().isValid());
}

TEST_F(StoredDataConversionTest, AFailingListenerIsLoggedIntoTheReadsLog) {
  struct Failing {
    bool onEvent(ConversionEvent&) { raise(MSG_Unknown, FNC_execute, CLS_Event, "listener", 3); }
  } failing;
  ConversionHandler handler;
  handler.setLogType(0);
  handler.addListener(&failing, &Failing::onEvent);
  // No listener allowed it: the conversion is refused, and the failure says why.
  EXPECT_TRUE(raised([&] { build(&handler); }).has_value());
  // Once for the question, once for the report of the refusal.
  EXPECT_EQ(logTypes(), (std::vector<std::int32_t>{logtype::Warning, logtype::Error, logtype::Error}));
}

}  // namespace
}  // namespace zor::base
