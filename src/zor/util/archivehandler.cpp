#include "zor/util/archivehandler.h"

#include <utility>

#include "zor/util/archivemanifest.h"

namespace zor::util {

ArchiveVisitor::~ArchiveVisitor() = default;

ArchiveHandler::ArchiveHandler() = default;

ArchiveHandler::~ArchiveHandler() = default;

void ArchiveHandler::setManifest(std::unique_ptr<ArchiveManifest> manifest) { manifest_ = std::move(manifest); }

std::unique_ptr<ArchiveManifest> ArchiveHandler::takeManifest() {
  manifestLoaded_ = false;
  return std::move(manifest_);
}

}  // namespace zor::util
