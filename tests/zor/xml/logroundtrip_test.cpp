// Log sequences, the default log handler and saved-log content written as XML documents and read
// back, and saved logs that hold the wrong classes.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/logclassregistry.h"
#include "support/raised.h"
#include "zor/base/log/defaultloghandler.h"
#include "zor/base/log/logfiledata.h"
#include "zor/base/log/storablelogitem.h"
#include "zor/base/storage/classfactory.h"
#include "zor/exception.h"
#include "storedtrees.h"

namespace zor::xml {
namespace {

using base::Array;
using base::SmartPointer;
using base::undefinedIid;
using Comments = std::vector<WString>;

// A namespace, message and function record used only to build log items for these tests.
constexpr NamespaceRecord NS_sample{77, "NS_zor_sample"};
constexpr MessageRecord MSG_sampleMissing{12, u"File [%1|Name] is missing.", &NS_sample};
constexpr FunctionRecord FNC_sampleOpen{"FNC_open", &NS_sample};

// The log classes in a registry of their own, and the base library's factory.
class LogRoundTrip : public ::testing::Test {
 protected:
  // The base library's class factory must be registered so that reading can rebuild storables from
  // their class ids.
  void SetUp() override { base::registerClassFactory(); }

 private:
  // Constructed for each test, so the log classes are registered for that test alone.
  zor::test::LogClassRegistry registry_;
};

// An item with records, arguments, wide-text data of both forms and a cause.
LogItem detailedItem(const WString& comment) {
  // The cause carries wide-text data and its own comment, so the round trip covers nested items.
  LogItem cause(nullptr, &FNC_sampleOpen, nullptr, company::Torvel, logtype::Failure, nullptr,
                std::make_unique<LogDataWString>(u"\uE000C:\\temp"), "sample/cause", 7, false, u"cause");
  // The message has one placeholder, filled from the first argument when the reason text is
  // formatted.
  return LogItem(cause, &MSG_sampleMissing, &FNC_sampleOpen, nullptr, company::Torvel, logtype::Error,
                 makeArguments(u"C:\\a.txt", 3), std::make_unique<LogDataWString>(u"Disk full"), "sample/opener", 42,
                 true, comment);
}

Comments newestFirst(base::LogSequence& sequence) {
  Comments comments;
  // Iterated with true, which gives the newest item first in the expectations below.
  for (auto walk = sequence.createIterator(true, nullptr); !walk->isAtEnd(); walk->next())
    comments.push_back(walk->current()->getComment());
  return comments;
}

// The storable written under "object" of a document and read back.
SmartPointer<base::Storable> throughXml(const SmartPointer<base::Storable>& object) {
  // A fresh root holds the object under "object", so the written document nests the storable one
  // level down.
  SmartPointer<Array> root(new Array());
  root->addStorable(u"object", object, undefinedIid);
  return test::readBack(test::written(root), 0)->getStorable(u"object");
}

template <class T>
T& as(const SmartPointer<base::Storable>& storable) {
  auto* object = dynamic_cast<T*>(storable.getBody());
  EXPECT_NE(object, nullptr);
  return *object;
}

TEST_F(LogRoundTrip, ALogSequence) {
  SmartPointer<base::LogSummary> summary(new base::LogSummary(2000));
  summary->setName(u"Summary");
  summary->add(detailedItem(u"first"), undefinedIid);
  summary->add(detailedItem(u"again"), undefinedIid);
  summary->add(LogItem(nullptr, nullptr, nullptr, company::Torvel, logtype::Warning, nullptr, nullptr, nullptr, 0,
                       false, u"bare"),
               undefinedIid);

  SmartPointer<base::Storable> read = throughXml(summary);
  // Reading builds a new object instead of returning the one that was written.
  ASSERT_NE(read.getBody(), summary.getBody());
  auto& sequence = as<base::LogSummary>(read);
  EXPECT_EQ(sequence.getName(), u"Summary");
  // "again" has the same details as "first", so it folds into that item instead of adding a new
  // one; only two items remain.
  EXPECT_EQ(newestFirst(sequence), (Comments{u"bare", u"first"}));
  const LogItemBase& folded = *sequence.createIterator(false, nullptr)->current();
  // The folding raises the count of the older item to 2 and keeps its comment.
  EXPECT_EQ(folded.getCount(), 2u);
  EXPECT_EQ(folded.getReasonText(), u"\uE000File C:\\a.txt is missing.");
  ASSERT_NE(folded.getCause(), nullptr);
  EXPECT_EQ(folded.getCause()->getComment(), u"cause");
  // The sequence read back writes the same stored form as the one written.
  EXPECT_EQ(test::describe(*sequence.toArray()), test::describe(*summary->toArray()));
}

TEST_F(LogRoundTrip, TheDefaultLogHandlerAndSavedLogContent) {
  SmartPointer<base::DefaultLogHandler> handler(new base::DefaultLogHandler());
  // The notice condition matches any item equal to detailedItem, whatever its comment.
  auto everything = std::make_unique<LogCondition>(LogCondition::Any);
  everything->addItem(detailedItem(u""));
  handler->getNotices()->setCondition(std::move(everything));
  handler->handle(detailedItem(u"one"));
  handler->handle(detailedItem(u"two"));

  SmartPointer<base::Storable> readHandler = throughXml(handler);
  auto& handlerRead = as<base::DefaultLogHandler>(readHandler);
  EXPECT_EQ(newestFirst(*handlerRead.getHistory()), (Comments{u"two", u"one"}));
  // "two" folds into "one" in the summary, while the history keeps both.
  EXPECT_EQ(newestFirst(*handlerRead.getSummary()), Comments{u"one"});
  // The notices are expected to read back empty even though the condition matched both handled
  // items.
  EXPECT_EQ(handlerRead.getNotices()->size(), 0u);
  EXPECT_EQ(test::describe(*handlerRead.toArray()), test::describe(*handler->toArray()));

  // Saved-log content with two sequences of one name and the handler read with it.
  SmartPointer<base::LogFileData> withHandler(new base::LogFileData());
  SmartPointer<Array> stored(new Array());
  stored->addArray(u"Sequences", SmartPointer<Array>(new Array()), undefinedIid);
  stored->addStorable(u"LogHandler", SmartPointer<base::Storable>(handler), undefinedIid);
  // Reading from a hand-built array gives the content an empty sequence list and the handler.
  withHandler->read(*stored, false);
  withHandler->addEntry(handler->getHistory());
  // The same history is added twice, giving two sequences with one name.
  withHandler->addEntry(handler->getHistory());

  SmartPointer<base::Storable> readContent = throughXml(withHandler);
  auto& content = as<base::LogFileData>(readContent);
  ASSERT_EQ(content.getSequenceCount(), 2u);
  EXPECT_EQ(content.getSequence(0)->getName(), u"History");
  EXPECT_EQ(newestFirst(*content.getSequence(1)), (Comments{u"two", u"one"}));
  ASSERT_TRUE(content.getHandler().isValid());
  EXPECT_EQ(newestFirst(*content.getHandler()->getSummary()), Comments{u"one"});
}

// A saved log whose "Sequences" holds a handler and whose "LogHandler" is a sequence.
class CraftedLog : public base::Storable {
  // The identity uses LogFileData's class id, so the document claims that class for this object.
  ZOR_IDENTITY(base::classid::LogFileData, u"CraftedLog", base::Storable)
 public:
  explicit CraftedLog(bool wrongSequence) : wrongSequence_(wrongSequence) {}
  void write(Array& array) override {
    SmartPointer<Array> sequences(new Array());
    if (wrongSequence_) {
      // The history slot holds a handler, which is not a sequence.
      sequences->addStorable(u"History", SmartPointer<base::Storable>(new base::DefaultLogHandler()), undefinedIid);
    }
    array.addArray(u"Sequences", sequences, undefinedIid);
    if (!wrongSequence_) {
      // The handler slot holds a sequence, which is not a handler.
      array.addStorable(u"LogHandler", SmartPointer<base::Storable>(new base::LogHistory(10)), undefinedIid);
    }
  }
  void read(Array&, bool) override {}

 protected:
  // Returns an empty pointer; the test never clones this object.
  SmartPointer<base::Storable> createClone() const override { return SmartPointer<base::Storable>(); }

 private:
  bool wrongSequence_;
};

TEST_F(LogRoundTrip, ASavedLogOfTheWrongClassesFailsWithAnError) {
  for (bool wrongSequence : {true, false}) {
    SCOPED_TRACE(wrongSequence);
    SmartPointer<Array> root(new Array());
    root->addStorable(u"object", SmartPointer<base::Storable>(new CraftedLog(wrongSequence)), undefinedIid);
    const std::string document = test::written(root);
    std::optional<Exception> failure = zor::test::raised([&] { test::readBack(document, 0); });
    ASSERT_TRUE(failure.has_value());
    // The refusal is the failure itself or one of its causes.
    bool refused = false;
    // Walks the whole cause chain, since the downcast refusal may be wrapped by errors from outer
    // reads.
    for (const LogItemBase* item = &*failure; item != nullptr; item = item->getCause()) {
      refused = refused || item->getReason() == &base::MSG_SmartPointerDowncastFails;
    }
    // On failure, prints the whole failure text to show which error came instead.
    EXPECT_TRUE(refused) << StringConverter::toString(failure->toString());
  }
}

}  // namespace
}  // namespace zor::xml
