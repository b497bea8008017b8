// The compiled-in image tables, written at build time by the image generator.
#pragma once

#include "zor/util/embeddedarchivehandler.h"

namespace zor::ui::qt {

// The toolkit's images (334 files).
util::EmbeddedArchiveTable toolkitImageTable();
// The pictures that stand in for missing images: "Missing_" with every size and mode (18 files).
util::EmbeddedArchiveTable substituteImageTable();

}  // namespace zor::ui::qt

namespace zor::ui::qt::base {

// The log views' images (25 files).
util::EmbeddedArchiveTable logImageTable();

}  // namespace zor::ui::qt::base
