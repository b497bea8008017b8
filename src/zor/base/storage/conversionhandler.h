// The decision whether stored data is current, convertible or incompatible, and the events through
// which callers follow that decision and may refuse a conversion.
#pragma once

#include <cstdint>

#include "zor/base/event/event.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/records.h"
#include "zor/os/windowspath.h"
#include "zor/vrmbc.h"

namespace zor::base {

class LogSequence;

// {status, reason} of a decision.
struct ConversionDecision {
  // Status: the data is current (reason 0).
  static constexpr std::int32_t current = 1;
  // Status: the data must be converted (reason 0).
  static constexpr std::int32_t convert = 2;
  // Status: the data is incompatible, for one of the reasons below.
  static constexpr std::int32_t incompatible = 3;
  // Status: a listener refused the conversion (reason 0); only reported.
  static constexpr std::int32_t aborted = 4;

  // Reasons of incompatible data.
  static constexpr std::int32_t newerThanKnown = 1;
  static constexpr std::int32_t belowMinimum = 2;
  static constexpr std::int32_t tooOld = 3;

  std::int32_t status = 0;
  std::int32_t reason = 0;

  bool operator==(const ConversionDecision& other) const = default;
};

// A decision reported to the listeners (report flag 1), or the question whether a conversion may go
// on (report flag 0), which a listener answers by setting the answer to true.
class ConversionEvent : public Event {
  ZOR_IDENTITY(classid::ConversionEvent, u"ConversionEvent", Event)
 public:
  ConversionEvent(const Vrmbc& storedTarget, const Vrmbc& storedCurrent, const ConversionDecision& decision,
                  bool report, const os::WindowsPath& source);
  ConversionEvent(const ConversionEvent&) = default;

  ConversionEvent* deepCopy() const override { return new ConversionEvent(*this); }

  const Vrmbc& getStoredTargetVersion() const { return storedTarget_; }
  const Vrmbc& getStoredCurrentVersion() const { return storedCurrent_; }
  const ConversionDecision& getDecision() const { return decision_; }
  std::int32_t getStatus() const { return decision_.status; }
  std::int32_t getReason() const { return decision_.reason; }
  // 1 for a report, 0 for a question.
  std::int32_t getReportFlag() const { return report_; }
  bool isReport() const { return report_ != 0; }
  const os::WindowsPath& getSourcePath() const { return source_; }
  bool getAnswer() const { return answer_; }
  void setAnswer(bool answer) { answer_ = answer; }

 private:
  Vrmbc storedTarget_;
  Vrmbc storedCurrent_;
  bool answer_ = false;
  ConversionDecision decision_;
  std::int32_t report_;
  os::WindowsPath source_;
};

// Decides over the two versions of a read document (STD "ver", SCD "scd") and tells its listeners.
// A listener is called with each event and answers whether it stays registered: one that answers
// false is dropped after its call. Its answer to a question is the event's answer. A listener's
// Exception is written to the log (Log::write), and, while a conversion of a read runs on the
// thread, also to that read's log sequence; the listener stays, and the event keeps the answer it
// had (so a question is refused unless another listener allows it).
class ConversionHandler : public SmartWeakBodyTmpl<Mutex>, public EventSender<ConversionEvent> {
 public:
  // The oldest SCD version that can be converted.
  static constexpr Vrmbc oldestConvertible{0, 81, 0, 0};
  // SCD versions of writers whose data is suspect; reading them is logged.
  static bool isBlackListed(const Vrmbc& storedCurrent);

  ConversionHandler();
  ConversionHandler(bool acceptNewer, bool acceptOld);
  ConversionHandler(const ConversionHandler&) = delete;
  ConversionHandler& operator=(const ConversionHandler&) = delete;
  ~ConversionHandler() override;

  // The first rule that applies:
  // 1. an SCD with a build other than 0 below the minimum SCD: {3, 2};
  // 2. an STD above 1.3.0.42 that the transition registry does not know, unless newer data is
  //    accepted: {3, 1};
  // 3. an SCD below 0.81.0.0, unless old data is accepted: {3, 3};
  // 4. an STD not above the running data version, with an SCD of its version and release and not
  //    below it: {1, 0} (build 0 ranks above every build, so 1.4.1.0 counts);
  // each reported; else {2, 0}, not reported.
  virtual ConversionDecision check(const Vrmbc& storedTarget, const Vrmbc& storedCurrent);
  // Sends a report of the decision with the handler's path; answers the decision.
  ConversionDecision report(const Vrmbc& storedTarget, const Vrmbc& storedCurrent, const ConversionDecision& decision);
  // True without listeners; otherwise the answer of a question sent to them.
  bool askForConversion(const Vrmbc& storedTarget, const Vrmbc& storedCurrent);
  // askForConversion; a refusal is reported as {4, 0} and answers false.
  bool confirmConversion(const Vrmbc& storedTarget, const Vrmbc& storedCurrent);

  bool acceptsNewer() const { return acceptNewer_; }
  void setAcceptNewer(bool accept) { acceptNewer_ = accept; }
  bool acceptsOld() const { return acceptOld_; }
  void setAcceptOld(bool accept) { acceptOld_ = accept; }
  // 0.0.0.0 unless set.
  const Vrmbc& getMinimumScd() const { return minimumScd_; }
  void setMinimumScd(const Vrmbc& minimum) { minimumScd_ = minimum; }
  // The file or archive being read.
  const os::WindowsPath& getPath() const { return path_; }
  void setPath(const os::WindowsPath& path) { path_ = path; }
  // The entry inside the archive; empty for a plain file.
  const os::WindowsPath& getEntryPath() const { return entryPath_; }
  void setEntryPath(const os::WindowsPath& path) { entryPath_ = path; }
  bool hasEntryPath() const { return !entryPath_.getText().empty(); }
  // The log type of the message that a conversion happened (1 Info unless set; 0: no message).
  std::int32_t getLogType() const { return logType_; }
  void setLogType(std::int32_t type) { logType_ = type; }
  // "entry (path)" with an entry path, else the path.
  WString describeSource() const;

  // The process-wide handler with default settings, made once on first use (safely under concurrent
  // first use) and released at exit.
  static ConversionHandler& getDefault();

  // While it lives, listener failures on this thread also go to `log` (null: nowhere but the log).
  class ListenerLogScope {
   public:
    explicit ListenerLogScope(LogSequence* log);
    ListenerLogScope(const ListenerLogScope&) = delete;
    ListenerLogScope& operator=(const ListenerLogScope&) = delete;
    ~ListenerLogScope();

   private:
    LogSequence* previous_;
  };

 private:
  void deliver(ConversionEvent& event);

  bool acceptNewer_ = false;
  bool acceptOld_ = false;
  os::WindowsPath path_;
  os::WindowsPath entryPath_;
  Vrmbc minimumScd_;
  std::int32_t logType_ = logtype::Info;
};

}  // namespace zor::base
