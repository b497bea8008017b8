/*
 * Tests the shortcut writer in two ways. First, encodeShellLink's bytes are read back with the
 * test LinkReader and checked field by field, including the relative path worked out from where
 * the link is stored. Second, a fixture creates the shell-link object through the COM layer and
 * holds both its IShellLinkW and IPersistFile interfaces, to check creation errors, reference
 * counts, the need for COM to be initialised, and saving to the temporary C: drive. SetUp
 * initialises COM before creating the object; TearDown releases both interfaces before it
 * uninitialises COM.
 */
#include "host/shelllink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "host/drives.h"
#include "host/error.h"
#include "support/lnkreader.h"
#include "support/tempdrive.h"

namespace host::com {
namespace {

using zor::test::LinkFile;
using zor::test::LinkReader;
using zor::test::TempDrive;

// Encodes data as a link stored at linkPath and parses the bytes. An encoding failure is recorded
// but parsing still runs; if the bytes end too soon, the result's valid flag stays false.
LinkFile decode(const ShellLinkData& data, const std::u16string& linkPath) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(encodeShellLink(data, linkPath, bytes));
  return LinkReader(bytes).read();
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HostShellLinkFormat, EveryFieldInItsPlace) {
  ShellLinkData data;
  data.target = u"C:\\Program Files\\Orva\\orva.exe";
  data.arguments = u"/Caption \"Orva 7\"";
  data.description = u"Orvanta";
  data.workingDirectory = u"C:\\Program Files\\Orva";
  data.iconLocation = u"C:\\Program Files\\Orva\\orva.ico";
  data.iconIndex = -2;
  data.fileAttributes = 0x20;
  data.creationTime = 0x01D0000000000001;
  data.writeTime = 0x01D0000000000003;
  data.fileSize = 1234;
  LinkFile link = decode(data, u"C:\\users\\u\\Desktop\\Orva.lnk");
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.headerSize, 0x4Cu);
  const std::array<std::uint8_t, 16> shellLinkClass{0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  EXPECT_EQ(link.classId, shellLinkClass);
  // 0xFE is every flag bit LinkReader knows except 0x01: link information 0x02, description 0x04,
  // relative path 0x08, working directory 0x10, arguments 0x20 and icon location 0x40, plus the
  // Unicode bit 0x80. So no target ID list is written.
  EXPECT_EQ(link.flags, 0xFEu);
  EXPECT_EQ(link.fileAttributes, 0x20u);
  EXPECT_EQ(link.creationTime, 0x01D0000000000001u);
  // The access time is not set in data, so it is written as zero.
  EXPECT_EQ(link.accessTime, 0u);
  EXPECT_EQ(link.writeTime, 0x01D0000000000003u);
  EXPECT_EQ(link.fileSize, 1234u);
  EXPECT_EQ(link.iconIndex, -2);
  EXPECT_EQ(link.showCommand, 1u);
  EXPECT_EQ(link.driveType, 3u);
  EXPECT_EQ(link.localBasePath, "C:\\Program Files\\Orva\\orva.exe");
  EXPECT_EQ(link.localBasePathUnicode, data.target);
  EXPECT_EQ(link.description, data.description);
  EXPECT_EQ(link.relativePath, u"..\\..\\..\\Program Files\\Orva\\orva.exe");
  EXPECT_EQ(link.workingDirectory, data.workingDirectory);
  EXPECT_EQ(link.arguments, data.arguments);
  EXPECT_EQ(link.iconLocation, data.iconLocation);
}

TEST(HostShellLinkFormat, OnlyWhatIsSetIsWritten) {
  ShellLinkData empty;
  LinkFile link = decode(empty, u"C:\\x.lnk");
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.flags, 0x80u);  // Unicode only: no link information, no strings

  ShellLinkData data;
  data.target = u"C:\\Data\\Gr\u00FC\u00DFe \u4E2D.exe";
  link = decode(data, u"c:\\data\\x.lnk");
  ASSERT_TRUE(link.valid);
  // A target alone adds link information 0x02 and a relative path 0x08 to the Unicode bit 0x80,
  // giving 0x8A.
  EXPECT_EQ(link.flags, 0x80u | 0x02 | 0x08);
  // In the ANSI copy, the two accented letters become the single bytes 0xFC and 0xDF and the CJK
  // character becomes '?'. The Unicode copy keeps the target unchanged.
  EXPECT_EQ(link.localBasePath, "C:\\Data\\Gr\xFC\xDF" "e ?.exe");
  EXPECT_EQ(link.localBasePathUnicode, data.target);
  // The link's folder, c:\data, matches the target's C:\Data without regard to case, so the target
  // counts as lying in the same folder.
  EXPECT_EQ(link.relativePath, u".\\Gr\u00FC\u00DFe \u4E2D.exe");
}

TEST(HostShellLinkFormat, RelativePathOnTheSameDriveOnly) {
  struct Row {
    const char16_t* link;
    const char16_t* target;
    const char16_t* relative;
  } rows[] = {
      {u"C:\\a\\x.lnk", u"C:\\a\\b.exe", u".\\b.exe"},
      {u"C:\\A\\B\\x.lnk", u"c:\\a\\c\\d.exe", u"..\\c\\d.exe"},
      {u"C:\\x.lnk", u"C:\\a\\b\\c.exe", u".\\a\\b\\c.exe"},
      {u"C:\\a\\b\\x.lnk", u"C:\\a", u".."},
      {u"C:\\a\\x.lnk", u"D:\\a\\b.exe", u""},
      {u"C:\\a\\x.lnk", u"\\\\server\\share\\b.exe", u""},
      {u"x.lnk", u"C:\\b.exe", u""},
  };
  // Drive letters and folder names compare without regard to case. There is no relative path for a
  // target on another drive, a UNC target, or a link path without a drive; a target that is an
  // ancestor folder gives just "..".
  for (const Row& row : rows) {
    ShellLinkData data;
    data.target = row.target;
    LinkFile link = decode(data, row.link);
    EXPECT_EQ(link.relativePath, std::u16string(row.relative));
    // Flag 0x08 must be set exactly when the expected relative path is not empty.
    EXPECT_EQ((link.flags & 0x08) != 0, *row.relative != 0);
  }
}

TEST(HostShellLinkFormat, StringsLongerThanTheFormatHoldsAreRefused) {
  ShellLinkData data;
  data.target = u"C:\\a.exe";
  // 0x10000 units is one more than the 16-bit count in front of each string can hold. It is
  // refused with InvalidParameter, while 0xFFFF, the largest count, is accepted and read back
  // whole.
  data.arguments.assign(0x10000, u'x');
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(encodeShellLink(data, u"C:\\a.lnk", bytes));
  EXPECT_EQ(getLastError(), error::InvalidParameter);
  data.arguments.resize(0xFFFF);
  ASSERT_TRUE(encodeShellLink(data, u"C:\\a.lnk", bytes));
  EXPECT_EQ(LinkReader(bytes).read().arguments.size(), 0xFFFFu);
}

class HostShellLink : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    std::string root;
    ASSERT_TRUE(mapPath("C:\\", root));
    c_ = drive_.driveC();
    // Initialised for this test only, unless something else already holds COM.
    ASSERT_TRUE(succeeded(coInitializeEx(nullptr, CoInitApartmentThreaded)));
    void* object = nullptr;
    // The object is created only after COM is initialised. Asking its IShellLinkW for IPersistFile
    // adds a second reference to the same object, and TearDown releases both.
    ASSERT_EQ(coCreateInstance(CLSID_ShellLink, nullptr, ClsCtxInprocServer, IID_IShellLinkW, &object), S_Ok);
    link_ = static_cast<IShellLinkW*>(object);
    ASSERT_EQ(link_->queryInterface(IID_IPersistFile, &object), S_Ok);
    file_ = static_cast<IPersistFile*>(object);
  }
  // Releases only what is not null, so a SetUp that stopped early, or a test that already tore
  // down and cleared the pointers, is handled. COM is uninitialised last.
  void TearDown() override {
    if (file_ != nullptr) file_->release();
    if (link_ != nullptr) link_->release();
    coUninitialize();
  }
  std::string c_;
  IShellLinkW* link_ = nullptr;
  IPersistFile* file_ = nullptr;
};

TEST_F(HostShellLink, CreationAndInterfaces) {
  // object starts out pointing at itself, so the check below proves that a failed creation writes
  // null into it.
  void* object = &object;
  EXPECT_EQ(coCreateInstance(CLSID_ShellLink, link_, ClsCtxInprocServer, IID_IShellLinkW, &object),
            Class_E_NoAggregation);
  EXPECT_EQ(object, nullptr);
  // An interface id used as a class id, and context 4 instead of ClsCtxInprocServer, both report
  // the class as not registered. A null out-pointer gives E_Pointer.
  EXPECT_EQ(coCreateInstance(IID_IPersistFile, nullptr, ClsCtxInprocServer, IID_IShellLinkW, &object),
            RegDb_E_ClassNotReg);
  EXPECT_EQ(coCreateInstance(CLSID_ShellLink, nullptr, 4, IID_IShellLinkW, &object), RegDb_E_ClassNotReg);
  EXPECT_EQ(coCreateInstance(CLSID_ShellLink, nullptr, ClsCtxInprocServer, IID_IShellLinkW, nullptr), E_Pointer);

  // Both interfaces lead to one object; the counts are per object.
  object = &object;
  // A class id asked for as an interface is refused, and the out-pointer is set to null.
  EXPECT_EQ(link_->queryInterface(CLSID_ShellLink, &object), E_NoInterface);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(file_->queryInterface(IID_IUnknown, &object), S_Ok);
  // IUnknown asked of file_ returns link_'s pointer, so both interfaces share one identity. That
  // query added a third reference, and the release below brings the count back to 2; addRef and
  // release then move it between 3 and 2.
  EXPECT_EQ(object, static_cast<void*>(link_));
  EXPECT_EQ(link_->release(), 2u);
  EXPECT_EQ(file_->addRef(), 3u);
  EXPECT_EQ(file_->release(), 2u);

  // Creation now returns the code given here, as the next call shows. Setting S_Ok again restores
  // normal creation, so later tests are not affected.
  setCreateInstanceFailure(E_OutOfMemory);
  EXPECT_EQ(coCreateInstance(CLSID_ShellLink, nullptr, ClsCtxInprocServer, IID_IShellLinkW, &object), E_OutOfMemory);
  setCreateInstanceFailure(S_Ok);
}

TEST_F(HostShellLink, CreationNeedsComInitialised) {
  // Undoes SetUp's initialisation and clears the pointers, so the fixture's own TearDown does not
  // release them a second time.
  TearDown();
  link_ = nullptr;
  file_ = nullptr;
  std::uint32_t calls = initializeCalls();
  HResult first = coInitializeEx(nullptr, CoInitApartmentThreaded);
  EXPECT_EQ(initializeCalls(), calls + 1);
  coUninitialize();
  // The check below runs only if this call returned S_Ok. If something else already holds COM, the
  // call returns a different success code and the check is skipped.
  if (first == S_Ok) {
    void* object = nullptr;
    EXPECT_EQ(coCreateInstance(CLSID_ShellLink, nullptr, ClsCtxInprocServer, IID_IShellLinkW, &object),
              Co_E_NotInitialized);
  }
  // COM is initialised again so that the fixture's TearDown has a matching coUninitialize.
  ASSERT_TRUE(succeeded(coInitializeEx(nullptr, CoInitApartmentThreaded)));
}

TEST_F(HostShellLink, SaveWritesTheFileOrNothing) {
  ASSERT_EQ(link_->setPath(u"C:\\app.exe"), S_Ok);
  EXPECT_EQ(link_->setArguments(nullptr), E_InvalidArg);
  // The target now exists with five bytes, so the saved link records size 5 and a nonzero write
  // time.
  TempDrive::writeFile(c_ + "/app.exe", "12345");

  ASSERT_EQ(file_->save(u"C:\\App.lnk", false), S_Ok);
  LinkFile link = LinkReader(fileBytes(c_ + "/App.lnk")).read();
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.fileSize, 5u);
  EXPECT_NE(link.writeTime, 0u);
  EXPECT_EQ(link.relativePath, u".\\app.exe");

  // Into a folder that does not exist: the failure and its reason, and no file.
  EXPECT_EQ(file_->save(u"C:\\No\\App.lnk", true), hresultFromWin32(error::PathNotFound));
  EXPECT_EQ(getLastError(), error::PathNotFound);
  EXPECT_FALSE(TempDrive::exists(c_ + "/No"));
  // A name holding a lone high surrogate is refused as an invalid name.
  EXPECT_EQ(file_->save(u"C:\\\xD800.lnk", true), hresultFromWin32(error::InvalidName));

  // The remembered file.
  EXPECT_EQ(file_->save(nullptr, false), E_InvalidArg);
  ASSERT_EQ(file_->save(u"C:\\Second.lnk", true), S_Ok);
  ASSERT_EQ(link_->setDescription(u"again"), S_Ok);
  // Second.lnk was saved with remember true, so this null-name save rewrites it with the new
  // description.
  ASSERT_EQ(file_->save(nullptr, false), S_Ok);
  EXPECT_EQ(LinkReader(fileBytes(c_ + "/Second.lnk")).read().description, u"again");
}

}  // namespace
}  // namespace host::com
