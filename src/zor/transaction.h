// The two-phase commit interface.
#pragma once

#include "zor/iid.h"

namespace zor {

// A change that is first prepared, then either committed or rolled back. The originator names who
// finishes it.
class Transaction {
 public:
  virtual ~Transaction();
  // Whether the transaction can be committed; true unless a class says otherwise.
  virtual bool prepare();
  virtual bool commit(const Iid& originator) = 0;
  virtual bool rollback(const Iid& originator) = 0;
};

}  // namespace zor
