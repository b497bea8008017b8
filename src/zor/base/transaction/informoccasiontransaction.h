// The transaction that closes the update bracket of a record when a series of changes ends.
#pragma once

#include "zor/base/record/customizable.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/transaction.h"

namespace zor::base {

// Keeps the record alive until the transaction is finished. The record's bracket is ended with
// undefinedIid on commit and with noNotification on rollback; the originator of the finish is not
// passed on. Both answer true.
class InformOccasionTransaction : public Transaction {
 public:
  explicit InformOccasionTransaction(SmartPointer<Customizable> record);
  ~InformOccasionTransaction() override;

  bool prepare() override;
  bool commit(const Iid& originator) override;
  bool rollback(const Iid& originator) override;

  const SmartPointer<Customizable>& getRecord() const { return record_; }

 private:
  SmartPointer<Customizable> record_;
};

}  // namespace zor::base
