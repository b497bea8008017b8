/*
 * Turns the namedColors table into one Array of Long entries, held in a function-local static and
 * handed out by namedColorList.
 */
#include "zor/base/parameter/namedcolors.h"

#include "zor/base/array/array.h"

namespace zor::base {

SmartPointer<Array> namedColorList() {
  static const SmartPointer<Array> list = [] {
    SmartPointer<Array> colors(new Array());
    for (const NamedColor& entry : namedColors) {
      colors->addLong(entry.name, static_cast<std::int32_t>(entry.color.toRgb()), noNotification);
    }
    return colors;
  }();
  return list;
}

}  // namespace zor::base
