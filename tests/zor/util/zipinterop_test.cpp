// Archives exchanged with tools nobody here wrote: Info-ZIP zip, unzip and zipinfo, and Python's
// zipfile module.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "host/drives.h"
#include "support/tempdrive.h"
#include "zor/util/ziptest.h"
#include "zor/base/io/filestream.h"
#include "zor/util/zipfile.h"
#include "zor/util/zipfileparser.h"

namespace zor::util {
namespace {

using base::FileStream;
using base::SmartPointer;
using os::WindowsPath;
using test::sampleData;
using zor::test::TempDrive;

const std::string kPassword = "0123456789abcdef0123456789ABCDEF";

bool haveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The exit code of a shell command run in `directory`; its output is kept out of the test log.
int run(const std::string& directory, const std::string& command) {
  int status = std::system(("cd '" + directory + "' && (" + command + ") >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

WindowsPath hostPath(const std::string& path) {
  return WindowsPath(StringConverter::toWString(host::toWindowsPath(path)));
}

SmartPointer<Zipfile> openArchive(const std::string& path, bool create = false, std::int32_t mode = 1) {
  SmartPointer<FileStream> stream(new FileStream);
  stream->open(hostPath(path), mode);
  return SmartPointer<Zipfile>(new Zipfile(stream, create));
}

std::string readEntry(Zipfile& zip, const WString& path, const ZipPassword& password) {
  zip.open(WindowsPath(path), 1, password);
  SmartPointer<ZipfileStream> stream(new ZipfileStream(SmartPointer<Zipfile>(&zip)));
  return test::readAll(*stream);
}

class ZipInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"zip", "unzip", "zipinfo", "python3"}) {
      if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    }
    dir_ = drive_.tempDir();
    corpus_ = dir_ + "/corpus";
    files_ = {{"a.txt", "hello, world\n"},
              {"empty.txt", ""},
              {"random.bin", sampleData(300000, false, 11)},
              {"sub/text.txt", sampleData(150000, true, 12)},
              {"sub/deeper/n.txt", sampleData(5000, true, 13)}};
    for (const auto& [name, content] : files_) {
      std::filesystem::create_directories(std::filesystem::path(corpus_ + "/" + name).parent_path());
      TempDrive::writeFile(corpus_ + "/" + name, content);
    }
  }

  // Every corpus file reads back from the archive; "sub" is there as a directory entry when the
  // producer wrote one.
  void expectCorpus(Zipfile& zip, const ZipPassword& password) {
    for (const auto& [name, content] : files_) {
      WString path = StringConverter::toWString(name);
      for (char16_t& c : path) {
        if (c == u'/') c = u'\\';
      }
      EXPECT_EQ(readEntry(zip, path, password), content) << name;
    }
  }

  TempDrive drive_;
  std::string dir_;
  std::string corpus_;
  std::map<std::string, std::string> files_;
};

TEST_F(ZipInteropTest, ArchivesOfInfoZipAreListedTestedAndRead) {
  struct Case {
    const char* name;
    const char* command;
    bool encrypted;
  } cases[] = {
      {"deflated", "zip -q -r ../plain.zip .", false},
      {"stored", "zip -q -r -0 ../plain.zip .", false},
      {"stored and encrypted", "zip -q -r -0 -e -P " "0123456789abcdef0123456789ABCDEF" " ../plain.zip .", true},
      {"encrypted", "zip -q -r -e -P " "0123456789abcdef0123456789ABCDEF" " ../plain.zip .", true},
      // Written to a pipe: data descriptors, CRC and sizes 0 in the local headers.
      {"streamed", "zip -q -r - . | cat > ../plain.zip", false},
      {"streamed and encrypted", "zip -q -r -e -P " "0123456789abcdef0123456789ABCDEF" " - . | cat > ../plain.zip", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ + "/plain.zip");
    ASSERT_EQ(run(corpus_, c.command), 0);
    SmartPointer<Zipfile> zip = openArchive(dir_ + "/plain.zip");
    ZipPassword password = c.encrypted ? test::bytesOf(kPassword) : ZipPassword();
    expectCorpus(*zip, password);
    EXPECT_TRUE(zip->test(password));
    EXPECT_TRUE(zip->checkPasswords(test::bytesOf(kPassword), false));
    EXPECT_EQ(zip->isEncrypted(WindowsPath(u"sub\\text.txt")), c.encrypted);
    ZipEntry* sub = zip->findEntry(WindowsPath(u"sub"));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isDirectory);
    EXPECT_GT(sub->extraLength, 0);  // Info-ZIP's time and owner fields

    std::vector<std::string> listed;
    for (RecursiveZipfileParser parser(zip, WindowsPath(u"sub"), u"*.txt"); parser.isValid(); parser.next()) {
      listed.push_back(test::narrow(parser.current().getText()));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"sub\\deeper\\n.txt", "sub\\text.txt"}));
  }
}

TEST_F(ZipInteropTest, ExecutableWithAnAppendedArchiveIsReadAfterZipAdjustsItsOffsets) {
  ASSERT_EQ(run(corpus_, "zip -q -r -e -P " + kPassword + " ../payload.zip ."), 0);
  ASSERT_EQ(run(dir_, "cp /bin/true setup.exe && cat payload.zip >> setup.exe"), 0);

  // Offsets still counted from the start of the archive: refused, not misread.
  auto failure = test::raised([&] {
    SmartPointer<Zipfile> zip = openArchive(dir_ + "/setup.exe");
    zip->test(test::bytesOf(kPassword));
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_WrongFormat);

  ASSERT_EQ(run(dir_, "zip -q -A setup.exe"), 0);
  SmartPointer<Zipfile> zip = openArchive(dir_ + "/setup.exe");
  expectCorpus(*zip, test::bytesOf(kPassword));
  EXPECT_TRUE(zip->test(test::bytesOf(kPassword)));
  EXPECT_EQ(run(dir_, "unzip -t -P " + kPassword + " setup.exe"), 0);
}

class OurArchiveTest : public ZipInteropTest {
 protected:
  // Writes the corpus with our code: the text files encrypted, the others plain.
  void writeCorpus(Zipfile& zip) {
    for (const auto& [name, content] : files_) {
      WString path = StringConverter::toWString(name);
      bool encrypted = name.find(".txt") != std::string::npos;
      zip.openWriteStream(WindowsPath(path, u"/"), encrypted ? test::bytesOf(kPassword) : ZipPassword(),
                          os::WindowsFileProperties(hostPath(corpus_ + "/" + name)));
      zip.write(reinterpret_cast<const std::uint8_t*>(content.data()), static_cast<std::uint32_t>(content.size()));
      zip.closeStream();
    }
    zip.commit();
  }

  // unzip, zipinfo and Python accept the archive and extract the corpus unchanged.
  void expectOthersRead(const std::string& archive) {
    EXPECT_EQ(run(dir_, "unzip -t -P " + kPassword + " " + archive), 0);
    EXPECT_EQ(run(dir_, "zipinfo -v " + archive), 0);
    std::filesystem::remove_all(dir_ + "/out");
    EXPECT_EQ(run(dir_, "unzip -q -P " + kPassword + " -d out " + archive), 0);
    EXPECT_EQ(run(dir_, "diff -r corpus out"), 0);
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "z.setpassword(sys.argv[2].encode())\n"
        "assert z.testzip() is None\n"
        "files = [i for i in z.infolist() if not i.is_dir()]\n"
        "for i in files:\n"
        "    assert z.read(i) == open('corpus/' + i.filename, 'rb').read(), i.filename\n"
        "assert len(files) == 5\n";
    TempDrive::writeFile(dir_ + "/check.py", script);
    EXPECT_EQ(run(dir_, "python3 check.py " + archive + " " + kPassword), 0);
  }
};

TEST_F(OurArchiveTest, PassesUnzipZipinfoAndPython) {
  writeCorpus(*openArchive(dir_ + "/ours.zip", false, 4));
  expectOthersRead("ours.zip");
  EXPECT_EQ(run(dir_, "zipinfo ours.zip | grep -q 'sub/deeper/n.txt'"), 0);
}

TEST_F(OurArchiveTest, AppendedToAnotherFileIsReadByOthersAndByUs) {
  ASSERT_EQ(run(dir_, "cp /bin/true setup.exe"), 0);
  writeCorpus(*openArchive(dir_ + "/setup.exe", true, 3));
  expectOthersRead("setup.exe");
  SmartPointer<Zipfile> zip = openArchive(dir_ + "/setup.exe");
  expectCorpus(*zip, test::bytesOf(kPassword));
}

TEST_F(OurArchiveTest, EntryAddedToAForeignArchiveWithCommentsKeepsItValid) {
  ASSERT_EQ(run(corpus_, "zip -q -r ../foreign.zip . -x random.bin"), 0);
  ASSERT_EQ(run(dir_, "printf 'archive notes\\n' | zip -q -z foreign.zip"), 0);
  ASSERT_EQ(run(corpus_, "printf 'entry note\\n' | zip -q -c ../foreign.zip empty.txt"), 0);
  {
    SmartPointer<Zipfile> zip = openArchive(dir_ + "/foreign.zip", false, 3);
    EXPECT_GT(zip->findEntry(WindowsPath(u"empty.txt"))->commentLength, 0);
    const std::string& content = files_["random.bin"];
    zip->openWriteStream(WindowsPath(u"random.bin"), ZipPassword(), os::WindowsFileProperties());
    zip->write(reinterpret_cast<const std::uint8_t*>(content.data()), static_cast<std::uint32_t>(content.size()));
    zip->commit();
  }
  expectOthersRead("foreign.zip");
  // The archive comment is 13 bytes long (zip drops the line end), an odd length: it comes
  // through whole.
  EXPECT_EQ(run(dir_, "python3 -c \"import zipfile, sys; "
                      "sys.exit(zipfile.ZipFile('foreign.zip').comment != b'archive notes')\""),
            0);
  EXPECT_EQ(run(dir_, "unzip -z foreign.zip | grep -qx 'archive notes'"), 0);
  SmartPointer<Zipfile> zip = openArchive(dir_ + "/foreign.zip");
  expectCorpus(*zip, ZipPassword());
  EXPECT_TRUE(zip->test(ZipPassword()));
}

TEST_F(OurArchiveTest, NamesBeyondAsciiAreReadAlikeByUnzipAndPython) {
  const std::string name = "caf\xC3\xA9 na\xC3\xAFve.txt";
  {
    SmartPointer<Zipfile> zip = openArchive(dir_ + "/names.zip", false, 4);
    for (const std::string& entry : {name, std::string("plain.txt")}) {
      zip->openWriteStream(WindowsPath(StringConverter::toWString(entry)), test::bytesOf(kPassword),
                           os::WindowsFileProperties());
      zip->write(reinterpret_cast<const std::uint8_t*>(entry.data()), static_cast<std::uint32_t>(entry.size()));
      zip->closeStream();
    }
  }
  EXPECT_EQ(run(dir_, "LC_ALL=C.UTF-8 unzip -l names.zip | grep -q '   " + name + "$'"), 0);
  EXPECT_EQ(run(dir_, "LC_ALL=C.UTF-8 unzip -q -P " + kPassword + " -d out names.zip"), 0);
  EXPECT_EQ(TempDrive::readFile(dir_ + "/out/" + name), name);
  EXPECT_EQ(run(dir_, "python3 -c \"import zipfile, sys; "
                      "sys.exit(sorted(zipfile.ZipFile('names.zip').namelist()) != ['caf\\u00e9 na\\u00efve.txt', "
                      "'plain.txt'])\""),
            0);
}

// Archives that Python writes where its choices differ from Info-ZIP's.
class PythonArchiveTest : public ZipInteropTest {
 protected:
  // Runs a Python script with the zipfile module at hand in the test folder.
  int python(const std::string& script) {
    TempDrive::writeFile(dir_ + "/make.py", "import zipfile, struct, sys\n" + script);
    return run(dir_, "python3 make.py");
  }
};

TEST_F(PythonArchiveTest, MoreEntriesThanTheClassicRecordsCountAreRefusedNotCut) {
  // 65540 entries: the end record says 65535 and a ZIP64 record the true count. A copy without the
  // ZIP64 records has only the classic end record, which counts 4 (65540 mod 65536); its directory
  // size and offset are right.
  ASSERT_EQ(python("with zipfile.ZipFile('many.zip', 'w') as z:\n"
                   "    for i in range(65540):\n"
                   "        z.writestr('f%05d' % i, b'')\n"
                   "assert len(zipfile.ZipFile('many.zip').namelist()) == 65540\n"
                   "data = open('many.zip', 'rb').read()\n"
                   "end = data.rfind(b'PK\\x06\\x06')\n"
                   "count, size, offset = struct.unpack('<QQQ', data[end + 32:end + 56])\n"
                   "open('wrapped.zip', 'wb').write(data[:end] + struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, "
                   "count % 65536, count % 65536, size, offset, 0))\n"
                   "assert len(zipfile.ZipFile('wrapped.zip').namelist()) == 65540\n"),
            0);
  auto failure = test::raised([&] { openArchive(dir_ + "/many.zip"); });
  test::expectUtilFailure(failure, MSG_ArchiveTooBig, "The archive is too big for the zip format.");

  // Read whole, as Python and unzip read it.
  SmartPointer<Zipfile> wrapped = openArchive(dir_ + "/wrapped.zip");
  EXPECT_EQ(wrapped->getEntryCount(), 65540u);
  EXPECT_EQ(wrapped->getEntryPath(65539).getText(), u"f65539");
  EXPECT_TRUE(wrapped->test(ZipPassword()));
  EXPECT_EQ(run(dir_, "unzip -l wrapped.zip | tail -1 | grep -q ' 65540 files'"), 0);
}

// An empty archive with a comment, as Python writes it, and the one our writer leaves when it removes
// the last entry of an archive with a comment: read as empty by Python, unzip and us alike.
TEST_F(PythonArchiveTest, EmptyArchivesWithACommentAreEmptyForAll) {
  ASSERT_EQ(python("with zipfile.ZipFile('empty.zip', 'w') as z:\n"
                   "    z.comment = b'nothing here'\n"
                   "with zipfile.ZipFile('two.zip', 'w') as z:\n"
                   "    z.comment = b'two entries'\n"
                   "    z.writestr('a.txt', b'a')\n"
                   "    z.writestr('b.txt', b'b')\n"),
            0);
  SmartPointer<Zipfile> empty = openArchive(dir_ + "/empty.zip");
  EXPECT_EQ(empty->getEntryCount(), 0u);
  EXPECT_TRUE(empty->test(ZipPassword()));
  EXPECT_EQ(empty->getDirectory().getCommentBytes(), "nothing here");

  for (const char* name : {"a.txt", "b.txt"}) {
    SCOPED_TRACE(name);
    {
      SmartPointer<Zipfile> zip = openArchive(dir_ + "/two.zip", false, 3);
      EXPECT_EQ(zip->removeEntry(WindowsPath(StringConverter::toWString(std::string(name)))), 1u);
    }
    const bool last = std::string(name) == "b.txt";
    SmartPointer<Zipfile> zip = openArchive(dir_ + "/two.zip");
    EXPECT_EQ(zip->getEntryCount(), last ? 0u : 1u);
    EXPECT_TRUE(zip->test(ZipPassword()));
    EXPECT_EQ(zip->getDirectory().getCommentBytes(), "two entries");
    EXPECT_EQ(python(std::string("z = zipfile.ZipFile('two.zip')\n") +
                     "sys.exit(z.namelist() != " + (last ? "[]" : "['b.txt']") + " or z.comment != b'two entries')\n"),
              0);
    // unzip warns of the bytes in front of an empty directory, and reports it empty.
    EXPECT_EQ(run(dir_, last ? "unzip -l two.zip 2>&1 | grep -q 'zipfile is empty'"
                             : "unzip -l two.zip | tail -1 | grep -q ' 1 file$'"),
              0);
  }
}

TEST_F(PythonArchiveTest, SizesForcedIntoZip64LocalHeadersTestAndReadAlike) {
  // The local headers hold 0xFFFFFFFF and the sizes in a ZIP64 extra field; the directory is classic.
  ASSERT_EQ(python("data = open('corpus/sub/text.txt', 'rb').read()\n"
                   "with zipfile.ZipFile('forced.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                   "    with z.open('sub/text.txt', 'w', force_zip64=True) as f:\n"
                   "        f.write(data)\n"
                   "    z.writestr('a.txt', open('corpus/a.txt', 'rb').read())\n"
                   "assert open('forced.zip', 'rb').read(30)[18:26] == b'\\xff' * 8\n"),
            0);
  SmartPointer<Zipfile> zip = openArchive(dir_ + "/forced.zip");
  EXPECT_EQ(readEntry(*zip, u"sub\\text.txt", ZipPassword()), files_["sub/text.txt"]);
  EXPECT_TRUE(zip->test(ZipPassword()));
  EXPECT_EQ(run(dir_, "unzip -t forced.zip"), 0);
}

TEST_F(PythonArchiveTest, NamesInCodePage437AreReadAsPythonAndUnzipReadThem) {
  // Python writes non-ASCII names in UTF-8; the names are then patched to code page 437 bytes of the
  // same length, without the UTF-8 flag, as an old DOS or Windows tool wrote them.
  ASSERT_EQ(python("with zipfile.ZipFile('dos.zip', 'w') as z:\n"
                   "    z.writestr('caf?.txt', b'coffee')\n"
                   "    z.writestr('dir/na?ve.txt', b'naive')\n"
                   "    z.writestr('plain.txt', b'plain')\n"
                   "    z.writestr('utf\\u00e9.txt', b'utf')\n"
                   "data = open('dos.zip', 'rb').read()\n"
                   "data = data.replace(b'caf?.txt', b'caf\\x82.txt').replace(b'na?ve', b'na\\x8bve')\n"
                   "open('dos.zip', 'wb').write(data)\n"
                   "z = zipfile.ZipFile('dos.zip')\n"
                   "open('names.txt', 'w', encoding='utf-8').write('\\n'.join(sorted(z.namelist(), key=str.lower)))\n"),
            0);
  SmartPointer<Zipfile> zip = openArchive(dir_ + "/dos.zip");
  std::string listed;
  for (std::uint32_t i = 0; i < zip->getEntryCount(); ++i) {
    std::string path = test::narrow(zip->getEntryPath(i).getText());
    std::replace(path.begin(), path.end(), '\\', '/');
    listed += (i == 0 ? "" : "\n") + path;
  }
  // The code page 437 names as Python reads them; Python reads the flagged UTF-8 name as UTF-8 too.
  EXPECT_EQ(listed, TempDrive::readFile(dir_ + "/names.txt"));
  EXPECT_EQ(readEntry(*zip, u"caf\u00E9.txt", ZipPassword()), "coffee");
  EXPECT_EQ(readEntry(*zip, u"dir\\na\u00EFve.txt", ZipPassword()), "naive");
  EXPECT_EQ(readEntry(*zip, u"plain.txt", ZipPassword()), "plain");
  EXPECT_TRUE(zip->test(ZipPassword()));
  EXPECT_EQ(run(dir_, "unzip -l dos.zip | grep -q '4 files'"), 0);
}

}  // namespace
}  // namespace zor::util
