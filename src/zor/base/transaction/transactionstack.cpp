#include "zor/base/transaction/transactionstack.h"

#include <utility>

#include "zor/base/event/event.h"
#include "zor/exception.h"

namespace zor::base {

// A rollback here drops zor::Exceptions itself; anything else cannot leave a destructor and ends the
// process, as a fatal failure should.
TransactionStack::~TransactionStack() { rollback(undefinedIid); }

bool TransactionStack::prepare() {
  for (const auto& transaction : transactions_) {
    if (!transaction->prepare()) return false;
  }
  return true;
}

bool TransactionStack::commit(const Iid& originator) { return finish(true, originator); }

bool TransactionStack::rollback(const Iid& originator) { return finish(false, originator); }

void TransactionStack::push(std::unique_ptr<Transaction> transaction) {
  transactions_.push_back(std::move(transaction));
}

bool TransactionStack::finish(bool commit, const Iid& originator) {
  bool result = true;
  while (!transactions_.empty()) {
    std::unique_ptr<Transaction> transaction = std::move(transactions_.back());
    transactions_.pop_back();
    try {
      const bool done = commit ? transaction->commit(originator) : transaction->rollback(originator);
      result = result && done;
    } catch (const Exception&) {
      // The failed transaction is finished as far as it goes; the caller learns of it by the result.
      result = false;
    }
  }
  return result;
}

}  // namespace zor::base
