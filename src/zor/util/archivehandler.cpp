/*
 * Defines the out-of-line virtual destructors of the visitor and handler interfaces.
 */
#include "zor/util/archivehandler.h"

namespace zor::util {

ArchiveVisitor::~ArchiveVisitor() = default;

ArchiveHandler::~ArchiveHandler() = default;

}  // namespace zor::util
