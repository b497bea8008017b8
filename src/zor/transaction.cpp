/*
 * Supplies the virtual destructor and a prepare that always agrees.
 */
#include "zor/transaction.h"

namespace zor {

Transaction::~Transaction() = default;

bool Transaction::prepare() { return true; }

}  // namespace zor
