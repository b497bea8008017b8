/*
 * Defines the out-of-line virtual destructor of the clipboard payload interface.
 */
#include "zor/base/value/transferabledata.h"

namespace zor::base {

TransferableData::~TransferableData() = default;

}  // namespace zor::base
