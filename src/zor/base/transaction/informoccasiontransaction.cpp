/*
 * Puts a record's update bracket behind the Transaction interface, so finishing a transaction
 * series closes the bracket. prepare never refuses.
 */
#include "zor/base/transaction/informoccasiontransaction.h"

#include <utility>

#include "zor/base/event/event.h"

namespace zor::base {

InformOccasionTransaction::InformOccasionTransaction(SmartPointer<Customizable> record) : record_(std::move(record)) {}

InformOccasionTransaction::~InformOccasionTransaction() = default;

bool InformOccasionTransaction::prepare() { return true; }

bool InformOccasionTransaction::commit(const Iid& originator) {
  static_cast<void>(originator);
  record_->endUpdate(undefinedIid);
  return true;
}

bool InformOccasionTransaction::rollback(const Iid& originator) {
  static_cast<void>(originator);
  record_->endUpdate(noNotification);
  return true;
}

}  // namespace zor::base
