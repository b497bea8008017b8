// Settings and log archives read by tools nobody here wrote: Python's zipfile module (with the
// settings password derived again by a Python implementation of the cipher), Info-ZIP unzip and
// zipinfo, and xmllint for the XML entries.
#include <gtest/gtest.h>

#include "zor/util/archivesecrets.h"
#include "zor/util/archivetest.h"
#include "zor/util/encryptedziparchive.h"
#include "zor/util/logfile.h"

namespace zor::util {
namespace {

using base::Array;
using base::SmartPointer;
using os::WindowsPath;
using test::run;
using zor::test::TempDrive;

// Derives the settings password from the manifest of the archive and prints the settings entry.
const char* const kPythonReader = R"PY(
import sys, zipfile, xml.etree.ElementTree as tree

def crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table

TABLE = crc_table()

class Keys:
    def __init__(self, password):
        self.k = [0x12345678, 0x23456789, 0x34567890]
        for b in password:
            self.update(b)
    def update(self, b):
        k0, k1, k2 = self.k
        k0 = TABLE[(k0 ^ b) & 0xFF] ^ (k0 >> 8)
        k1 = (k1 + (k0 & 0xFF)) & 0xFFFFFFFF
        k1 = (k1 * 134775813 + 1) & 0xFFFFFFFF
        k2 = TABLE[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8)
        self.k = [k0, k1, k2]
    def encrypt(self, data):
        out = bytearray()
        for b in data:
            t = (self.k[2] | 2) & 0xFFFF
            out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
            self.update(b)
        return bytes(out)

archive, key, entry = sys.argv[1], sys.argv[2], sys.argv[3]
with zipfile.ZipFile(archive) as z:
    manifest = tree.fromstring(z.read("__manifest__.xml"))
    created = None
    for element in manifest.iter("elem"):
        ident = element.find("id")
        if ident is not None and ident.text == "creationTime":
            created = int(element.find("wstring").text)
    password = Keys(key.encode("ascii")).encrypt(("%08X" % (created & 0xFFFFFFFF)).encode("utf-16-le"))
    sys.stdout.buffer.write(z.read(entry, pwd=password))
)PY";

// The text of a document the writer wrote: UTF-16 after its byte-order mark.
std::string documentText(const std::string& bytes) {
  // A document starting with the byte-order mark FF FE is read as UTF-16 little-endian. Anything
  // else is returned unchanged, so output that is already narrow passes through as it is.
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return bytes;
  WString text;
  // Each pair of bytes after the mark forms one code unit, low byte first: "\xFF\xFE" "A\0" gives
  // u"A". An odd byte left at the end is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return test::narrow(text);
}

class ArchiveInteropTest : public test::ArchiveTest {
 protected:
  void SetUp() override {
    for (const char* tool : {"unzip", "zipinfo", "python3", "xmllint"}) {
      // GTEST_SKIP returns from SetUp, so neither the base fixture nor the test body runs when a
      // tool is missing.
      if (!test::haveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    }
    ArchiveTest::SetUp();
    // The reader script is stored in the work folder so that each test can pass its host path to
    // python3.
    TempDrive::writeFile(host("reader.py"), kPythonReader);
  }

  // Writes the text under `name` in the work folder and has xmllint parse it; xmllint's messages
  // appear only when the check fails.
  void expectWellFormed(const std::string& xml, const std::string& name) {
    TempDrive::writeFile(host(name), xml);
    std::string output;
    EXPECT_EQ(run("xmllint --noout '" + host(name) + "'", &output), 0) << output;
  }
};

TEST_F(ArchiveInteropTest, PythonReadsSettingsArchivesWithThePasswordItDerives) {
  {
    SmartPointer<Archive> archive(new EncryptedZipArchive(path("Orva.uopt"), archiveflag::create, false));
    archive->setApplicationId(2);
    archive->writeObject(WindowsPath(u"UserSettings.xml"), test::sampleTree(u"read by Python \u00e9", 42));
    archive->close();
  }
  std::string xml;
  // The reader gets the archive, the settings key and the entry name. It derives the entry's
  // password from the key and the manifest's creationTime, so a mismatch in that derivation makes
  // the read fail here.
  ASSERT_EQ(run("python3 '" + host("reader.py") + "' '" + host("Orva.uopt") + "' " +
                    test::narrow(secrets::settingsArchiveKey.getValue()) + " UserSettings.xml",
                &xml),
            0)
      << xml;
  // The non-ASCII character is expected as the numeric reference &#233; in the written XML.
  EXPECT_NE(documentText(xml).find("read by Python &#233;"), std::string::npos) << documentText(xml);
  expectWellFormed(xml, "UserSettings.xml");

  std::string manifest;
  // No password is given here, so the manifest has to be stored unencrypted for this read to
  // succeed.
  ASSERT_EQ(run("unzip -p '" + host("Orva.uopt") + "' __manifest__.xml", &manifest), 0) << manifest;
  expectWellFormed(manifest, "manifest.xml");
  std::string output;
  // Only the manifest is tested, because unzip has no password for the settings entry.
  EXPECT_EQ(run("unzip -tq '" + host("Orva.uopt") + "' __manifest__.xml", &output), 0) << output;
  // zipinfo shows an encrypted entry's type letter in upper case: the settings entry is encrypted,
  // the manifest is not.
  EXPECT_EQ(run("zipinfo '" + host("Orva.uopt") + "' UserSettings.xml", &output), 0) << output;
  EXPECT_NE(output.find(" B"), std::string::npos) << output;
  EXPECT_EQ(run("zipinfo '" + host("Orva.uopt") + "' __manifest__.xml", &output), 0) << output;
  // In zipinfo's listing, the lower-case b marks the manifest as not encrypted, and defN shows
  // that it is deflated.
  EXPECT_NE(output.find(" b- defN"), std::string::npos) << output;
}

// A log object of the test's own.
class SampleLog : public base::ArraySupport {
 public:
  // The message holds <, > and &, so the log writer must escape all three for the check below and
  // for xmllint to pass.
  void write(Array& array) override {
    array.addWString(u"message", u"Something <happened> & was logged", base::undefinedIid);
    array.addInt(u"count", 3, base::undefinedIid);
  }
  // Nothing reads the log back, so reading is a no-op.
  void read(Array&, bool) override {}
};

TEST_F(ArchiveInteropTest, UnzipReadsSavedLogsWithTheLogPassword) {
  SampleLog log;
  LogFile::writeToZipArchive(log, 11, path("saved.log"), true);
  const std::string password = test::narrow(secrets::logArchivePassword.getValue());
  std::string output;
  // The log password goes on the command line; -t decrypts every entry and checks it.
  EXPECT_EQ(run("unzip -tq -P " + password + " '" + host("saved.log") + "'", &output), 0) << output;
  std::string xml;
  ASSERT_EQ(run("unzip -p -P " + password + " '" + host("saved.log") + "' log.xml", &xml), 0) << xml;
  EXPECT_NE(documentText(xml).find("Something &lt;happened&gt; &amp; was logged"), std::string::npos)
      << documentText(xml);
  expectWellFormed(xml, "log.xml");
  // With a wrong password, unzip must report a failure for the encrypted log entry.
  EXPECT_NE(run("unzip -tq -P wrong '" + host("saved.log") + "' log.xml", &output), 0) << output;
  std::string manifest;
  // The manifest of a log archive is also readable without any password.
  ASSERT_EQ(run("unzip -p '" + host("saved.log") + "' __manifest__.xml", &manifest), 0) << manifest;
  expectWellFormed(manifest, "manifest.xml");
}

}  // namespace
}  // namespace zor::util
