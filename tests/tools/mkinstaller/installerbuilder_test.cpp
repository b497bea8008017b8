/*
 * Tests buildInstaller and the mkinstaller tool end to end. SetUp writes a set-up program and four
 * payload files into the temporary folder; each test then builds or stages an installer and reads
 * it back with loadInstallScript and the Zipfile reader. An installer is the program's bytes
 * followed by a zip archive that holds each payload file, encrypted with payloadEntryPassword of
 * its CRC, plus one `__info__` entry for the script. Where python3, zip or unzip are installed,
 * the same installers are also read or written with them.
 */
#include "installerbuilder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "installerdescription.h"
#include "support/raised.h"
#include "zor/app/install/records.h"
#include "zor/app/install/scriptloader.h"
#include "zor/app/install/scripttest.h"
#include "zor/app/install/secrets.h"
#include "zor/app/install/storedscripttest.h"
#include "zor/base/io/filestream.h"
#include "zor/util/zipfile.h"

namespace zor::app::install {
namespace {

using base::SmartPointer;
using test::narrow;
using zor::test::argumentsOf;
using zor::test::raised;
using zor::test::TempDrive;

// The bytes of a literal that may hold NUL characters.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  // N - 1 drops only the literal's terminator and keeps embedded NULs, so bytes("a\0b") has 3
  // bytes.
  return std::string(text, N - 1);
}

bool haveTool(const char* name) {
  // `command -v` exits with 0 only when the shell can resolve the name.
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The exit code of a shell command run in `directory`, its output kept in `output` when given.
int run(const std::string& directory, const std::string& command, const std::string& output = "/dev/null") {
  // Both streams go to `output`. The result is the command's exit code, or -1 when the shell did
  // not exit normally, for example when it was killed by a signal.
  int status = std::system(("cd '" + directory + "' && (" + command + ") >'" + output + "' 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readEntry(const SmartPointer<util::Zipfile>& archive, const os::WindowsPath& path,
                      const std::vector<std::uint8_t>& password) {
  // Reads the entry in chunks of 4096 bytes until read returns 0, which also handles an empty
  // entry.
  archive->open(path, 1, password);
  std::string bytes;
  std::uint8_t buffer[4096];
  for (std::uint32_t got; (got = archive->read(buffer, sizeof buffer)) != 0;) {
    bytes.append(reinterpret_cast<char*>(buffer), got);
  }
  archive->closeStream();
  return bytes;
}

class InstallerBuilderTest : public test::StoredScriptTest {
 protected:
  void SetUp() override {
    // The payloads cover bytes with NUL, a file of 70003 bytes that needs many reads, a name with
    // a space and an empty file.
    files_ = {{"bin/Orvanta.exe", bytes("MZ\0\x01 the application")},
              {"bin/tools.dll", std::string(70000, 'x') + "end"},
              {"doc/read me.txt", "Read me.\r\n"},
              {"empty.cfg", ""}};
    for (const auto& [name, content] : files_) {
      // Subfolders such as files/bin must exist before a file can be written into them.
      std::filesystem::create_directories(std::filesystem::path(temp("files/" + name)).parent_path());
      TempDrive::writeFile(temp("files/" + name), content);
    }
    TempDrive::writeFile(temp("setup"), program_);
  }

  SmartPointer<util::Zipfile> openInstaller(const std::string& hostPath) {
    SmartPointer<base::FileStream> file(new base::FileStream);
    file->open(windowsPath(hostPath), 1);
    return SmartPointer<util::Zipfile>(new util::Zipfile(file, false));
  }

  // Every payload file reads back from the installer with its own payload password.
  void expectPayload(const std::string& installer) {
    SmartPointer<util::Zipfile> archive = openInstaller(installer);
    // One entry per payload file plus the script entry: 4 + 1 = 5.
    EXPECT_EQ(archive->getEntryCount(), files_.size() + 1);
    for (const auto& [name, content] : files_) {
      os::WindowsPath path(StringConverter::toWString(name), u"/");
      // Each entry's password is derived from the CRC that the archive records for that entry.
      EXPECT_EQ(readEntry(archive, path, payloadEntryPassword(archive->getCrc(path))), content) << name;
      EXPECT_TRUE(archive->isEncrypted(path)) << name;
    }
  }

  SmartPointer<InstallScript> describedScript(const std::string& description) {
    // Every file under files is offered as a payload, so files that the description does not name
    // are still added to the script.
    return scriptFromDescription(StringConverter::toWString(description), windowsPath(temp("")),
                                 listPayloadFiles(windowsPath(temp("files"))));
  }

  // The literal is split because a hex escape takes every hex digit that follows it; written as
  // one literal, the escape would also take the E and F that follow.
  std::string program_ = bytes("\x7F" "ELF the set-up program\0\x01\x02");
  std::map<std::string, std::string> files_;
};

TEST_F(InstallerBuilderTest, BuildsAnInstallerThatTheLoaderAndPythonRead) {
  SmartPointer<InstallScript> script = describedScript(
      "[script]\nmoduleId = 2\ncaption = Orvanta\n[file]\nsource = bin\\Orvanta.exe\ndestination = bin\\Orvanta.exe\n"
      "attributes = r\n[link]\nname = Orvanta\nfile = bin\\Orvanta.exe\ndestinations = $${DESKTOP}\n");
  // The description names one file; the other three files of the folder are added as they lie,
  // giving 4.
  ASSERT_EQ(script->countFiles(), 4u);
  buildInstaller(windowsPath(temp("setup")), windowsPath(temp("files")), script, windowsPath(temp("setup.exe")));

  std::string installer = TempDrive::readFile(temp("setup.exe"));
  // The installer begins with the program's bytes, unchanged.
  EXPECT_EQ(installer.substr(0, program_.size()), program_);
  test::expectSameScript(*loadInstallScript(windowsPath(temp("setup.exe"))), *script);
  expectPayload(temp("setup.exe"));
  // A successful build leaves no `.partial` file next to its output.
  EXPECT_FALSE(TempDrive::exists(temp("setup.exe.partial")));

  // The skip comes after the checks with our own reader, so those checks have already run.
  if (!haveTool("python3")) GTEST_SKIP() << "python3 is not installed (scripts/install-deps installs it)";
  // The script entry, opened with the script password, must start with the bytes FF FE. Every
  // other entry's password is the payload key followed by its CRC as 8 upper-case hex digits: a
  // CRC of 0x1A2B3C4D gives key + "1A2B3C4D". Each entry must equal its source file.
  TempDrive::writeFile(temp("check.py"),
                       "import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "names = []\n"
                       "for i in z.infolist():\n"
                       "    if i.filename == '__info__':\n"
                       "        assert z.read(i, pwd=sys.argv[3].encode())[:2] == b'\\xff\\xfe'\n"
                       "        continue\n"
                       "    data = z.read(i, pwd=(sys.argv[2] + '%08X' % i.CRC).encode())\n"
                       "    assert data == open('files/' + i.filename, 'rb').read(), i.filename\n"
                       "    names.append(i.filename)\n"
                       "assert sorted(names) == ['bin/Orvanta.exe', 'bin/tools.dll', 'doc/read me.txt', 'empty.cfg'], names\n");
  // The key and the script password are passed to check.py as arguments 2 and 3.
  EXPECT_EQ(run(drive_.tempDir(), "python3 check.py setup.exe " + narrow(secrets::payloadKey.getValue()) + " " +
                                      narrow(secrets::scriptPassword.getValue())),
            0);
}

TEST_F(InstallerBuilderTest, AnInstallerBuiltWithInfoZipIsReadLikeOurs) {
  for (const char* tool : {"zip", "python3"}) {
    // Both zip and python3 are needed: python3 computes the CRCs and reads the result.
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
  }
  // Staged by hand: each payload file under its own password, the hand-written script under the
  // script password, the archive after the program, its offsets moved by zip -A.
  std::ifstream golden(std::string(ZOR_TEST_DATA_DIR) + "/app/install-script-golden.xml", std::ios::binary);
  // The golden script document becomes the `__info__` entry exactly as stored.
  TempDrive::writeFile(temp("files/__info__"),
                       std::string(std::istreambuf_iterator<char>(golden), std::istreambuf_iterator<char>()));
  std::string key = narrow(secrets::payloadKey.getValue());
  // Each file is zipped under the key followed by its CRC, and then the script under its own
  // password. The archive is appended to the program, and `zip -A` adjusts the archive's offsets
  // for the bytes in front of it.
  std::string script =
      "set -e\n"
      "cd files\n"
      "for f in bin/Orvanta.exe bin/tools.dll 'doc/read me.txt' empty.cfg; do\n"
      "  crc=$(python3 -c 'import sys, zlib; print(\"%08X\" % zlib.crc32(open(sys.argv[1], \"rb\").read()))' \"$f\")\n"
      "  zip -q -e -P \"" + key + "$crc\" ../payload.zip \"$f\"\n"
      "done\n"
      "zip -q -e -P " + narrow(secrets::scriptPassword.getValue()) + " ../payload.zip __info__\n"
      "cd ..\n"
      "cat setup payload.zip > other.exe\n"
      "zip -q -A other.exe\n";
  TempDrive::writeFile(temp("stage.sh"), script);
  ASSERT_EQ(run(drive_.tempDir(), "bash stage.sh"), 0);

  SmartPointer<InstallScript> loaded = loadInstallScript(windowsPath(temp("other.exe")));
  EXPECT_EQ(narrow(loaded->getCaption()), "Orvanta 1.4");
  // A loaded script is taken as stored, so it keeps the golden document's two files and does not
  // add the other files of the folder.
  ASSERT_EQ(loaded->countFiles(), 2u);
  EXPECT_EQ(narrow(loaded->getFile(1)->getSource().getText()), "doc\\read me.txt");
  // The archive still holds all four payload files, whatever the script lists.
  expectPayload(temp("other.exe"));
}

TEST_F(InstallerBuilderTest, RefusesSourcesOutsideThePayloadBeforeWritingAnything) {
  // This earlier installer must survive every refused build unchanged.
  TempDrive::writeFile(temp("setup.exe"), "an earlier installer");
  struct Case {
    const char* description;
    const MessageRecord* reason;
    const char16_t* source;
  } cases[] = {
      {"[file]\nsource = bin\\missing.exe\ndestination = x\n", &MSG_SourceFileMissing, u"bin\\missing.exe"},
      {"[file]\nsource = ..\\setup\ndestination = x\n", &MSG_SourceNameNotValid, u"..\\setup"},
      {"[file]\nsource = bin\\..\\..\\setup\ndestination = x\n", &MSG_SourceNameNotValid, u"bin\\..\\..\\setup"},
      {"[file]\nsource = \\etc\\passwd\ndestination = x\n", &MSG_SourceNameNotValid, u"\\etc\\passwd"},
      {"[file]\nsource = Z:\\etc\\passwd\ndestination = x\n", &MSG_SourceNameNotValid, u"Z:\\etc\\passwd"},
      {"[file]\nsource = __info__\ndestination = x\n", &MSG_SourceNameNotValid, u"__info__"},
      {"[file]\nsource = BIN\\tools.dll\ndestination = x\n[file]\nsource = bin\\TOOLS.dll\ndestination = y\n",
       &MSG_SourceNamedTwice, u"bin\\TOOLS.dll"},
  };
  // The cases are a missing source, paths that leave the folder through .., a rooted path, a drive
  // letter, the reserved name `__info__`, and two names that differ only in case; in that last
  // case the second name is the one reported.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    SmartPointer<InstallScript> script = describedScript(c.description);
    auto failure = raised([&] {
      buildInstaller(windowsPath(temp("setup")), windowsPath(temp("files")), script, windowsPath(temp("setup.exe")));
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), c.reason);
    // The only argument is the source as written in the description.
    EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{c.source});
    // A refusal neither overwrites the output nor leaves a partial file.
    EXPECT_EQ(TempDrive::readFile(temp("setup.exe")), "an earlier installer");
    EXPECT_FALSE(TempDrive::exists(temp("setup.exe.partial")));
  }

  // A program that cannot be read fails the build after it began: nothing is left of it.
  SmartPointer<InstallScript> script = describedScript("");
  // Any zor::Exception will do here; only what is left on disk is checked.
  EXPECT_NE(raised([&] {
              buildInstaller(windowsPath(temp("no-program")), windowsPath(temp("files")), script,
                             windowsPath(temp("setup.exe")));
            }),
            std::nullopt);
  EXPECT_EQ(TempDrive::readFile(temp("setup.exe")), "an earlier installer");
  EXPECT_FALSE(TempDrive::exists(temp("setup.exe.partial")));
}

TEST_F(InstallerBuilderTest, TheTool) {
  TempDrive::writeFile(temp("orvanta.txt"), "[script]\ncaption = Orvanta\n[link]\nname = Orvanta\nfile = bin\\Orvanta.exe\n");
  // The path of the built tool is fixed when the test is compiled.
  const std::string tool = MKINSTALLER_PATH;
  EXPECT_EQ(run(drive_.tempDir(), "'" + tool + "' --program setup --files files --description orvanta.txt --output a.exe"),
            0);
  SmartPointer<InstallScript> loaded = loadInstallScript(windowsPath(temp("a.exe")));
  EXPECT_EQ(narrow(loaded->getCaption()), "Orvanta");
  // With no file sections, every file of the folder is installed as it lies.
  EXPECT_EQ(loaded->countFiles(), 4u);
  expectPayload(temp("a.exe"));

  // A script document is taken as it is: the one in a.exe, written out by Info-ZIP's unzip.
  if (haveTool("unzip")) {
    // The script entry is extracted from a.exe and written to the working folder as `__info__`.
    ASSERT_EQ(run(drive_.tempDir(), "unzip -q -P " + narrow(secrets::scriptPassword.getValue()) + " a.exe __info__"), 0);
    // --script takes the document as it is, so the rebuilt b.exe must load the same script as
    // a.exe.
    EXPECT_EQ(run(drive_.tempDir(), "'" + tool + "' --program setup --files files --script __info__ --output b.exe"), 0);
    test::expectSameScript(*loadInstallScript(windowsPath(temp("b.exe"))), *loaded);
  }

  // Wrong use and failures.
  EXPECT_EQ(run(drive_.tempDir(), "'" + tool + "' --program setup --files files --output c.exe"), 2);
  // Exit status 2 marks wrong use: the call above gives neither --script nor --description, and
  // this one gives both.
  EXPECT_EQ(run(drive_.tempDir(), "'" + tool + "' --program setup --files files --script x --description y --output c.exe"), 2);
  TempDrive::writeFile(temp("bad.txt"), "[link]\nfile = x\n");
  // Exit status 1 marks a failed build: the link section of bad.txt has no name.
  EXPECT_EQ(run(drive_.tempDir(), "'" + tool + "' --program setup --files files --description bad.txt --output c.exe",
                temp("out.txt")),
            1);
  // The message names the section by the line it starts on, and gives the missing item as its
  // cause.
  std::string output = TempDrive::readFile(temp("out.txt"));
  EXPECT_NE(output.find("The section that starts on line 1 of the description is not valid."), std::string::npos) << output;
  EXPECT_NE(output.find("Item 'name' not found."), std::string::npos) << output;
  // A failed build leaves no output file.
  EXPECT_FALSE(TempDrive::exists(temp("c.exe")));
}

}  // namespace
}  // namespace zor::app::install
