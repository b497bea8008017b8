// The XML reader on hostile documents: the bytes read as a stored document in the current form,
// with the base library's classes made by their factory. What reads is written again, read back
// and written once more: the two documents must be the same.
//
// Input: the document's bytes.
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "zor/base/io/memorystream.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/xml/arrayreader.h"
#include "zor/xml/arraywriter.h"

namespace {

using zor::base::Array;
using zor::base::SmartPointer;
using zor::base::StreamBase;
using zor::fuzz::attempt;
using zor::fuzz::require;

SmartPointer<Array> read(const void* data, std::uint32_t size, std::uint32_t chunk) {
  SmartPointer<StreamBase> stream(new zor::fuzz::ChunkedStream(data, size, chunk));
  SmartPointer<Array> root;
  return zor::xml::ArrayReader::readFromStream(root, stream, 0, nullptr,
                                               SmartPointer<zor::base::LogSequence>(new zor::base::LogHistory(50)),
                                               zor::base::ConversionExtra());
}

std::string write(const SmartPointer<Array>& root) {
  SmartPointer<StreamBase> stream(new zor::base::MemoryStream(4096));
  zor::xml::ArrayWriter(root).write(stream, std::int16_t{1});
  std::string bytes(stream->getSize(), '\0');
  stream->setPosition(0);
  stream->read(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    zor::base::registerClassFactory();
    zor::base::VersionTransitionRegistry::closeRegistration(true);
    return true;
  }();
  (void)registered;
  if (size > 1u << 20) return 0;
  SmartPointer<Array> root;
  if (!attempt([&] { root = read(data, static_cast<std::uint32_t>(size), size % 5); }) || !root.isValid()) return 0;
  std::string first;
  if (!attempt([&] { first = write(root); })) return 0;
  SmartPointer<Array> again;
  require(attempt([&] { again = read(first.data(), static_cast<std::uint32_t>(first.size()), 0); }),
          "a document the writer wrote reads back");
  require(write(again) == first, "a document read back writes the same bytes");
  return 0;
}
