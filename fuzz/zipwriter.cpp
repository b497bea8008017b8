// Writes seed archives with the framework's own ZIP writer:
//   zipwriter <archive> [--create] [--password <text>] [--remove <entry path>]... <entry path>=<content file>...
// The archive file is read first when it exists (entries are added to it; with --create a new
// archive goes behind its bytes, as behind the stub of a program). Removals and additions are
// written one by one, in the order given.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "zor/base/io/memorystream.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/util/zipfile.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zor;
  if (argc < 3) {
    std::cerr << "usage: zipwriter <archive> [--create] [--password <text>] [--remove <entry path>]... "
                 "<entry path>=<content file>...\n";
    return 2;
  }
  const std::string archive = argv[1];
  bool create = false;
  util::ZipPassword password;
  struct Step {
    bool remove;
    std::string argument;  // the entry path to remove, or <entry path>=<content file> to add
  };
  std::vector<Step> steps;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--create") {
      create = true;
    } else if (argument == "--password" && i + 1 < argc) {
      const std::string text = argv[++i];
      password.assign(text.begin(), text.end());
    } else if (argument == "--remove" && i + 1 < argc) {
      steps.push_back({true, argv[++i]});
    } else {
      steps.push_back({false, argument});
    }
  }
  try {
    base::SmartPointer<base::MemoryStream> stream(new base::MemoryStream(4096));
    const std::string existing = readFile(archive);
    stream->write(reinterpret_cast<const std::uint8_t*>(existing.data()), static_cast<std::uint32_t>(existing.size()));
    {
      base::SmartPointer<util::Zipfile> zip(new util::Zipfile(stream, create));
      for (const Step& step : steps) {
        const std::string& entry = step.argument;
        if (step.remove) {
          zip->removeEntry(os::WindowsPath(StringConverter::toWString(entry)));
          zip->commit();
          continue;
        }
        const std::size_t equals = entry.find('=');
        const std::string content = readFile(entry.substr(equals + 1));
        os::WindowsFileProperties properties;
        properties.setLastWriteTime(AnsiTime(1600000000));
        properties.setAttributes(0x20);
        zip->openWriteStream(os::WindowsPath(StringConverter::toWString(entry.substr(0, equals))), password,
                             properties);
        zip->write(reinterpret_cast<const std::uint8_t*>(content.data()), static_cast<std::uint32_t>(content.size()));
        zip->commit();
      }
    }
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stream->getBuffer()), stream->getSize());
  } catch (const Exception& failure) {
    std::cerr << StringConverter::toString(translate(failure.getReasonText())) << "\n";
    return 1;
  }
  return 0;
}
