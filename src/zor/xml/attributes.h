// The attributes of one start tag, as the content handler sees them.
#pragma once

#include <cstdint>

#include "zor/logrecords.h"
#include "zor/types.h"

class QXmlAttributes;

namespace zor::xml {

// The reads by index raise "Attribute index out of range." for an index that names no attribute;
// getType and getValue by name raise "Attribute not found." for a name that none carries; getIndex
// answers -1 then.
class AttributesBase {
 public:
  virtual ~AttributesBase();
  virtual std::int32_t getLength() const = 0;
  virtual WString getUri(std::int32_t index) const = 0;
  virtual WString getLocalName(std::int32_t index) const = 0;
  virtual WString getQName(std::int32_t index) const = 0;
  virtual WString getType(const WString& qName) const = 0;
  virtual WString getType(const WString& uri, const WString& localName) const = 0;
  virtual WString getType(std::int32_t index) const = 0;
  virtual WString getValue(const WString& qName) const = 0;
  virtual WString getValue(const WString& uri, const WString& localName) const = 0;
  virtual WString getValue(std::int32_t index) const = 0;
  virtual std::int32_t getIndex(const WString& qName) const = 0;
  virtual std::int32_t getIndex(const WString& uri, const WString& localName) const = 0;
};

// A view of Qt's attributes, valid during the one start-element call that hands it out.
class Attributes : public AttributesBase {
 public:
  explicit Attributes(const QXmlAttributes& attributes) : attributes_(attributes) {}
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  ~Attributes() override;

  std::int32_t getLength() const override;
  WString getUri(std::int32_t index) const override;
  WString getLocalName(std::int32_t index) const override;
  WString getQName(std::int32_t index) const override;
  WString getType(const WString& qName) const override;
  WString getType(const WString& uri, const WString& localName) const override;
  WString getType(std::int32_t index) const override;
  WString getValue(const WString& qName) const override;
  WString getValue(const WString& uri, const WString& localName) const override;
  WString getValue(std::int32_t index) const override;
  std::int32_t getIndex(const WString& qName) const override;
  std::int32_t getIndex(const WString& uri, const WString& localName) const override;

 private:
  // Raises "Attribute index out of range." naming `function` unless index names an attribute.
  void checkIndex(std::int32_t index, const FunctionRecord& function) const;

  const QXmlAttributes& attributes_;
};

}  // namespace zor::xml
