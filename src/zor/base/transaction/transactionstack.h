// A series of transactions that are finished together.
#pragma once

#include <deque>
#include <memory>

#include "zor/transaction.h"

namespace zor::base {

// Holds its transactions in push order and finishes them in reverse order, last pushed first.
// Whatever is still held when the stack is destroyed is rolled back (originator undefinedIid).
class TransactionStack : public Transaction {
 public:
  TransactionStack() = default;
  TransactionStack(const TransactionStack&) = delete;
  TransactionStack& operator=(const TransactionStack&) = delete;
  ~TransactionStack() override;

  // Asks each transaction in push order; false at the first refusal (the rest are not asked), true
  // when all agree or the stack is empty.
  bool prepare() override;
  // Take every transaction off the stack, last pushed first, finish it and delete it. A transaction
  // that answers false or raises a zor::Exception makes the result false; the walk goes on and
  // every transaction is finished. Any other exception passes through and leaves the transactions
  // below the failing one on the stack.
  bool commit(const Iid& originator) override;
  bool rollback(const Iid& originator) override;

  // Appends the transaction and takes ownership of it.
  virtual void push(std::unique_ptr<Transaction> transaction);

  bool isEmpty() const { return transactions_.empty(); }
  std::size_t size() const { return transactions_.size(); }

 private:
  bool finish(bool commit, const Iid& originator);

  std::deque<std::unique_ptr<Transaction>> transactions_;
};

}  // namespace zor::base
