// XML benchmark: writes a large document of nested arrays, references and long texts, and reads it
// back (parse and arrays built).
//
//   xmlbench write <file> [elements]   writes a document of about that many elements (200000)
//   xmlbench read <file>               reads it in mode 0 and prints the seconds the read took
//   xmlbench parse <file>              only parses it, through the framework's parser layer with a
//                                      handler that does nothing: the floor of a read
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/io/bufferedfilestream.h"
#include "zor/base/io/bufferedstream.h"
#include "zor/base/io/filestream.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/value/basicvalues.h"
#include "zor/exception.h"
#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"
#include "zor/xml/arrayreader.h"
#include "zor/xml/arraywriter.h"
#include "zor/xml/defaulthandler.h"

#include <host/drives.h>

namespace {

using namespace zor;
using base::Array;
using base::SmartPointer;
using base::undefinedIid;

os::WindowsPath hostPath(const char* path) {
  return os::WindowsPath(StringConverter::toWString(host::toWindowsPath(path)));
}

// Groups of 100 elements: numbers, texts (every 20th a long one with markup and non-ASCII), a nested
// array every 10th, and references to the first element of the previous group.
SmartPointer<Array> buildTree(std::uint32_t elements) {
  const WString longText = [] {
    WString text;
    while (text.size() < 300) text += u"Line of a licence text with <markup> & \u00e9\u00e8 \U0001F600 and tabs\t. ";
    return text.substr(0, 300);
  }();
  SmartPointer<Array> root(new Array());
  const std::uint32_t groups = elements / 100;
  for (std::uint32_t g = 0; g < groups; ++g) {
    SmartPointer<Array> group(new Array());
    for (std::uint32_t i = 0; i < 99; ++i) {
      const WString id = u"k" + StringConverter::toWString(i);
      if (i % 20 == 0) {
        group->addWString(id, longText, undefinedIid);
      } else if (i % 10 == 5) {
        SmartPointer<Array> nested(new Array());
        nested->addInt(u"n", static_cast<std::int32_t>(i), undefinedIid);
        group->addArray(id, nested, undefinedIid);
      } else if (i % 3 == 0) {
        group->addDouble(id, i * 0.125 + g, undefinedIid);
      } else if (i % 3 == 1) {
        group->addWString(id, u"value " + StringConverter::toWString(g * 100 + i), undefinedIid);
      } else {
        group->addInt(id, static_cast<std::int32_t>(g * 100 + i), undefinedIid);
      }
    }
    root->addArray(u"g" + StringConverter::toWString(g), group, undefinedIid);
    if (g > 0) {
      base::SharedWStringList path;
      path.append(u"g" + StringConverter::toWString(g - 1));
      path.append(u"k2");
      base::ArrayElementReference reference(base::TypeInfo::forType(base::ValueEnum::Int), path, root.getBody(), 1);
      reference.getLinkedItem();
      group->addReference(u"previous", reference, undefinedIid);
    }
  }
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xmlbench write <file> [elements] | xmlbench read <file> | xmlbench parse <file>\n");
    return 2;
  }
  try {
    const std::string command = argv[1];
    if (command == "write") {
      const std::uint32_t elements = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 200000;
      SmartPointer<Array> root = buildTree(elements);
      SmartPointer<base::FileStream> file(new base::FileStream());
      file->open(hostPath(argv[2]), 4);
      SmartPointer<base::StreamBase> stream(new base::BufferedStream(SmartPointer<base::StreamBase>(file.getBody()), 1 << 16, false));
      const auto start = std::chrono::steady_clock::now();
      Vrmbc version;
      xml::ArrayWriter::writeToStream(version, 1, stream, root);
      stream->flush();
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
      std::printf("%.3f\n", seconds.count());
    } else if (command == "read") {
      SmartPointer<base::FileStream> file(new base::FileStream());
      file->open(hostPath(argv[2]), 1);
      SmartPointer<base::StreamBase> stream(new base::BufferedStream(SmartPointer<base::StreamBase>(file.getBody()), 4096, true));
      const auto start = std::chrono::steady_clock::now();
      SmartPointer<Array> root;
      xml::ArrayReader::readFromStream(root, stream, 0, nullptr, SmartPointer<base::LogSequence>(),
                                       base::ConversionExtra());
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
      std::printf("%.3f %u\n", seconds.count(), root->size());
    } else if (command == "parse") {
      SmartPointer<base::FileStream> file(new base::FileStream());
      file->open(hostPath(argv[2]), 1);
      SmartPointer<base::StreamBase> stream(new base::BufferedStream(SmartPointer<base::StreamBase>(file.getBody()), 4096, true));
      const auto start = std::chrono::steady_clock::now();
      // As the array reader parses: the same source, no namespace processing.
      xml::DefaultReaderTmpl<xml::DefaultHandler> reader;
      reader.setFeature(u"http://xml.org/sax/features/namespaces", false);
      reader.setFeature(u"http://xml.org/sax/features/namespace-prefixes", true);
      reader.parse(stream);
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
      std::printf("%.3f\n", seconds.count());
    } else {
      return 2;
    }
  } catch (const Exception& failure) {
    std::fprintf(stderr, "%s\n", StringConverter::toString(failure.toString()).c_str());
    return 1;
  }
  return 0;
}
