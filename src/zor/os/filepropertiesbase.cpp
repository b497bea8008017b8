/*
 * Defines the out-of-line virtual destructor of the file-metadata interface.
 */
#include "zor/os/filepropertiesbase.h"

namespace zor::os {

FilePropertiesBase::~FilePropertiesBase() = default;

}  // namespace zor::os
