/*
 * These are the fatal errors of a reference count out of range; each reports the caller's class
 * record and source position.
 */
#include "zor/base/memory/smartbody.h"

#include "zor/exception.h"

namespace zor::base {

void raiseReferenceOverflow(const ClassRecord& cls, const char* file, std::int32_t line) {
  raiseFatal(MSG_OverflowOfReferenceCounter, FNC_incrementReference, cls, file, line);
}

// Raised before the count would drop below 0.
void raiseReferenceUnderflow(const ClassRecord& cls, const char* file, std::int32_t line) {
  raiseFatal(MSG_UnderflowOfReferenceCounter, FNC_decrementReference, cls, file, line);
}

}  // namespace zor::base
