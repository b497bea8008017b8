// Images by name and size class, read from a compiled-in table and kept in a cache, with a
// substitute picture of the same size for an image that is missing.
//
// A file is named "<name>_<code>.png", the code a size letter and N (normal) or A (active). Size
// classes 0 to 14 give the pixel width, the code of a single picture and the four codes of an icon
// set (normal, active, then the large normal and active); a class without a code is an unknown
// usage for that operation.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <memory>

#include "zor/base/memory/cache.h"
#include "zor/types.h"
#include "zor/util/embeddedarchivehandler.h"

namespace zor {
namespace ui {
namespace qt {

class ImageProviderBase {
 public:
  // The provider's cache holds as many pictures as the table has files (at least 2).
  explicit ImageProviderBase(const util::EmbeddedArchiveTable& table);
  ImageProviderBase(const ImageProviderBase&) = delete;
  ImageProviderBase& operator=(const ImageProviderBase&) = delete;
  ~ImageProviderBase();

  // The width in pixels of the class (large or small where the class has both); raises
  // "Unknown usage." for a class above 14.
  static std::int32_t getWidth(std::int32_t sizeClass, bool large);

  // The picture "<name>_<code>.png". A missing file gives the substitute picture of its size (the
  // normal one also for an active code) and writes one log item; later requests for it are
  // answered from the cache without a further item.
  QPixmap loadPixmap(const WString& name, const WString& code);
  // The picture of the class's code; raises "Unknown usage." for a class without one.
  QPixmap getPixmap(std::int32_t sizeClass, const WString& name);
  // The icon of the class's codes; raises "Unknown usage." for a class without them. The active
  // pictures are the Active mode, and for class 8 the On state of the Normal mode.
  QIcon getIconSet(std::int32_t sizeClass, const WString& name);

  // The number of pictures in this provider's cache, and in the shared substitute cache.
  std::size_t cachedCount() const;
  static std::size_t cachedSubstituteCount();

  // Deletes this provider's cached pictures.
  void freeCache();

 private:
  using PixmapCache = zor::base::Cache<WString, QPixmap>;

  PixmapCache& cache();

  util::EmbeddedArchiveHandler archive_;
  std::size_t capacity_;
  std::unique_ptr<PixmapCache> cache_;
};

// The toolkit's images.
QPixmap getPixmap(std::int32_t sizeClass, const WString& name);
QIcon getIconSet(std::int32_t sizeClass, const WString& name);
ImageProviderBase& toolkitImageProvider();

// Deletes the cached pictures of every provider and the substitutes. It runs when the application
// object is destroyed, before Qt's graphics go; a later request fills the caches again.
void freeImageCaches();

}  // namespace qt
}  // namespace ui
}  // namespace zor
