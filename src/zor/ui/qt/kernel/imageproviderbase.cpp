/*
 * Loads named pictures from an embedded archive into per-provider caches, and logs and substitutes
 * a shared "Missing" picture for any name the archive lacks. A size class gives two pixel widths
 * and either one picture code or up to four icon codes; name and code form the entry name, as in
 * "Save_LN.png". Each provider enters a process-wide list so freeImageCaches can drop every cache.
 * Creating any cache schedules that clean-up through Qt's post routines and the global registry.
 * toolkitImageProvider and the free getPixmap and getIconSet serve the toolkit's own table.
 */
#include "zor/ui/qt/kernel/imageproviderbase.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QCoreApplication>

#include <algorithm>
#include <vector>

#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/log.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/imagetables.h"
#include "zor/ui/qt/records.h"

namespace zor::ui::qt {

namespace {

const char* const kSource = "ui/qt/imageproviderbase";
constexpr std::uint32_t kBlock = 4096;

// small and large are the pixel widths getWidth returns for the two sizes.
struct SizeClass {
  std::int32_t small;
  std::int32_t large;
  const char16_t* pixmapCode;  // null: no single picture
  const char16_t* iconCodes;   // null: no icon set
};

// The index is the size class. iconCodes holds four two-character codes at offsets 0, 3, 6 and 9;
// a blank code leaves that slot empty, so class 0 fills only the first two slots.
const SizeClass sizeClasses[] = {
    {20, 20, nullptr, u"SN,SA,  ,  "},  // 0
    {20, 32, nullptr, u"SN,SA,LN,LA"},  // 1
    {20, 20, u"MN", u"  ,  ,MN,  "},    // 2
    {20, 32, nullptr, u"SN,SA,LN,LA"},  // 3
    {32, 32, u"XN", nullptr},           // 4
    {20, 32, nullptr, u"SN,SA,LN,LA"},  // 5
    {48, 48, u"HN", nullptr},           // 6
    {17, 17, u"EN", nullptr},           // 7
    {20, 32, nullptr, u"SN,SA,LN,LA"},  // 8: the active pictures are the on state
    {0, 0, u"CN", nullptr},             // 9
    {9, 9, u"TN", nullptr},             // 10
    {20, 20, u"SN", nullptr},           // 11
    {32, 32, u"LN", nullptr},           // 12
    {32, 32, u"XN", nullptr},           // 13
    {45, 45, u"WN", nullptr},           // 14
};

// Out-of-range classes give null, which every caller turns into an unknown-usage error.
const SizeClass* findSizeClass(std::int32_t sizeClass) {
  if (sizeClass < 0 || sizeClass >= static_cast<std::int32_t>(std::size(sizeClasses))) return nullptr;
  return &sizeClasses[sizeClass];
}

[[noreturn]] void raiseUnknownUsage(const FunctionRecord& function, std::int32_t line) {
  raise(MSG_UnknownUsage, function, CLS_ImageProviderBase, kSource, line);
}

// The whole entry, read in blocks.
QByteArray readEntry(util::EmbeddedArchiveHandler& archive, const os::WindowsPath& path) {
  zor::base::StreamPointer stream = archive.openReadStream(path);
  QByteArray bytes;
  char block[kBlock];
  // Reads until read returns 0, appending at most kBlock bytes per round.
  for (;;) {
    const std::uint32_t got = stream->read(reinterpret_cast<std::uint8_t*>(block), kBlock);
    if (got == 0) break;
    bytes.append(block, static_cast<int>(got));
  }
  return bytes;
}

bool hasPngName(const WString& fileName) {
  // At least four characters are needed, so "a.png" matches on its last four while ".pn" cannot.
  return fileName.size() >= 4 && StringConverter::compare(fileName.substr(fileName.size() - 4), u".png", false) == 0;
}

// The picture of an entry; a null pixmap when the table has no such file. A file named as PNG is read
// as PNG first, without asking the image plugins which of them knows the data (that would load
// every plugin); other data is recognised as before.
bool loadEntry(util::EmbeddedArchiveHandler& archive, const WString& fileName, QPixmap& pixmap) {
  const os::WindowsPath path(fileName);
  // A missing entry returns false, which leads loadPixmap to a substitute. Any existing entry
  // returns true, whether or not loadFromData decodes it.
  if (!archive.exists(path)) return false;
  QByteArray bytes = readEntry(archive, path);
  if (hasPngName(fileName)) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) {
      pixmap = QPixmap::fromImage(image);
      return true;
    }
  }
  // Reached when the name is not a PNG name or the PNG reader returned a null image.
  pixmap.loadFromData(bytes);
  return true;
}

// The pictures of missing images, shared by all providers.
struct Substitutes {
  // The archive is built once with the shared object; the cache is made only when loadPixmap first
  // needs a substitute.
  util::EmbeddedArchiveHandler archive{substituteImageTable()};
  std::unique_ptr<zor::base::Cache<WString, QPixmap>> cache;
};

Substitutes& substitutes() {
  // Never deleted, so it stays reachable while clean-up routines call freeImageCaches.
  static Substitutes* shared = new Substitutes();
  return *shared;
}

// The providers whose caches freeImageCaches empties; kept for the life of the process.
std::vector<ImageProviderBase*>& providers() {
  static auto* list = new std::vector<ImageProviderBase*>();
  return *list;
}

// Set while a post routine is pending; freeCachesWithApplication clears it so a later application
// object can schedule a new one.
bool cleanUpScheduled = false;

void freeCachesWithApplication() {
  cleanUpScheduled = false;
  freeImageCaches();
}

// Every new cache is freed when the application object goes, before Qt's graphics do, and by the
// process's clean-up list when no application object ever frees it.
void scheduleCleanUp() {
  // The static initialiser runs once, so the registry gets freeImageCaches at most once per
  // process.
  static const bool registered = (GlobalRegistry::add(&freeImageCaches, 0), true);
  (void)registered;
  // The flag keeps repeated cache creation from adding the same post routine twice.
  if (!cleanUpScheduled && QCoreApplication::instance() != nullptr) {
    qAddPostRoutine(&freeCachesWithApplication);
    cleanUpScheduled = true;
  }
}

}  // namespace

ImageProviderBase::ImageProviderBase(const util::EmbeddedArchiveTable& table)
    : archive_(table), capacity_(std::max<std::size_t>(table.count, 2)) {
  providers().push_back(this);
}

ImageProviderBase::~ImageProviderBase() {
  auto& list = providers();
  // Removing the provider here keeps freeImageCaches from reaching a destroyed provider.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::int32_t ImageProviderBase::getWidth(std::int32_t sizeClass, bool large) {
  const SizeClass* found = findSizeClass(sizeClass);
  if (found == nullptr) raiseUnknownUsage(FNC_getWidth, 75);
  return large ? found->large : found->small;
}

ImageProviderBase::PixmapCache& ImageProviderBase::cache() {
  // The cache is rebuilt after freeCache, and each rebuild schedules clean-up again.
  if (!cache_) {
    cache_ = std::make_unique<PixmapCache>(capacity_);
    scheduleCleanUp();
  }
  return *cache_;
}

QPixmap ImageProviderBase::loadPixmap(const WString& name, const WString& code) {
  // With name "Open" and code "SN", the key and entry name is "Open_SN.png".
  const WString fileName = StringConverter::format(u"%1_%2.png", name, code);
  PixmapCache& pictures = cache();
  if (const QPixmap* cached = pictures.find(fileName)) return *cached;

  QPixmap pixmap;
  if (loadEntry(archive_, fileName, pixmap)) {
    // The cache takes a heap copy, and the caller gets its own copy.
    pictures.insert(fileName, new QPixmap(pixmap), true);
    return pixmap;
  }

  Log::writeItem(MSG_ImageNotFound, FNC_loadPixmap, CLS_ImageProviderBase, company::Torvel, logtype::InternalError,
                 makeArguments(untranslatedMark() + fileName), nullptr, kSource, 160, {});
  Substitutes& shared = substitutes();
  if (!shared.cache) {
    shared.cache = std::make_unique<PixmapCache>(std::max<std::size_t>(substituteImageTable().count, 2));
    scheduleCleanUp();
  }
  WString substituteCode = code;
  // A second character of A becomes N, so code "LA" looks up "Missing_LN.png".
  if (substituteCode.size() >= 2 && substituteCode[1] == u'A') substituteCode[1] = u'N';
  const WString substituteName = StringConverter::format(u"Missing_%1.png", substituteCode);
  if (const QPixmap* cached = shared.cache->find(substituteName)) {
    pixmap = *cached;
  } else {
    // The result is not checked; if the substitute is absent too, the null pixmap is cached and
    // returned.
    loadEntry(shared.archive, substituteName, pixmap);
    shared.cache->insert(substituteName, new QPixmap(pixmap), true);
  }
  // The missing name is answered from the cache from now on, without a further log item.
  pictures.insert(fileName, new QPixmap(pixmap), true);
  return pixmap;
}

QPixmap ImageProviderBase::getPixmap(std::int32_t sizeClass, const WString& name) {
  const SizeClass* found = findSizeClass(sizeClass);
  // Classes with only icon codes, such as 1, have no single picture and raise here.
  if (found == nullptr || found->pixmapCode == nullptr) raiseUnknownUsage(FNC_getPixmap, 241);
  return loadPixmap(name, found->pixmapCode);
}

QIcon ImageProviderBase::getIconSet(std::int32_t sizeClass, const WString& name) {
  const SizeClass* found = findSizeClass(sizeClass);
  if (found == nullptr || found->iconCodes == nullptr) raiseUnknownUsage(FNC_getIconSet, 210);
  QIcon icon;
  const WString codes = found->iconCodes;
  // For class 1, positions 0 to 3 give SN, SA, LN and LA; odd positions are added in Active mode.
  for (std::size_t position = 0; position < 4; ++position) {
    const WString code = codes.substr(position * 3, 2);
    // Blank slots, such as the last two in class 0, add no picture.
    if (code[0] == u' ') continue;
    const bool active = position % 2 == 1;
    QIcon::Mode mode = active ? QIcon::Active : QIcon::Normal;
    QIcon::State state = QIcon::Off;
    // Class 8 puts its odd-position pictures in Normal mode with state On instead of Active mode.
    if (sizeClass == 8 && active) {
      mode = QIcon::Normal;
      state = QIcon::On;
    }
    icon.addPixmap(loadPixmap(name, code), mode, state);
  }
  return icon;
}

// Zero before the first load and after freeCache, since the cache exists only between those.
std::size_t ImageProviderBase::cachedCount() const { return cache_ ? cache_->size() : 0; }

std::size_t ImageProviderBase::cachedSubstituteCount() {
  const Substitutes& shared = substitutes();
  return shared.cache ? shared.cache->size() : 0;
}

void ImageProviderBase::freeCache() { cache_.reset(); }

ImageProviderBase& toolkitImageProvider() {
  // Never deleted, so it stays in the providers list for the life of the process.
  static auto* provider = new ImageProviderBase(toolkitImageTable());
  return *provider;
}

QPixmap getPixmap(std::int32_t sizeClass, const WString& name) {
  return toolkitImageProvider().getPixmap(sizeClass, name);
}

QIcon getIconSet(std::int32_t sizeClass, const WString& name) {
  return toolkitImageProvider().getIconSet(sizeClass, name);
}

void freeImageCaches() {
  // Frees every registered provider's cache, then the shared substitute cache; each is remade on
  // its next use.
  for (ImageProviderBase* provider : providers()) provider->freeCache();
  substitutes().cache.reset();
}

}  // namespace zor::ui::qt
