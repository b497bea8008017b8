// Helpers of the XML tests: streams over bytes, byte forms of texts, and a handler that records what
// the parser reports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <QString>

#include "zor/base/io/memorystream.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/types.h"
#include "zor/xml/attributes.h"
#include "zor/xml/defaulthandler.h"

namespace zor::xml::test {

// A readable stream holding `bytes`, positioned at 0.
inline base::SmartPointer<base::StreamBase> streamOf(const std::string& bytes) {
  base::SmartPointer<base::MemoryStream> stream(new base::MemoryStream(static_cast<std::uint32_t>(bytes.size() + 16)));
  stream->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  stream->setPosition(0);
  return base::SmartPointer<base::StreamBase>(stream.getBody());
}

// A readable stream over `bytes` that hands out at most `chunk` bytes per read.
class TrickleStream : public base::MemoryStream {
 public:
  TrickleStream(const std::string& bytes, std::uint32_t chunk)
      : base::MemoryStream(static_cast<std::uint32_t>(bytes.size() + 16)), chunk_(chunk) {
    base::MemoryStream::write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    setPosition(0);
  }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    ++reads;
    return base::MemoryStream::read(buffer, std::min(count, chunk_));
  }
  std::uint32_t reads = 0;

 private:
  std::uint32_t chunk_;
};

// Everything a stream holds, from position 0.
inline std::string bytesOf(base::StreamBase& stream) {
  std::string bytes(stream.getSize(), '\0');
  stream.setPosition(0);
  std::uint32_t done = 0;
  while (done < bytes.size()) {
    const std::uint32_t got = stream.read(reinterpret_cast<std::uint8_t*>(bytes.data()) + done,
                                          static_cast<std::uint32_t>(bytes.size() - done));
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

// The UTF-16 bytes of a text, little- or big-endian, without mark.
inline std::string utf16(const WString& text, bool littleEndian = true) {
  std::string bytes;
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

inline std::string utf8(const WString& text) {
  return QString::fromStdU16String(text).toUtf8().toStdString();
}

// Records the events as lines: "<name a=v ...>", "</name>", "'text'", "?target data", "&name".
class RecordingHandler : public DefaultHandler {
 public:
  void startElement(const WString&, const WString&, const WString& qName, const AttributesBase& attributes) override {
    WString line = u"<" + qName;
    for (std::int32_t i = 0; i < attributes.getLength(); ++i)
      line += u" " + attributes.getQName(i) + u"=" + attributes.getValue(i);
    events += line + u">";
  }
  void endElement(const WString&, const WString&, const WString& qName) override { events += u"</" + qName + u">"; }
  void characters(const WString& text) override {
    events += u"'" + text + u"'";
    this->text += text;
  }
  void processingInstruction(const WString& target, const WString& data) override {
    events += u"?" + target + u" " + data;
  }
  void skippedEntity(const WString& name) override { events += u"&" + name; }

  WString events;
  WString text;
};

}  // namespace zor::xml::test
