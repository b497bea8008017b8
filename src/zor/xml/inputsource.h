// Where a document comes from: a byte stream or a system id (a file path), with its public id and
// encoding name.
#pragma once

#include <memory>

#include "zor/base/io/streambase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/types.h"

namespace zor::xml {

class QtInputSource;

class InputSourceBase {
 public:
  InputSourceBase() = default;
  InputSourceBase(const InputSourceBase&) = default;
  InputSourceBase& operator=(const InputSourceBase&) = default;
  virtual ~InputSourceBase();

  virtual void setPublicId(const WString& publicId) { publicId_ = publicId; }
  virtual const WString& getPublicId() const { return publicId_; }
  virtual bool hasPublicId() const { return !publicId_.empty(); }
  virtual void setSystemId(const WString& systemId) { systemId_ = systemId; }
  virtual const WString& getSystemId() const { return systemId_; }
  virtual bool hasSystemId() const { return !systemId_.empty(); }
  virtual void setEncoding(const WString& encoding) { encoding_ = encoding; }
  virtual const WString& getEncoding() const { return encoding_; }
  virtual bool hasEncoding() const { return !encoding_.empty(); }
  virtual void setByteStream(const base::SmartPointer<base::StreamBase>& stream) { byteStream_ = stream; }
  virtual const base::SmartPointer<base::StreamBase>& getByteStream() const { return byteStream_; }
  virtual bool hasByteStream() const { return byteStream_.isValid(); }

 private:
  WString publicId_;
  WString systemId_;
  WString encoding_;
  base::SmartPointer<base::StreamBase> byteStream_;
};

class InputSource : public InputSourceBase {
 public:
  InputSource() = default;
  explicit InputSource(const base::SmartPointer<base::StreamBase>& stream) { setByteStream(stream); }
  InputSource(const InputSource&) = default;
  InputSource& operator=(const InputSource&) = default;
  ~InputSource() override;

  // A new character source for Qt's parser: over the byte stream when there is one; else over the
  // file that the system id names, opened for reading through a buffered file stream (null when it
  // cannot be opened); else null.
  std::unique_ptr<QtInputSource> toQtInputSource() const;
};

}  // namespace zor::xml
