/*
 * Tests reading install scripts from XML and from the archive appended to an installer program.
 * Stored forms are written to XML through the array writer, read back from memory with
 * readInstallScript and compared field by field with the shared helpers. A hand-written golden
 * document pins the format to a fixed file. Installers are built as temporary files through the
 * stored-script fixture, and each way that loadInstallScript can fail (no archive, no script
 * entry, a bad script, a wrong password) must give its own reason.
 */
#include "zor/app/install/scriptloader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "streamcontent.h"
#include "support/raised.h"
#include "zor/app/install/scripttest.h"
#include "zor/app/install/secrets.h"
#include "zor/app/install/storedscripttest.h"
#include "zor/base/io/memorystream.h"
#include "zor/base/records.h"
#include "zor/util/records.h"
#include "zor/xml/arraywriter.h"

namespace zor::app::install {
namespace {

using base::Array;
using base::SmartPointer;
using test::Entry;
using test::narrow;
using zor::test::argumentsOf;
using zor::test::raised;

// The XML document of a stored form.
std::string documentOf(const SmartPointer<Array>& stored) {
  // The writer fills a memory stream whose content is then returned as raw bytes.
  SmartPointer<base::MemoryStream> stream(new base::MemoryStream(4096));
  Vrmbc written;
  xml::ArrayWriter::writeToStream(written, 4, stream, stored);
  return contentOf(*stream);
}

SmartPointer<base::StreamBase> streamOf(const std::string& bytes) {
  SmartPointer<base::MemoryStream> stream(new base::MemoryStream(4096));
  stream->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  // Rewinds after writing so that the reader starts at the first byte.
  stream->setPosition(0);
  return SmartPointer<base::StreamBase>(stream.getBody());
}

std::string goldenDocument() {
  // Read in binary mode so the bytes reach the reader unchanged; a missing file yields an empty
  // string, which the test asserts against.
  std::ifstream file(std::string(ZOR_TEST_DATA_DIR) + "/app/install-script-golden.xml", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The script the golden document describes.
SmartPointer<InstallScript> goldenScript() {
  // Must match the golden document field for field: module id 2, two files with the first
  // read-only, one link with two destinations, and the upgrade flag set.
  SmartPointer<Array> stored = test::scriptArray(
      2, u"End-user licence agreement\r\n\u00a9 Torvel, \"as is\"", u"$${PROGRAM_FILES}\\Torvel\\Orvanta 1.4",
      {test::makeFile(u"bin\\Orvanta.exe", u"bin\\Orvanta.exe", u"r"),
       test::makeFile(u"doc\\read me.txt", u"$${COMMON_DOCUMENTS}\\Orvanta\\read me.txt")},
      {test::makeLink({{u"name", u"Orvanta 1.4"},
                       {u"file", u"bin\\Orvanta.exe"},
                       {u"description", u"Starts Orvanta"},
                       {u"iconFile", u"bin\\Orvanta.exe"},
                       {u"workingDirectory", u"bin"},
                       {u"destinations", u"$${COMMON_PROGRAMS}\\Orvanta,$${DESKTOP}"}})},
      u"Orvanta 1.4", true);
  return test::scriptFrom(*stored);
}

using ScriptLoaderTest = test::StoredScriptTest;

TEST_F(ScriptLoaderTest, ScriptRoundTripThroughTheWriterAndTheReader) {
  SmartPointer<InstallScript> script = test::sampleScript();
  std::string document = documentOf(script->toArray());
  ASSERT_GE(document.size(), 2u);
  // The document starts with FF FE, the UTF-16 little-endian byte-order mark.
  EXPECT_EQ(document.substr(0, 2), "\xFF\xFE");
  SmartPointer<InstallScript> again = readInstallScript(streamOf(document));
  test::expectSameScript(*script, *again);
  // The two destinations survive the XML round trip as separate entries.
  EXPECT_EQ(again->getLink(0)->getDestinations().size(), 2u);
}

TEST_F(ScriptLoaderTest, HandWrittenDocumentReadsToTheExpectedScript) {
  std::string golden = goldenDocument();
  ASSERT_FALSE(golden.empty());
  SmartPointer<InstallScript> script = readInstallScript(streamOf(golden));
  test::expectSameScript(*script, *goldenScript());
  EXPECT_EQ(narrow(script->getLink(0)->getProgramsDestination()), "$${COMMON_PROGRAMS}\\Orvanta");
}

TEST_F(ScriptLoaderTest, LoadsTheScriptAppendedToTheExecutable) {
  std::string installer = temp("setup.exe");
  // A short program image followed by an archive with a payload entry and the __info__ script
  // entry, each under its own password.
  test::writeInstaller(installer, "MZ program image\n",
                       {{u"bin\\Orvanta.exe", "payload", payloadEntryPassword(0)},
                        {u"__info__", goldenDocument(), secrets::scriptPassword.getBytes()}});
  test::expectSameScript(*loadInstallScript(windowsPath(installer)), *goldenScript());
}

TEST_F(ScriptLoaderTest, ClearErrorsForAnInstallerItCannotRead) {
  SmartPointer<Array> withoutCaption = test::sampleScript()->toArray();
  withoutCaption->remove(u"caption", base::undefinedIid);
  std::vector<std::uint8_t> wrongPassword = base::toAsciiBytes(u"00000000000000000000000000000000");
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    const MessageRecord* reason;
    std::vector<WString> arguments;
  } cases[] = {
      {"no archive", {}, &util::MSG_WrongFormat, {}},
      {"no script entry",
       {{u"bin\\Orvanta.exe", "payload", payloadEntryPassword(0)}},
       &util::MSG_FileNotFound,
       {u"\uE000__info__"}},
      {"a script without caption",
       {{u"__info__", documentOf(withoutCaption), secrets::scriptPassword.getBytes()}},
       &base::MSG_ItemNotFound,
       {u"\uE000caption"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string installer = temp("setup.exe");
    // For the no-archive case only a program image is written, with nothing appended.
    if (c.entries.empty()) {
      zor::test::TempDrive::writeFile(installer, "MZ nothing appended\n");
    } else {
      test::writeInstaller(installer, "MZ program image\n", c.entries);
    }
    auto failure = raised([&] { loadInstallScript(windowsPath(installer)); });
    ASSERT_TRUE(failure.has_value());
    // The reason text is printed on a mismatch to show which error came instead.
    EXPECT_EQ(failure->getReason(), c.reason) << narrow(failure->getReasonText());
    // Arguments are compared only where a case lists them; the no-archive case has none.
    if (!c.arguments.empty()) {
      EXPECT_EQ(argumentsOf(*failure), c.arguments);
    }
  }

  // A script entry under another password. The check byte lets one wrong password in 256 through:
  // the archive is written again until it does not.
  std::string installer = temp("wrong.exe");
  // Each attempt writes a new archive and stops once the check rejects the script password; all
  // twenty passing by chance has odds of 1 in 256^20.
  for (int attempt = 0; attempt < 20; ++attempt) {
    test::writeInstaller(installer, "MZ", {{u"__info__", goldenDocument(), wrongPassword}});
    SmartPointer<base::FileStream> file(new base::FileStream);
    file->open(windowsPath(installer), 1);
    SmartPointer<util::Zipfile> archive(new util::Zipfile(file, false));
    // A false result means the script password fails the check, which the load below depends on.
    if (!archive->checkPasswords(secrets::scriptPassword.getBytes(), true)) break;
  }
  auto failure = raised([&] { loadInstallScript(windowsPath(installer)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &util::MSG_BadPassword);
  // The password is named nowhere in the failure.
  EXPECT_EQ(failure->toString().find(secrets::scriptPassword.getValue()), WString::npos);
}

}  // namespace
}  // namespace zor::app::install
