// The receiver of the parser's warnings and errors.
#pragma once

#include <memory>

#include "zor/xml/parseinfo.h"

namespace zor::xml {

class QtErrorHandler;

class ErrorHandlerBase {
 public:
  virtual ~ErrorHandlerBase();
  virtual void warning(const ParseInfo& info) = 0;
  virtual void error(const ParseInfo& info) = 0;
  virtual void fatalError(const ParseInfo& info) = 0;
};

// An error handler that Qt's parser can call: it owns the adapter that Qt talks to.
class ErrorHandler : public ErrorHandlerBase {
 public:
  ErrorHandler();
  ErrorHandler(const ErrorHandler&) = delete;
  ErrorHandler& operator=(const ErrorHandler&) = delete;
  ~ErrorHandler() override;

  QtErrorHandler& getQtAdapter() const { return *adapter_; }

 private:
  std::unique_ptr<QtErrorHandler> adapter_;
};

}  // namespace zor::xml
