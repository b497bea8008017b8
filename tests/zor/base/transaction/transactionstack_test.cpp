/*
 * Tests TransactionStack and InformOccasionTransaction. TransactionStack prepares its transactions
 * in push order and stops at the first refusal. It finishes them last pushed first, deleting each
 * right after its finish, and rolls back whatever is left when it is destroyed.
 * InformOccasionTransaction ends a record's update bracket. Recorded writes each prepare, finish
 * and deletion to a shared journal and answers as its Answer says, so the journal shows the order
 * and timing of every step.
 */
#include "zor/base/transaction/transactionstack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zor/base/record/customizable.h"
#include "zor/base/event/event.h"
#include "zor/base/transaction/informoccasiontransaction.h"
#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

// How a recorded transaction answers a finish.
enum class Answer { Yes, No, Raise, RaiseOther };

// This type is not one of the framework's exceptions, so it shows that such exceptions pass
// through the stack.
struct OtherFailure {};

// Writes "<name>.<operation>" to a shared journal and answers as told.
class Recorded : public Transaction {
 public:
  Recorded(std::vector<std::string>& journal, std::string name, Answer finish = Answer::Yes, bool ready = true)
      : journal_(journal), name_(std::move(name)), finish_(finish), ready_(ready) {}
  ~Recorded() override { journal_.push_back(name_ + ".deleted"); }

  bool prepare() override {
    journal_.push_back(name_ + ".prepare");
    return ready_;
  }
  bool commit(const Iid& originator) override { return finish("commit", originator); }
  bool rollback(const Iid& originator) override { return finish("rollback", originator); }

 private:
  bool finish(const std::string& operation, const Iid& originator) {
    // The originator's low part is written into the entry, so tests can check which Iid was passed
    // on; in these tests undefinedIid appears as 0.
    journal_.push_back(name_ + "." + operation + "(" + std::to_string(originator.getLow()) + ")");
    switch (finish_) {
      case Answer::Yes: return true;
      case Answer::No: return false;
      // Raise throws a framework exception and RaiseOther a foreign one, so the return after the
      // switch is reached only by Yes and No.
      case Answer::Raise: raise(MSG_Unknown, FNC_clone, CLS_Event, "test/transaction", 1);
      case Answer::RaiseOther: throw OtherFailure();
    }
    return true;
  }

  std::vector<std::string>& journal_;
  std::string name_;
  Answer finish_;
  bool ready_;
};

// A plain transaction that keeps the default prepare.
class Minimal : public Transaction {
 public:
  bool commit(const Iid&) override { return true; }
  bool rollback(const Iid&) override { return true; }
};

using Journal = std::vector<std::string>;

TEST(Transaction, PrepareAgreesUnlessOverridden) {
  Minimal transaction;
  EXPECT_TRUE(transaction.prepare());
}

TEST(TransactionStack, EmptyStackAgreesAndFinishes) {
  TransactionStack stack;
  EXPECT_TRUE(stack.prepare());
  // A stack with no transactions reports success for both commit and rollback.
  EXPECT_TRUE(stack.commit(undefinedIid));
  EXPECT_TRUE(stack.rollback(undefinedIid));
}

// Each row: how B (the middle one of A, B, C) finishes, and what the walk answers. Every transaction
// is finished, last pushed first, and deleted right after its finish.
struct FinishCase {
  const char* name;
  bool commit;
  Answer middle;
  bool result;
};

class TransactionStackFinish : public ::testing::TestWithParam<FinishCase> {};

TEST_P(TransactionStackFinish, FinishesEveryTransactionLastPushedFirst) {
  const FinishCase& c = GetParam();
  Journal journal;
  const std::string op = c.commit ? "commit" : "rollback";
  {
    TransactionStack stack;
    stack.push(std::make_unique<Recorded>(journal, "A"));
    stack.push(std::make_unique<Recorded>(journal, "B", c.middle));
    stack.push(std::make_unique<Recorded>(journal, "C"));
    const Iid originator(0, 7);
    // The result is false when B refuses or raises, yet A and C are still finished and deleted.
    EXPECT_EQ(c.commit ? stack.commit(originator) : stack.rollback(originator), c.result);
    EXPECT_TRUE(stack.isEmpty());
  }
  // Nothing was left for the destructor.
  EXPECT_EQ(journal, (Journal{"C." + op + "(7)", "C.deleted", "B." + op + "(7)", "B.deleted", "A." + op + "(7)",
                              "A.deleted"}));
}

// The last argument names each case after its row, so a failure shows which case broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransactionStackFinish,
    ::testing::Values(FinishCase{"CommitAll", true, Answer::Yes, true},
                      FinishCase{"CommitRefused", true, Answer::No, false},
                      FinishCase{"CommitRaises", true, Answer::Raise, false},
                      FinishCase{"RollbackAll", false, Answer::Yes, true},
                      FinishCase{"RollbackRefused", false, Answer::No, false},
                      FinishCase{"RollbackRaises", false, Answer::Raise, false}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

TEST(TransactionStack, AFailureEarlyInTheWalkStillMakesTheResultFalse) {
  Journal journal;
  TransactionStack stack;
  stack.push(std::make_unique<Recorded>(journal, "A"));
  stack.push(std::make_unique<Recorded>(journal, "B", Answer::Raise));
  EXPECT_FALSE(stack.commit(undefinedIid));
  // B fails first, and A succeeding afterwards does not turn the result back to true.
  EXPECT_EQ(journal, (Journal{"B.commit(0)", "B.deleted", "A.commit(0)", "A.deleted"}));
}

TEST(TransactionStack, OtherExceptionsPassAndLeaveTheRestForTheDestructor) {
  Journal journal;
  {
    TransactionStack stack;
    stack.push(std::make_unique<Recorded>(journal, "A"));
    stack.push(std::make_unique<Recorded>(journal, "B", Answer::RaiseOther));
    stack.push(std::make_unique<Recorded>(journal, "C"));
    // The foreign exception leaves commit after C and B were finished and deleted, so A stays on
    // the stack.
    EXPECT_THROW(stack.commit(undefinedIid), OtherFailure);
    EXPECT_EQ(stack.size(), 1u);
  }
  // The destructor rolls back the remaining A.
  EXPECT_EQ(journal, (Journal{"C.commit(0)", "C.deleted", "B.commit(0)", "B.deleted", "A.rollback(0)", "A.deleted"}));
}

TEST(TransactionStack, PrepareAsksInPushOrderAndStopsAtTheFirstRefusal) {
  Journal journal;
  TransactionStack stack;
  stack.push(std::make_unique<Recorded>(journal, "A"));
  stack.push(std::make_unique<Recorded>(journal, "B", Answer::Yes, false));
  stack.push(std::make_unique<Recorded>(journal, "C"));
  EXPECT_FALSE(stack.prepare());
  // B refuses, so C is never asked, and a refused prepare finishes and deletes nothing.
  EXPECT_EQ(journal, (Journal{"A.prepare", "B.prepare"}));
  journal.clear();

  TransactionStack ready;
  ready.push(std::make_unique<Recorded>(journal, "A"));
  ready.push(std::make_unique<Recorded>(journal, "B"));
  EXPECT_TRUE(ready.prepare());
  EXPECT_EQ(journal, (Journal{"A.prepare", "B.prepare"}));
  // A successful prepare leaves every transaction on the stack for the finish.
  EXPECT_EQ(ready.size(), 2u);
}

TEST(TransactionStack, DestructorRollsBackWhatIsLeftWithTheUndefinedOriginator) {
  Journal journal;
  {
    TransactionStack stack;
    stack.push(std::make_unique<Recorded>(journal, "A", Answer::Raise));
    stack.push(std::make_unique<Recorded>(journal, "B"));
  }
  // The destructor rolls back with the undefined originator; A's exception is absorbed and A is
  // still deleted.
  EXPECT_EQ(journal, (Journal{"B.rollback(0)", "B.deleted", "A.rollback(0)", "A.deleted"}));
}

TEST(TransactionStack, StacksNest) {
  Journal journal;
  TransactionStack outer;
  auto inner = std::make_unique<TransactionStack>();
  inner->push(std::make_unique<Recorded>(journal, "inner", Answer::No));
  outer.push(std::make_unique<Recorded>(journal, "first"));
  // A stack is itself a transaction; it was pushed last, so it is finished first, and its refusal
  // makes the outer commit false.
  outer.push(std::move(inner));
  EXPECT_FALSE(outer.commit(undefinedIid));
  EXPECT_EQ(journal, (Journal{"inner.commit(0)", "inner.deleted", "first.commit(0)", "first.deleted"}));
}

// A record that tells how its update bracket ended.
class WatchedRecord : public Customizable {
 public:
  void endUpdate(const Iid& originator) override {
    ends.push_back(originator);
    // The base endUpdate still runs, so the bracket really closes.
    Customizable::endUpdate(originator);
  }
  std::vector<Iid> ends;
};

TEST(InformOccasionTransaction, EndsTheRecordsBracketOnCommitAndOnRollback) {
  SmartPointer<WatchedRecord> record(new WatchedRecord());
  {
    TransactionStack stack;
    ASSERT_TRUE(record->beginUpdate());
    // The transaction holds a second reference to the record until it is finished.
    stack.push(std::make_unique<InformOccasionTransaction>(SmartPointer<Customizable>(record)));
    EXPECT_EQ(record->getReferenceCount(), 2u);
    EXPECT_TRUE(stack.prepare());
    EXPECT_TRUE(record->isUpdating());
    // The commit ends the bracket and drops the transaction's reference, so the count goes back to
    // 1.
    EXPECT_TRUE(stack.commit(Iid(3, 4)));
    EXPECT_FALSE(record->isUpdating());
    EXPECT_FALSE(record->isWriteLocked());
    EXPECT_EQ(record->getReferenceCount(), 1u);

    ASSERT_TRUE(record->beginUpdate());
    stack.push(std::make_unique<InformOccasionTransaction>(SmartPointer<Customizable>(record)));
  }
  // The destructor rolled the second bracket back.
  EXPECT_FALSE(record->isUpdating());
  EXPECT_FALSE(record->isWriteLocked());
  // The commit ended the bracket with undefinedIid, not with Iid(3, 4), and the destructor's
  // rollback ended it with noNotification.
  EXPECT_EQ(record->ends, (std::vector<Iid>{undefinedIid, noNotification}));
}

TEST(InformOccasionTransaction, KeepsTheRecordAliveUntilFinished) {
  auto* record = new WatchedRecord();
  auto transaction = std::make_unique<InformOccasionTransaction>(SmartPointer<Customizable>(record));
  record->beginUpdate();
  // The record was never held by a SmartPointer of the test, so the transaction holds its only
  // reference.
  EXPECT_EQ(record->getReferenceCount(), 1u);
  EXPECT_TRUE(transaction->rollback(undefinedIid));
  EXPECT_EQ(record->ends, (std::vector<Iid>{noNotification}));
  // After the rollback the transaction still holds the record.
  EXPECT_TRUE(transaction->getRecord().isValid());
}

}  // namespace
}  // namespace zor::base
