/*
 * Tests how a StorableWindowsPath resolves relative texts against the base directory of a
 * PathProvider, writes them back relative to that base through toArray and reads them with
 * readFromArray. The provider is held through a weak-body link, so the tests check the provider's
 * reference counts, sharing of the provider across clone, and refusal of a provider that is no
 * body. Without a provider, texts pass through unchanged in every direction.
 */
#include "zor/base/storage/storablewindowspath.h"

#include <gtest/gtest.h>

#include "zor/base/value/valuetesthelpers.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"

namespace zor::base {
namespace {

// A provider that is also a reference-counted body, the kind setBaseDirectoryProvider accepts; its
// base path is fixed at construction.
class BaseDirectory : public SmartWeakBodyTmpl<Mutex>, public PathProvider {
 public:
  explicit BaseDirectory(const WString& base) : base_(base) {}
  os::WindowsPath getBasePath() const override { return os::WindowsPath(base_); }

 private:
  WString base_;
};

// A provider that is no body.
class Unshared : public PathProvider {
 public:
  // Implements the interface alone, without a body, so that AProviderThatIsNoBodyIsRefused can
  // check that it is turned down.
  os::WindowsPath getBasePath() const override { return os::WindowsPath(u"C:\\Base"); }
};

// Writes the path and checks its stored form: exactly one element "path", in an array that carries
// the path's own class id. Returns that element's text.
WString storedText(StorableWindowsPath& path) {
  SmartPointer<Array> array = path.toArray();
  EXPECT_EQ(array->getIdentity(), 0x20012u);
  EXPECT_EQ(array->size(), 1u);
  return array->getWString(u"path");
}

// Builds the stored form that readFromArray reads, holding only the "path" element.
SmartPointer<Array> storedForm(const WString& text) {
  SmartPointer<Array> array(new Array());
  array->appendValue(u"path", std::make_unique<WStringValue>(text));
  return array;
}

TEST(StorableWindowsPath, Identity) {
  StorableWindowsPath path;
  EXPECT_EQ(path.getClassId(), 0x20012u);
  EXPECT_EQ(path.getClassName(), u"StorableWindowsPath");
  EXPECT_TRUE(path.isKindOf(0x20013));
  EXPECT_TRUE(path.getPath().getText().empty());
  EXPECT_FALSE(path.getBaseDirectoryProvider().isValid());
}

TEST(StorableWindowsPath, WithoutProviderTextsStayAsTheyAre) {
  // The empty text is among them. Each text must come through setPath, toArray and readFromArray
  // unchanged. setPath reports false here, since it returns true only when it had to resolve the
  // text against a base.
  for (const WString text : {u"sub\\file.txt", u"C:\\Abs\\file.txt", u"..\\up", u""}) {
    StorableWindowsPath path{os::WindowsPath(text)};
    EXPECT_EQ(path.getPath().getText(), text);
    EXPECT_FALSE(path.setPath(os::WindowsPath(text)));
    EXPECT_EQ(storedText(path), text);
    StorableWindowsPath read;
    read.readFromArray(*storedForm(text), true);
    EXPECT_EQ(read.getPath().getText(), text);
  }
}

TEST(StorableWindowsPath, RelativePathsLiveAgainstTheBase) {
  SmartPointer<BaseDirectory> base(new BaseDirectory(u"C:\\Base"));
  StorableWindowsPath path;
  // The path takes the provider body, and base keeps its own reference alongside.
  path.setBaseDirectoryProvider(base.getBody());

  EXPECT_TRUE(path.setPath(os::WindowsPath(u"sub\\file.txt")));
  EXPECT_EQ(path.getPath().getText(), u"C:\\Base\\sub\\file.txt");
  EXPECT_EQ(storedText(path), u"sub\\file.txt");

  // Reading resolves the stored relative text against the base and drops the dot-dot step: C:\Base
  // plus sub\..\x gives C:\Base\x.
  path.readFromArray(*storedForm(u"sub\\..\\x"), false);
  EXPECT_EQ(path.getPath().getText(), u"C:\\Base\\x");

  // Absolute and empty paths are kept as given.
  EXPECT_FALSE(path.setPath(os::WindowsPath(u"")));
  EXPECT_TRUE(path.getPath().getText().empty());
  EXPECT_FALSE(path.setPath(os::WindowsPath(u"D:\\Other\\f")));
  EXPECT_EQ(path.getPath().getText(), u"D:\\Other\\f");
  // Outside the base's drive no relative form exists: the path is stored absolute.
  EXPECT_EQ(storedText(path), u"D:\\Other\\f");
}

TEST(StorableWindowsPath, ANewProviderResolvesTheRelativePathHeldSoFar) {
  SmartPointer<BaseDirectory> first(new BaseDirectory(u"C:\\Base"));
  SmartPointer<BaseDirectory> second(new BaseDirectory(u"D:\\Two"));
  StorableWindowsPath path{os::WindowsPath(u"a\\b")};
  path.setBaseDirectoryProvider(first.getBody());
  EXPECT_EQ(path.getPath().getText(), u"C:\\Base\\a\\b");
  // Count 2: the test's SmartPointer plus the link the path holds.
  EXPECT_EQ(first->getReferenceCount(), 2u);

  // The same provider again leaves the link alone.
  path.setBaseDirectoryProvider(first.getBody());
  EXPECT_EQ(first->getReferenceCount(), 2u);
  EXPECT_EQ(path.getBaseDirectoryProvider().get(), first.getBody());

  // The path is absolute by now: another base keeps it, and it is stored relative to the new base
  // only where that is possible.
  path.setBaseDirectoryProvider(second.getBody());
  // Switching releases the old provider and takes a reference on the new one, while the absolute
  // text held so far stays.
  EXPECT_EQ(first->getReferenceCount(), 1u);
  EXPECT_EQ(second->getReferenceCount(), 2u);
  EXPECT_EQ(path.getPath().getText(), u"C:\\Base\\a\\b");

  path.setBaseDirectoryProvider(nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1u);
  EXPECT_FALSE(path.getBaseDirectoryProvider().isValid());
}

TEST(StorableWindowsPath, TheLinkKeepsTheProviderAlive) {
  // A raw new with no SmartPointer, so the only strong references are the path's and its clone's.
  // The body dies when both leave the scope.
  auto* base = new BaseDirectory(u"C:\\Base");
  WeakLink<Mutex>* watch = base->getLink();
  // An extra reference on the weak link keeps the link object alive after the body is deleted, so
  // isBodyAlive can still be asked. The decrement at the end deletes the link once it reports the
  // last reference.
  watch->incrementReference();
  {
    StorableWindowsPath path;
    path.setBaseDirectoryProvider(base);
    SmartPointer<Storable> copy = path.clone();
    auto* copied = dynamic_cast<StorableWindowsPath*>(copy.getBody());
    ASSERT_NE(copied, nullptr);
    // Shared, not copied.
    EXPECT_EQ(copied->getBaseDirectoryProvider().get(), base);
    EXPECT_EQ(base->getReferenceCount(), 2u);
    // The clone resolves relative texts against the shared provider as well.
    EXPECT_TRUE(copied->setPath(os::WindowsPath(u"y")));
    EXPECT_EQ(copied->getPath().getText(), u"C:\\Base\\y");
  }
  EXPECT_FALSE(watch->isBodyAlive());
  if (watch->decrementReference()) delete watch;
}

// A read that fails on the missing key raises ArrayException with MSG_ItemNotFound and keeps the
// earlier text.
TEST(StorableWindowsPath, AMissingKeyLeavesThePath) {
  StorableWindowsPath path{os::WindowsPath(u"keep")};
  SmartPointer<Array> empty(new Array());
  try {
    path.readFromArray(*empty, false);
    ADD_FAILURE() << "nothing raised";
  } catch (const ArrayException& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_ItemNotFound);
  }
  EXPECT_EQ(path.getPath().getText(), u"keep");
}

TEST(StorableWindowsPath, AProviderThatIsNoBodyIsRefused) {
  Unshared provider;
  StorableWindowsPath path;
  // The refusal raises FatalException and leaves no provider set.
  EXPECT_THROW(path.setBaseDirectoryProvider(&provider), FatalException);
  EXPECT_FALSE(path.getBaseDirectoryProvider().isValid());
}

}  // namespace
}  // namespace zor::base
