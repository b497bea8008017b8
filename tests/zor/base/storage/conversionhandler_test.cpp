/*
 * Tests ConversionHandler, which compares a stored target version (STD) and a stored current
 * version (SCD) with the registry's versions. It decides whether data is current, must be
 * converted, or is incompatible. Decisions and questions go to listeners as ConversionEvents, and
 * a listener that returns false is dropped. The fixture registers the base transition table in a
 * substitute registry and closes registration, so versions above the threshold are known. Further
 * tests cover questions with and without listeners, listener removal and failure, the source
 * description with an archive entry, and the shared default handler.
 */
#include "zor/base/storage/conversionhandler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/logcapture.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/version/versiontransitionregistry.h"

namespace zor::base {
namespace {

using D = ConversionDecision;

// Keeps every event it gets; answers questions with `allow` and stays registered while `keep`.
struct Listener {
  // Keeps a deep copy, so the stored events do not depend on the object the handler passes in.
  bool onEvent(ConversionEvent& event) {
    events.push_back(SmartPointer<ConversionEvent>(event.deepCopy()));
    // Only questions take an answer; reports are recorded as they are.
    if (!event.isReport()) event.setAnswer(allow);
    // Raises after answering, so the handler has to keep an answer given before a failure.
    if (raises) raise(MSG_Unknown, FNC_execute, CLS_Event, "test", 1);
    // Returning false makes the handler drop this listener after the current call.
    return keep;
  }
  std::vector<SmartPointer<ConversionEvent>> events;
  bool allow = true;
  bool keep = true;
  bool raises = false;
};

// The registry knows the base library's versions.
class ConversionHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::span<VersionTransition> table = baseTransitionTable();
    registry_.tables().registerTransitions(table.data(), static_cast<std::int32_t>(table.size()));
    // Without closing registration, versions above the threshold count as unknown, as the
    // open-registry test shows.
    registry_.tables().closeRegistration(false);
  }

  VersionTransitionRegistry::Substitute registry_;
};

TEST_F(ConversionHandlerTest, TheRulesDecideInTheirOrder) {
  struct Case {
    const char* name;
    Vrmbc storedTarget;
    Vrmbc storedCurrent;
    D expected;
    bool reported;
    bool acceptNewer = false;
    bool acceptOld = false;
    Vrmbc minimum = Vrmbc();
  };
  const std::vector<Case> cases{
      {"current", {1, 4, 1, 23}, {1, 4, 1, 53}, {D::current, 0}, true},
      {"a finished SCD counts as at least every build", {1, 4, 1, 23}, {1, 4, 1, 0}, {D::current, 0}, true},
      {"a later SCD of the same release", {1, 3, 0, 40}, {1, 4, 2, 7}, {D::current, 0}, true},
      {"an older SCD is converted", {1, 4, 1, 23}, {1, 4, 1, 52}, {D::convert, 0}, false},
      {"an SCD of another release", {1, 3, 0, 181}, {1, 5, 0, 1}, {D::convert, 0}, false},
      {"a black-listed SCD is converted", {1, 3, 0, 10}, {1, 3, 0, 43}, {D::convert, 0}, false},
      {"STD above the registry's maximum", {1, 4, 1, 24}, {1, 4, 1, 53}, {D::incompatible, 1}, true},
      {"STD of a release without transitions", {1, 5, 0, 1}, {1, 4, 1, 53}, {D::incompatible, 1}, true},
      {"newer data accepted", {1, 4, 1, 24}, {1, 4, 1, 53}, {D::current, 0}, true, true},
      {"STD at the threshold needs no known version", {1, 3, 0, 42}, {1, 4, 1, 53}, {D::current, 0}, true},
      {"SCD too old", {0, 54, 0, 0}, {0, 80, 0, 0}, {D::incompatible, 3}, true},
      {"old data accepted", {0, 54, 0, 0}, {0, 80, 0, 0}, {D::convert, 0}, false, false, true},
      {"SCD below the minimum", {1, 5, 0, 1}, {1, 3, 5, 7}, {D::incompatible, 2}, true, false, false, {1, 4, 0, 0}},
      {"a finished SCD is never below the minimum", {1, 3, 0, 10}, {1, 3, 0, 0}, {D::convert, 0}, false, false,
       false, {1, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionHandler handler(c.acceptNewer, c.acceptOld);
    handler.setMinimumScd(c.minimum);
    // The report's source path comes from this call.
    handler.setPath(os::WindowsPath(u"C:\\data\\file.xml"));
    Listener listener;
    handler.addListener(&listener, &Listener::onEvent);
    EXPECT_EQ(handler.check(c.storedTarget, c.storedCurrent), c.expected);
    // Asserted rather than expected, because the report is read through index 0 below.
    ASSERT_EQ(listener.events.size(), c.reported ? 1u : 0u);
    if (!c.reported) continue;
    const ConversionEvent& report = *listener.events[0];
    EXPECT_TRUE(report.isReport());
    EXPECT_EQ(report.getDecision(), c.expected);
    EXPECT_EQ(report.getStoredTargetVersion(), c.storedTarget);
    EXPECT_EQ(report.getStoredCurrentVersion(), c.storedCurrent);
    EXPECT_EQ(report.getSourcePath().getText(), u"C:\\data\\file.xml");
    EXPECT_EQ(report.getClassId(), 0x2004Du);
  }
}

TEST(ConversionHandlerOpenRegistryTest, NoVersionAboveTheThresholdIsKnownBeforeTheRegistrationCloses) {
  VersionTransitionRegistry::Substitute registry;
  ConversionHandler handler;
  EXPECT_EQ(handler.check(Vrmbc(1, 3, 0, 43), Vrmbc(1, 4, 1, 53)), (D{D::incompatible, 1}));
  EXPECT_EQ(handler.check(Vrmbc(1, 3, 0, 42), Vrmbc(1, 4, 1, 53)), (D{D::current, 0}));
}

TEST(ConversionHandlerEventsTest, AQuestionIsAnsweredByTheListenersOrAllowedWithoutThem) {
  ConversionHandler handler;
  const Vrmbc target(1, 3, 0, 10);
  const Vrmbc current(1, 3, 0, 20);
  // With no listeners, both questions are allowed.
  EXPECT_TRUE(handler.askForConversion(target, current));
  EXPECT_TRUE(handler.confirmConversion(target, current));

  Listener listener;
  handler.addListener(&listener, &Listener::onEvent);
  EXPECT_TRUE(handler.confirmConversion(target, current));
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_FALSE(listener.events[0]->isReport());
  // A question event carries the status convert.
  EXPECT_EQ(listener.events[0]->getStatus(), D::convert);

  // A refusal is reported as aborted.
  listener.allow = false;
  listener.events.clear();
  EXPECT_FALSE(handler.confirmConversion(target, current));
  // A refused question is followed by a second event, a report of the decision aborted.
  ASSERT_EQ(listener.events.size(), 2u);
  EXPECT_FALSE(listener.events[0]->isReport());
  EXPECT_TRUE(listener.events[1]->isReport());
  EXPECT_EQ(listener.events[1]->getDecision(), (D{D::aborted, 0}));
}

TEST(ConversionHandlerEventsTest, AListenerThatAnswersFalseIsDroppedAfterItsCall) {
  ConversionHandler handler;
  Listener leaving;
  leaving.keep = false;
  Listener staying;
  handler.addListener(&leaving, &Listener::onEvent);
  handler.addListener(&staying, &Listener::onEvent);
  handler.report(Vrmbc(), Vrmbc(), {D::current, 0});
  handler.report(Vrmbc(), Vrmbc(), {D::current, 0});
  // The leaving listener saw only the first report, because its false answer removed it after that
  // call.
  EXPECT_EQ(leaving.events.size(), 1u);
  EXPECT_EQ(staying.events.size(), 2u);
  // The last listener gone, a question is allowed without asking.
  staying.keep = false;
  handler.report(Vrmbc(), Vrmbc(), {D::current, 0});
  EXPECT_FALSE(handler.hasListeners());
  // With the listener list empty, the question is allowed without any event.
  EXPECT_TRUE(handler.askForConversion(Vrmbc(), Vrmbc()));
}

TEST(ConversionHandlerEventsTest, AListenersFailureIsLoggedAndTheListenerStays) {
  ConversionHandler handler;
  Listener failing;
  failing.raises = true;
  handler.addListener(&failing, &Listener::onEvent);
  zor::test::LogCapture capture;
  SmartPointer<LogSequence> readLog(new LogHistory(10));
  {
    // While this scope lives, a listener's failure is also written to readLog, besides the general
    // log.
    const ConversionHandler::ListenerLogScope scope(readLog.getBody());
    // The listener allowed the conversion before it failed; the answer stands.
    EXPECT_TRUE(handler.askForConversion(Vrmbc(), Vrmbc()));
  }
  handler.report(Vrmbc(), Vrmbc(), {D::current, 0});
  // Two events show the listener stayed registered although it raised both times.
  EXPECT_EQ(failing.events.size(), 2u);
  // Both failures reach the general log, the one inside the scope and the one after it.
  ASSERT_EQ(capture.items().size(), 2u);
  EXPECT_EQ(capture.items()[0]->getReason(), &MSG_Unknown);
  // Only the failure during the scope reached the read's log.
  EXPECT_EQ(readLog->size(), 1u);
}

TEST(ConversionHandlerEventsTest, TheSourceNamesTheEntryInItsArchive) {
  ConversionHandler handler;
  handler.setPath(os::WindowsPath(u"C:\\settings\\Orva.uopt"));
  EXPECT_FALSE(handler.hasEntryPath());
  // Without an entry path, the source is the file path alone. With one, it reads as the entry
  // followed by the path in parentheses.
  EXPECT_EQ(handler.describeSource(), u"C:\\settings\\Orva.uopt");
  handler.setEntryPath(os::WindowsPath(u"UserSettings.xml"));
  EXPECT_TRUE(handler.hasEntryPath());
  EXPECT_EQ(handler.describeSource(), u"UserSettings.xml (C:\\settings\\Orva.uopt)");
}

TEST(ConversionHandlerEventsTest, TheDefaultHandlerIsOneObjectForEveryThread) {
  std::vector<ConversionHandler*> seen(8, nullptr);
  std::vector<std::thread> threads;
  // Each thread records the address it gets. Equal addresses show one shared handler, made once
  // even when first asked for concurrently.
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &ConversionHandler::getDefault(); });
  for (std::thread& thread : threads) thread.join();
  for (ConversionHandler* handler : seen) EXPECT_EQ(handler, &ConversionHandler::getDefault());
  // The default handler accepts neither newer nor old data and logs at the Info type.
  EXPECT_FALSE(ConversionHandler::getDefault().acceptsNewer());
  EXPECT_FALSE(ConversionHandler::getDefault().acceptsOld());
  EXPECT_EQ(ConversionHandler::getDefault().getLogType(), logtype::Info);
}

}  // namespace
}  // namespace zor::base
