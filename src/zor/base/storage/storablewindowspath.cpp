/*
 * A path is resolved against the provider's base directory each time it is set, and it is made
 * relative to that base again when written. The link pairs the provider with a counted pointer to
 * the same object as a body, which keeps the provider alive as long as any path refers to it.
 */
#include "zor/base/storage/storablewindowspath.h"

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/cloneable.h"

namespace zor::base {

namespace {

// A function-local static is built on first use, so the key is ready even during static
// initialization.
const WString& pathKey() {
  static const WString key(u"path");
  return key;
}

}  // namespace

PathProvider::~PathProvider() = default;

PathProviderLink::PathProviderLink(PathProvider* provider)
    : provider_(provider), body_(downcast<SmartWeakBodyTmpl<Mutex>>(provider)) {}

os::WindowsPath PathProviderLink::getBasePath() const {
  // The body is checked before provider_ is dereferenced.
  body_.getValidBody();
  return provider_->getBasePath();
}

StorableWindowsPath::StorableWindowsPath() = default;

StorableWindowsPath::StorableWindowsPath(const os::WindowsPath& path) { setPath(path); }

// The copy shares the link, and so the provider, with the original.
StorableWindowsPath::StorableWindowsPath(const StorableWindowsPath& other)
    : Storable(other), path_(other.path_), link_(other.link_) {}

StorableWindowsPath::~StorableWindowsPath() = default;

void StorableWindowsPath::setBaseDirectoryProvider(PathProvider* provider) {
  // setPath runs even when the provider is the same. An absolute or empty path stays unchanged, so
  // only a relative path such as "a" becomes "<base>\a".
  if (provider != link_.get()) link_ = PathProviderLink(provider);
  setPath(path_);
}

PathProviderLink StorableWindowsPath::getBaseDirectoryProvider() const { return link_; }

bool StorableWindowsPath::setPath(const os::WindowsPath& path) {
  // An empty path stays empty rather than turning into the base directory.
  if (!link_.isValid() || path.isAbsolute(path.getText()) || path.getText().empty()) {
    path_ = path;
    return false;
  }
  os::WindowsPath joined = link_.getBasePath() / path;
  joined.normalize();
  path_ = joined;
  return true;
}

void StorableWindowsPath::write(Array& array) {
  os::WindowsPath stored = path_;
  // Only a local copy is made relative; path_ stays absolute in memory.
  if (link_.isValid() && path_.isAbsolute(path_.getText())) stored.makeRelative(link_.getBasePath());
  array.addWString(pathKey(), stored.getText(), undefinedIid);
}

// Going through setPath resolves a stored relative path against the current provider, which makes
// write and read a round trip.
void StorableWindowsPath::read(Array& array, bool) { setPath(os::WindowsPath(array.getWString(pathKey()))); }

SmartPointer<Storable> StorableWindowsPath::createClone() const {
  return SmartPointer<Storable>(new StorableWindowsPath(*this));
}

}  // namespace zor::base
