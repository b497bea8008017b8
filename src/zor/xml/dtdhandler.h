// The receiver of the notations and unparsed entities a document type declares.
#pragma once

#include <memory>

#include "zor/types.h"

namespace zor::xml {

class QtDtdHandler;

class DtdHandlerBase {
 public:
  virtual ~DtdHandlerBase();
  virtual void notationDecl(const WString& name, const WString& publicId, const WString& systemId) = 0;
  virtual void unparsedEntityDecl(const WString& name, const WString& publicId, const WString& systemId,
                                  const WString& notationName) = 0;
};

// A DTD handler that Qt's parser can call: it owns the adapter that Qt talks to.
class DtdHandler : public DtdHandlerBase {
 public:
  DtdHandler();
  DtdHandler(const DtdHandler&) = delete;
  DtdHandler& operator=(const DtdHandler&) = delete;
  ~DtdHandler() override;

  QtDtdHandler& getQtAdapter() const { return *adapter_; }

 private:
  std::unique_ptr<QtDtdHandler> adapter_;
};

}  // namespace zor::xml
