/*
 * Checks that ShellLink writes shortcut files whose fields an external lnk reader and the test's
 * own LinkReader both read back, and that saving into a missing folder raises message 57. COM is
 * initialised once for the process, with uninitializeCom registered in GlobalRegistry; after
 * uninitialising, the next link initialises again. When the host COM layer is made to fail
 * creation, every operation on the empty link raises the FatalException of an invalid
 * ComSmartPointer. The final test follows ComSmartPointer's reference counts through querying,
 * taking over and releasing.
 */
#include "zor/os/win32/com/shelllink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "../../ostest.h"
#include "host/com.h"
#include "support/lnkreader.h"
#include "support/tempdrive.h"
#include "zor/globalobjectfactory.h"
#include "zor/os/filesystem.h"
#include "zor/os/win32/com/records.h"

namespace zor::os::win32::com {
namespace {

using os::test::expectOsFailure;
using os::test::narrow;
using os::test::raised;
using os::test::reasonText;
using zor::test::LinkFile;
using zor::test::LinkReader;
using zor::test::TempDrive;

LinkFile readLink(const std::string& hostPath) {
  // The whole file is read as bytes and handed to LinkReader, which parses it into a LinkFile.
  std::ifstream in(hostPath, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return LinkReader(bytes).read();
}

// The fatal error of an empty COM smart pointer.
void expectInvalidPointer(const std::function<void()>& operation) {
  // Reaching the line after the operation means nothing was raised; any exception other than
  // FatalException is not caught here and fails the test.
  try {
    operation();
    ADD_FAILURE() << "no FatalException raised";
  } catch (const FatalException& e) {
    ASSERT_NE(e.getReason(), nullptr);
    EXPECT_EQ(e.getReason(), &MSG_ComSmartPointerInvalid);
    EXPECT_EQ(e.getReason()->number, 1);
    EXPECT_EQ(e.getReason()->nameSpace->number, 109);
    // getReasonText keeps the leading mark U+E000, which narrows to the three bytes EE 80 80.
    EXPECT_EQ(narrow(e.getReasonText()), "\xEE\x80\x80The body of the ComSmartPointer is not valid.");
    EXPECT_EQ(e.getFunction(), &FNC_throwFatalExceptionForInvalidComSmartPointer);
    EXPECT_EQ(e.getClass(), &CLS_ComSmartPointerBase);
    EXPECT_EQ(std::string(e.getFile()), "os/win32/com/comsmartpointer");
    EXPECT_EQ(e.getCompany(), company::Torvel);
    EXPECT_EQ(e.getType(), logtype::FatalError);
  }
}

// Every creation of a shell link fails while it lives.
class CreationFailure {
 public:
  // Every COM creation reports out-of-memory while this object lives; the destructor restores S_Ok
  // so that later tests can create links again.
  CreationFailure() { host::com::setCreateInstanceFailure(host::com::E_OutOfMemory); }
  ~CreationFailure() { host::com::setCreateInstanceFailure(host::com::S_Ok); }
};

class ShellLinkTest : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    desktop_ = WindowsPath(u"C:\\users\\Public\\Desktop");
    FileSystem::createPath(desktop_);
    FileSystem::createPath(WindowsPath(u"C:\\Program Files\\Orva"));
    // The target executable holds two bytes, which the reader reports as its file size.
    TempDrive::writeFile(drive_.driveC() + "/Program Files/Orva/orva.exe", "MZ");
  }
  WindowsPath desktop_;
};

TEST_F(ShellLinkTest, ShortcutWithEveryFieldIsReadBack) {
  {
    // The inner scope destroys the link before its file is inspected.
    ShellLink link;
    ASSERT_TRUE(link.isValid());
    link.setPath(WindowsPath(u"C:\\Program Files\\Orva\\orva.exe"));
    link.setArguments(u"/Caption \"Orva 2009\"");
    link.setDescription(u"Orvanta measurement");
    link.setIconLocation(WindowsPath(u"C:\\Program Files\\Orva\\orva.ico"), 3);
    link.setWorkingDirectory(WindowsPath(u"C:\\Program Files\\Orva"));
    link.save(desktop_ / u"Orvanta.lnk", true);
  }
  const std::string file = drive_.driveC() + "/users/Public/Desktop/Orvanta.lnk";
  std::map<std::string, std::string> info = zor::test::lnkinfo(file);
  // An empty map means the external reader produced nothing, so the remaining field checks would
  // be meaningless.
  ASSERT_FALSE(info.empty()) << "lnkinfo (Debian liblnk-utils) did not read " << file;
  EXPECT_EQ(info["Local path"], "C:\\Program Files\\Orva\\orva.exe");
  // The relative path climbs the three folders users\Public\Desktop from the shortcut's folder to
  // the drive root.
  EXPECT_EQ(info["Relative path"], "..\\..\\..\\Program Files\\Orva\\orva.exe");
  EXPECT_EQ(info["Working directory"], "C:\\Program Files\\Orva");
  EXPECT_EQ(info["Command line arguments"], "/Caption \"Orva 2009\"");
  EXPECT_EQ(info["Description"], "Orvanta measurement");
  EXPECT_EQ(info["Icon location"], "C:\\Program Files\\Orva\\orva.ico");
  EXPECT_EQ(info["Icon index"], "3");
  EXPECT_EQ(info["File size"], "2 bytes");

  LinkFile link = readLink(file);
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.showCommand, 1u);
  EXPECT_EQ(link.iconIndex, 3);
  EXPECT_EQ(link.flags, 0xFEu);
}

TEST_F(ShellLinkTest, SaveIntoAMissingFolderRaises) {
  ShellLink link;
  link.setPath(WindowsPath(u"C:\\Program Files\\Orva\\orva.exe"));
  const WindowsPath path(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Orva\\Orvanta.lnk");
  std::optional<Exception> exception = raised([&] { link.save(path, true); });
  expectOsFailure(exception, 57, FNC_save, "os/win32/com/persistfile",
                  u"The system cannot find the path specified.\r\n");
  ASSERT_TRUE(exception.has_value());
  EXPECT_EQ(exception->getClass(), &CLS_PersistFile);
  EXPECT_EQ(exception->getLine(), 14);
  EXPECT_EQ(reasonText(*exception), "Unable to open file '" + narrow(path.getText()) + "'.");
  EXPECT_FALSE(FileSystem::exists(path));
}

TEST_F(ShellLinkTest, ComIsInitialisedOnceForTheProcess) {
  std::uint32_t before = host::com::initializeCalls();
  ShellLink first;
  ShellLink second;
  EXPECT_TRUE(first.isValid());
  EXPECT_TRUE(second.isValid());
  // Two links add at most one initialisation, since an earlier test may already have initialised
  // COM.
  EXPECT_LE(host::com::initializeCalls(), before + 1);
  EXPECT_GE(host::com::initializeCalls(), 1u);
  const auto& entries = GlobalRegistry::entries();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const GlobalRegistry::Entry& entry) {
    return entry.function == &ComSmartPointerBase::uninitializeCom && entry.priority == 0;
  }));

  // Undone once; the next object initialises again.
  std::uint32_t uninitialised = host::com::uninitializeCalls();
  // The second call is a no-op: the host sees one uninitialisation, and the next ShellLink has to
  // initialise again.
  ComSmartPointerBase::uninitializeCom();
  ComSmartPointerBase::uninitializeCom();
  EXPECT_EQ(host::com::uninitializeCalls(), uninitialised + 1);
  before = host::com::initializeCalls();
  ShellLink third;
  EXPECT_TRUE(third.isValid());
  EXPECT_EQ(host::com::initializeCalls(), before + 1);
}

TEST_F(ShellLinkTest, FailedCreationLeavesAnEmptyLink) {
  CreationFailure failure;
  ShellLink link;
  EXPECT_FALSE(link.isValid());
  // save and every setter raise the invalid-pointer FatalException, and no shortcut file is
  // written.
  expectInvalidPointer([&] { link.save(desktop_ / u"x.lnk", true); });
  expectInvalidPointer([&] { link.setPath(WindowsPath(u"C:\\a.exe")); });
  expectInvalidPointer([&] { link.setArguments(u"a"); });
  expectInvalidPointer([&] { link.setDescription(u"a"); });
  expectInvalidPointer([&] { link.setIconLocation(WindowsPath(u"C:\\a.ico"), 0); });
  expectInvalidPointer([&] { link.setWorkingDirectory(WindowsPath(u"C:\\")); });
  EXPECT_FALSE(FileSystem::exists(desktop_ / u"x.lnk"));
}

TEST(ComSmartPointer, CreationQueryTakeOverAndRelease) {
  using host::com::IPersistFile;
  using host::com::IShellLinkW;
  // The link is created from the shell link class id and holds the first reference to the object.
  ComSmartPointer<IShellLinkW> link(host::com::CLSID_ShellLink, host::com::IID_IShellLinkW, nullptr,
                                    host::com::ClsCtxInprocServer);
  ASSERT_TRUE(link.isValid());
  IShellLinkW* object = link.getPointer();

  // Taking over into itself changes nothing.
  link.takeOver(link);
  // A take-over from itself leaves the pointer as it was.
  EXPECT_EQ(link.getPointer(), object);

  ComSmartPointer<IPersistFile> file(link.getPointer(), host::com::IID_IPersistFile);
  ASSERT_TRUE(file.isValid());
  // Passing a class id where an interface id is expected makes the query fail, and a null source
  // also gives an invalid pointer.
  ComSmartPointer<IPersistFile> none(link.getPointer(), host::com::CLSID_ShellLink);
  EXPECT_FALSE(none.isValid());
  ComSmartPointer<IPersistFile> fromNull(nullptr, host::com::IID_IPersistFile);
  EXPECT_FALSE(fromNull.isValid());

  // The object holds two references: the link's and the file's. A take-over moves one.
  ComSmartPointer<IShellLinkW> other;
  // The link's reference moves to other, so the object still holds two references: other's and
  // file's. A fresh addRef therefore returns 3.
  other.takeOver(link);
  EXPECT_FALSE(link.isValid());
  EXPECT_EQ(other.getPointer(), object);
  EXPECT_EQ(object->addRef(), 3u);
  object->release();
  other.release();
  EXPECT_FALSE(other.isValid());
  // Releasing an already empty pointer does nothing; the object survives through file, whose
  // addRef returns 2.
  other.release();
  EXPECT_EQ(file->addRef(), 2u);
  file->release();

  // An interface id given as the class id makes creation fail, so both -> and * raise the
  // invalid-pointer FatalException.
  ComSmartPointer<IShellLinkW> unknown(host::com::IID_IPersistFile, host::com::IID_IShellLinkW, nullptr,
                                       host::com::ClsCtxInprocServer);
  EXPECT_FALSE(unknown.isValid());
  expectInvalidPointer([&] { unknown->setPath(u"x"); });
  expectInvalidPointer([&] { (void)*unknown; });
}

}  // namespace
}  // namespace zor::os::win32::com
