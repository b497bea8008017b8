// The images of the log views, from the table of their own library.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <cstdint>

#include "zor/types.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"

namespace zor {
namespace ui {
namespace qt {
namespace base {

QPixmap getPixmap(std::int32_t sizeClass, const WString& name);
QIcon getIconSet(std::int32_t sizeClass, const WString& name);
ImageProviderBase& logImageProvider();

}  // namespace base
}  // namespace qt
}  // namespace ui
}  // namespace zor
