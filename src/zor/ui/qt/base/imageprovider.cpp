/*
 * Builds one image provider on the log image table at first use and never deletes it; both free
 * functions forward to it.
 */
#include "zor/ui/qt/base/imageprovider.h"

#include "zor/ui/qt/kernel/imagetables.h"

namespace zor::ui::qt::base {

ImageProviderBase& logImageProvider() {
  static auto* provider = new ImageProviderBase(logImageTable());
  return *provider;
}

QPixmap getPixmap(std::int32_t sizeClass, const WString& name) { return logImageProvider().getPixmap(sizeClass, name); }

QIcon getIconSet(std::int32_t sizeClass, const WString& name) { return logImageProvider().getIconSet(sizeClass, name); }

}  // namespace zor::ui::qt::base
