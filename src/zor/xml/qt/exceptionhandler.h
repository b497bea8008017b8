// The part of every Qt adapter that keeps what a framework handler raised: exceptions cannot cross
// Qt's parser, so the adapter keeps them and stops the parse, and the reader raises them afterwards.
#pragma once

#include <exception>
#include <memory>

#include "zor/exception.h"

namespace zor::xml {

class ExceptionHandler {
 public:
  ExceptionHandler() = default;
  ExceptionHandler(const ExceptionHandler&) = delete;
  ExceptionHandler& operator=(const ExceptionHandler&) = delete;
  virtual ~ExceptionHandler();

  // Keeps a copy. When one is kept already, the new copy carries it as its cause and replaces it.
  void storeException(const Exception& exception);
  // The kept exception; null when none.
  const Exception* getStoredException() const { return stored_.get(); }
  // Anything else that left a handler (a fatal error); the first one is kept.
  const std::exception_ptr& getOtherFailure() const { return other_; }

 protected:
  // Runs `call`. What leaves it is kept, and false answered, which stops Qt's parser.
  template <class Call>
  bool guard(Call&& call) noexcept {
    try {
      call();
      return true;
    } catch (const Exception& exception) {
      storeExceptionNoThrow(exception);
    } catch (...) {
      if (!other_) other_ = std::current_exception();
    }
    return false;
  }

 private:
  void storeExceptionNoThrow(const Exception& exception) noexcept;

  std::unique_ptr<Exception> stored_;
  std::exception_ptr other_;
};

}  // namespace zor::xml
