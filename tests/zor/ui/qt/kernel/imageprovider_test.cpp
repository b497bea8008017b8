/*
 * Tests the image providers, which decode pictures from embedded archive tables and return pixmaps
 * and icon sets by size class and name. A file is named name_ plus a size letter, a mode letter N
 * or A, and .png. A missing image is replaced by a substitute of the same size from a separate
 * table and logged with MSG_ImageNotFound, and results are cached. The helpers decode the expected
 * pictures straight from the tables and convert every image to premultiplied ARGB32, so
 * comparisons look at pixels rather than formats.
 */
#include "zor/ui/qt/kernel/imageproviderbase.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <set>
#include <string>
#include <vector>

#include "support/logcapture.h"
#include "support/raised.h"
#include "zor/ui/qt/base/imageprovider.h"
#include "zor/ui/qt/kernel/imagetables.h"
#include "zor/ui/qt/records.h"

namespace zor::ui::qt {
namespace {

// The decoded picture of a file of a table.
QImage pictureOf(const util::EmbeddedArchiveTable& table, const WString& fileName) {
  // A file missing from the table counts as a test failure and returns a null image.
  util::EmbeddedArchiveHandler archive(table);
  const util::EmbeddedArchiveEntry* entry = archive.find(os::WindowsPath(fileName));
  if (entry == nullptr) {
    ADD_FAILURE() << "no file " << std::string(fileName.begin(), fileName.end());
    return {};
  }
  QImage image;
  image.loadFromData(entry->data, static_cast<int>(entry->size));
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A shown picture in the format of the decoded files.
QImage pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

QImage toolkit(const WString& fileName) { return pictureOf(toolkitImageTable(), fileName); }
QImage substitute(const WString& fileName) { return pictureOf(substituteImageTable(), fileName); }

// The message-10 items among the captured ones (each is written as the cause of an internal error).
std::size_t missingImageItems(const test::LogCapture& log) {
  std::size_t count = 0;
  for (const auto& item : log.items()) {
    // The not-found item can sit inside the cause chain of an internal error, so the whole chain
    // is walked.
    for (const LogItemBase* at = item.get(); at != nullptr; at = at->getCause()) {
      if (at->getReason() == &MSG_ImageNotFound) ++count;
    }
  }
  return count;
}

// Expects the operation to raise an UnknownUsage error from the given function of
// ImageProviderBase.
void expectUnknownUsage(const std::function<void()>& operation, const FunctionRecord& function) {
  auto exception = zor::test::raised(operation);
  ASSERT_TRUE(exception.has_value());
  EXPECT_EQ(exception->getReason(), &MSG_UnknownUsage);
  EXPECT_EQ(exception->getReasonText(), u"\uE000Unknown usage.");
  EXPECT_EQ(exception->getFunction(), &function);
  EXPECT_EQ(exception->getClass(), &CLS_ImageProviderBase);
  EXPECT_EQ(exception->getType(), logtype::Error);
}

TEST(ImageProviderTest, WidthsOfTheSizeClasses) {
  // Each index is a size class, and the two tables differ only at classes 1, 3, 5 and 8, where
  // large gives 32 instead of 20.
  const int small[] = {20, 20, 20, 20, 32, 20, 48, 17, 20, 0, 9, 20, 32, 32, 45};
  const int large[] = {20, 32, 20, 32, 32, 32, 48, 17, 32, 0, 9, 20, 32, 32, 45};
  for (int sizeClass = 0; sizeClass <= 14; ++sizeClass) {
    EXPECT_EQ(ImageProviderBase::getWidth(sizeClass, false), small[sizeClass]) << sizeClass;
    EXPECT_EQ(ImageProviderBase::getWidth(sizeClass, true), large[sizeClass]) << sizeClass;
  }
  // Classes 15 and -1 are outside the range 0 to 14.
  for (int sizeClass : {15, -1}) {
    expectUnknownUsage([&] { ImageProviderBase::getWidth(sizeClass, true); }, FNC_getWidth);
  }
}

TEST(ImageProviderTest, PixmapsByTheCodeOfTheirClass) {
  struct Case {
    int sizeClass;
    const char16_t* name;
    const char16_t* file;
  };
  // The size letter in each file follows the class: for example, class 4 reads X (32 wide), class
  // 6 reads H (48) and class 12 reads L (32).
  const Case cases[] = {
      {2, u"OkGreen", u"OkGreen_MN.png"},   {4, u"Setup", u"Setup_XN.png"},     {6, u"Info", u"Info_HN.png"},
      {7, u"SingleLink", u"SingleLink_EN.png"}, {9, u"BetaVersion", u"BetaVersion_CN.png"},
      {11, u"Loop", u"Loop_SN.png"},         {12, u"Open", u"Open_LN.png"},      {13, u"Wizard", u"Wizard_XN.png"},
      {14, u"XRed", u"XRed_WN.png"},
  };
  test::LogCapture log;
  for (const Case& c : cases) {
    const QImage shown = pixels(getPixmap(c.sizeClass, c.name));
    EXPECT_EQ(shown, toolkit(c.file)) << c.sizeClass;
    // Class 9 is skipped because its width table gives 0, while its C files are 48 by 16.
    if (c.sizeClass != 9) {
      EXPECT_EQ(shown.width(), ImageProviderBase::getWidth(c.sizeClass, true)) << c.sizeClass;
    }
  }
  EXPECT_EQ(missingImageItems(log), 0u);
  // These classes are not used for pixmaps, so asking for one fails.
  for (int sizeClass : {0, 1, 3, 5, 8, 15}) expectUnknownUsage([&] { getPixmap(sizeClass, u"Info"); }, FNC_getPixmap);
}

TEST(ImageProviderTest, IconSetsMapTheirPositionsToModesAndStates) {
  // Class 0 uses the 20-pixel S files, N for Normal mode and A for Active mode.
  const QIcon small = getIconSet(0, u"New");
  EXPECT_EQ(small.availableSizes(QIcon::Normal), (QList<QSize>{QSize(20, 20)}));
  EXPECT_EQ(pixels(small.pixmap(QSize(20, 20), QIcon::Normal)), toolkit(u"New_SN.png"));
  EXPECT_EQ(pixels(small.pixmap(QSize(20, 20), QIcon::Active)), toolkit(u"New_SA.png"));

  // Class 1 uses the 32-pixel L files.
  const QIcon both = getIconSet(1, u"Copy");
  EXPECT_EQ(pixels(both.pixmap(QSize(32, 32), QIcon::Normal)), toolkit(u"Copy_LN.png"));
  EXPECT_EQ(pixels(both.pixmap(QSize(32, 32), QIcon::Active)), toolkit(u"Copy_LA.png"));

  const QIcon list = getIconSet(2, u"Info");
  EXPECT_EQ(list.availableSizes(QIcon::Normal), (QList<QSize>{QSize(20, 20)}));
  EXPECT_EQ(pixels(list.pixmap(QSize(20, 20), QIcon::Normal)), toolkit(u"Info_MN.png"));

  // Class 8 maps the N file to the Off state and the A file to the On state, and adds no
  // Active-mode image.
  const QIcon toggle = getIconSet(8, u"Run");
  EXPECT_EQ(pixels(toggle.pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off)), toolkit(u"Run_SN.png"));
  EXPECT_EQ(pixels(toggle.pixmap(QSize(20, 20), QIcon::Normal, QIcon::On)), toolkit(u"Run_SA.png"));
  EXPECT_TRUE(toggle.availableSizes(QIcon::Active, QIcon::Off).isEmpty());

  // These classes are not used for icon sets.
  for (int sizeClass : {4, 6, 7, 9, 14, 15}) expectUnknownUsage([&] { getIconSet(sizeClass, u"New"); }, FNC_getIconSet);
}

TEST(ImageProviderTest, AMissingImageGivesItsSubstituteWithOneLogItem) {
  test::LogCapture log;
  // Class 6 reads H files, so the substitute is 48 by 48.
  const QImage first = pixels(getPixmap(6, u"Unknown"));
  EXPECT_EQ(first, substitute(u"Missing_HN.png"));
  EXPECT_EQ(first.size(), QSize(48, 48));
  EXPECT_EQ(missingImageItems(log), 1u);
  ASSERT_EQ(log.items().size(), 1u);
  const LogItemBase* item = log.items()[0].get();
  while (item->getReason() != &MSG_ImageNotFound) item = item->getCause();
  EXPECT_EQ(item->getType(), logtype::InternalError);
  EXPECT_EQ(item->getReasonText(), u"\uE000Image 'Unknown_HN.png' not found.");
  EXPECT_EQ(item->getFunction(), &FNC_loadPixmap);

  // The repeated request is served from the cache, so no new item is logged.
  EXPECT_EQ(pixels(getPixmap(6, u"Unknown")), first);
  EXPECT_EQ(missingImageItems(log), 1u);

  // Another missing name of the same size takes the cached substitute, and is logged once as well.
  EXPECT_EQ(pixels(getPixmap(6, u"AlsoUnknown")), first);
  EXPECT_EQ(pixels(getPixmap(6, u"AlsoUnknown")), first);
  EXPECT_EQ(missingImageItems(log), 2u);
}

TEST(ImageProviderTest, AMissingActiveImageFallsBackToTheNormalSubstitute) {
  test::LogCapture log;
  const QIcon icon = getIconSet(0, u"NoSuchAction");
  EXPECT_EQ(pixels(icon.pixmap(QSize(20, 20), QIcon::Active)), substitute(u"Missing_SN.png"));
  EXPECT_EQ(missingImageItems(log), 2u);  // NoSuchAction_SN.png and NoSuchAction_SA.png
}

// The base provider reads the log table and the toolkit provider reads the toolkit table. Each
// falls back to a substitute for a name found only in the other table.
TEST(ImageProviderTest, EachProviderKeepsToItsOwnTable) {
  test::LogCapture log;
  EXPECT_EQ(pixels(base::getPixmap(4, u"ErrorLog")), pictureOf(base::logImageTable(), u"ErrorLog_XN.png"));
  const QIcon tab = base::getIconSet(0, u"ErrorLog");
  EXPECT_EQ(pixels(tab.pixmap(QSize(20, 20), QIcon::Active)), pictureOf(base::logImageTable(), u"ErrorLog_SA.png"));
  EXPECT_EQ(missingImageItems(log), 0u);
  EXPECT_EQ(pixels(getPixmap(4, u"ErrorLog")), substitute(u"Missing_XN.png"));
  EXPECT_EQ(pixels(base::getPixmap(4, u"Setup")), substitute(u"Missing_XN.png"));
  EXPECT_EQ(missingImageItems(log), 2u);
}

// A table of two pictures.
class SmallTableTest : public ::testing::Test {
 protected:
  // The fixture builds two entries, A and B, that share the bytes of the Stop picture.
  SmallTableTest() {
    util::EmbeddedArchiveHandler archive(toolkitImageTable());
    const util::EmbeddedArchiveEntry* stop = archive.find(os::WindowsPath(u"Stop_SN.png"));
    entries_ = {{stop->data, stop->size, 0, u"A_SN.png"}, {stop->data, stop->size, 0, u"B_SN.png"}};
  }
  // The table only points into entries_, so the fixture must outlive any provider built from it.
  util::EmbeddedArchiveTable table() const { return {entries_.data(), static_cast<std::uint32_t>(entries_.size())}; }

  std::vector<util::EmbeddedArchiveEntry> entries_;
};

TEST_F(SmallTableTest, TheCacheHoldsAsManyPicturesAsTheTableAndEvictsTheOldest) {
  test::LogCapture log;
  ImageProviderBase provider(table());
  provider.loadPixmap(u"X", u"SN");  // missing: logged and cached
  EXPECT_EQ(missingImageItems(log), 1u);
  provider.loadPixmap(u"X", u"SN");
  EXPECT_EQ(missingImageItems(log), 1u);
  EXPECT_FALSE(provider.loadPixmap(u"A", u"SN").isNull());
  EXPECT_FALSE(provider.loadPixmap(u"B", u"SN").isNull());  // evicts X
  // The cache holds at most two pictures, the table's entry count.
  EXPECT_EQ(provider.cachedCount(), 2u);
  // X was evicted, so loading it again misses the cache and is logged a second time.
  provider.loadPixmap(u"X", u"SN");
  EXPECT_EQ(missingImageItems(log), 2u);
}

// The picture is decoded by its content, so BMP bytes under a .png name still load.
TEST(ImageProviderTest, AFileNamedPngThatHoldsAnotherFormatIsStillDecoded) {
  QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(10, 120, 200));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "BMP"));
  const std::vector<util::EmbeddedArchiveEntry> entries = {
      {reinterpret_cast<const std::uint8_t*>(bmp.constData()), static_cast<std::uint32_t>(bmp.size()), 0,
       u"Bitmap_SN.png"}};
  ImageProviderBase provider({entries.data(), static_cast<std::uint32_t>(entries.size())});
  EXPECT_EQ(pixels(provider.loadPixmap(u"Bitmap", u"SN")), picture);
}

// freeImageCaches empties both the provider's cache and the substitute cache, and loading
// afterwards fills them again.
TEST(ImageProviderTest, FreeingTheCachesLetsThemFillAgain) {
  getPixmap(6, u"Info");
  getPixmap(6, u"StillUnknown");
  EXPECT_GT(toolkitImageProvider().cachedCount(), 0u);
  EXPECT_GT(ImageProviderBase::cachedSubstituteCount(), 0u);
  freeImageCaches();
  EXPECT_EQ(toolkitImageProvider().cachedCount(), 0u);
  EXPECT_EQ(ImageProviderBase::cachedSubstituteCount(), 0u);
  EXPECT_EQ(pixels(getPixmap(6, u"Info")), toolkit(u"Info_HN.png"));
}

// Checks every table for its entry count and for unique names. Each file must decode as PNG with
// the size its letter gives and have method 0.
TEST(ImageTablesTest, EveryFileIsAPictureOfItsSize) {
  struct Table {
    util::EmbeddedArchiveTable table;
    std::uint32_t count;
  };
  const std::map<char16_t, QSize> sizes = {{u'C', {48, 16}}, {u'E', {17, 17}}, {u'H', {48, 48}},
                                           {u'L', {32, 32}}, {u'M', {20, 20}}, {u'S', {20, 20}},
                                           {u'T', {9, 9}},   {u'W', {45, 45}}, {u'X', {32, 32}}};
  for (const Table& t : {Table{toolkitImageTable(), 334}, Table{substituteImageTable(), 18},
                         Table{base::logImageTable(), 25}}) {
    EXPECT_EQ(t.table.count, t.count);
    std::set<WString> names;
    for (const util::EmbeddedArchiveEntry* entry = t.table.first; entry != t.table.end(); ++entry) {
      const WString name = entry->name;
      EXPECT_TRUE(names.insert(name).second) << "duplicate";
      // Requires at least seven units so the letter indexing below stays inside the name.
      ASSERT_GE(name.size(), 7u);
      // For Info_HN.png, which has 11 units, index 5 holds the size letter H and index 6 holds the
      // mode letter N.
      const char16_t sizeLetter = name[name.size() - 6];
      const char16_t mode = name[name.size() - 5];
      EXPECT_TRUE(mode == u'N' || mode == u'A');
      QImage image;
      ASSERT_TRUE(image.loadFromData(entry->data, static_cast<int>(entry->size), "PNG"));
      EXPECT_EQ(image.size(), sizes.at(sizeLetter));
      EXPECT_EQ(entry->method, 0u);
    }
  }
}

}  // namespace
}  // namespace zor::ui::qt
