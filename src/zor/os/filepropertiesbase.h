// The interface of a file's metadata.
#pragma once

#include <cstdint>

#include "zor/ansitime.h"
#include "zor/os/windowspath.h"

namespace zor::os {

// Every member except the destructor is pure virtual, so a derived class supplies each property
// and its setter.
class FilePropertiesBase {
 public:
  // Virtual so that a derived object can be destroyed through a pointer to this interface.
  virtual ~FilePropertiesBase();
  virtual bool isDirectory() const = 0;
  virtual bool isReadOnly() const = 0;
  virtual void setReadOnly(bool readOnly) = 0;
  // Both time getters fill the caller's AnsiTime instead of returning one.
  virtual void getLastAccessTime(AnsiTime& time) const = 0;
  virtual void setLastAccessTime(const AnsiTime& time) = 0;
  virtual void getLastWriteTime(AnsiTime& time) const = 0;
  virtual void setLastWriteTime(const AnsiTime& time) = 0;
  virtual std::uint64_t getSize() const = 0;
  virtual void setSize(std::uint64_t size) = 0;
  virtual void applyTo(const WindowsPath& path) const = 0;
};

}  // namespace zor::os
