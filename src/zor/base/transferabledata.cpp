/*
 * Defines the out-of-line default destructor of TransferableData.
 */
#include "zor/base/transferabledata.h"

namespace zor::base {

TransferableData::~TransferableData() = default;

}  // namespace zor::base
