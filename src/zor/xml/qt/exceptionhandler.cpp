/*
 * Keeps what framework handlers raise inside Qt's callbacks. Each new exception carries the one
 * kept before, and a failure while copying it is kept as the other failure instead of leaving.
 */
#include "zor/xml/qt/exceptionhandler.h"

namespace zor::xml {

ExceptionHandler::~ExceptionHandler() = default;

void ExceptionHandler::storeException(const Exception& exception) {
  stored_ = stored_ ? std::make_unique<Exception>(exception, *stored_) : std::make_unique<Exception>(exception);
}

void ExceptionHandler::storeExceptionNoThrow(const Exception& exception) noexcept {
  try {
    storeException(exception);
  } catch (...) {
    if (!other_) other_ = std::current_exception();
  }
}

}  // namespace zor::xml
