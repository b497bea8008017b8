#include "zor/os/filebase.h"

namespace zor::os {

FileBase::~FileBase() = default;

}  // namespace zor::os
