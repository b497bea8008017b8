// Archives exchanged with tools nobody here wrote: Info-ZIP zip, unzip and zipinfo, and Python's
// zipfile module.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
  ASSERT_EQ(run(dir_, "printf 'archive note\\n' | zip -q -z foreign.zip"), 0);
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
  SmartPointer<Zipfile> zip = openArchive(dir_ + "/foreign.zip");
  expectCorpus(*zip, ZipPassword());
  EXPECT_TRUE(zip->test(ZipPassword()));
}

}  // namespace
}  // namespace zor::util
