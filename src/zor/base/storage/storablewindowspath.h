// The storable form of a file-system path, kept relative to an optional base directory.
#pragma once

#include "zor/base/storage/storable.h"
#include "zor/os/windowspath.h"

namespace zor::base {

// The source of a base directory. The object that implements it must also be a
// SmartWeakBodyTmpl<Mutex> body, so that a link can keep it alive.
class PathProvider {
 public:
  virtual ~PathProvider();
  virtual os::WindowsPath getBasePath() const = 0;
};

// A shared link to a path provider: the provider and a counted pointer to the same object as a body,
// which keeps it alive while the link exists. Copies share the provider.
class PathProviderLink {
 public:
  PathProviderLink() = default;
  // A provider that is not a body is a fatal error of a failed downcast.
  explicit PathProviderLink(PathProvider* provider);

  PathProvider* get() const { return provider_; }
  bool isValid() const { return provider_ != nullptr; }
  // The provider's base path; a fatal error of a null pointer without provider.
  os::WindowsPath getBasePath() const;

 private:
  PathProvider* provider_ = nullptr;
  SmartPointer<SmartWeakBodyTmpl<Mutex>> body_;
};

// Stored under the key "path" (WString). With a provider, a relative path is resolved against the
// provider's base directory when it is set, and an absolute path is stored relative to it when that is
// possible (otherwise as it is).
class StorableWindowsPath : public Storable {
  ZOR_IDENTITY(classid::StorableWindowsPath, u"StorableWindowsPath", Storable)
 public:
  // Empty path, no provider (the class factory's form).
  StorableWindowsPath();
  // No provider; setPath(path).
  explicit StorableWindowsPath(const os::WindowsPath& path);
  // The path and the link; the provider is shared.
  StorableWindowsPath(const StorableWindowsPath& other);
  ~StorableWindowsPath() override;

  // Replaces the link when `provider` differs from the current one (null for none), then calls
  // setPath with the current path, so that a relative path is resolved against the new base.
  virtual void setBaseDirectoryProvider(PathProvider* provider);
  virtual PathProviderLink getBaseDirectoryProvider() const;

  const os::WindowsPath& getPath() const { return path_; }
  // Without provider, for an absolute path or for an empty one, stores `path` and answers false.
  // Otherwise stores the base path joined with `path`, normalized, and answers true.
  bool setPath(const os::WindowsPath& path);

  void write(Array& array) override;
  // Reads "path" and calls setPath with it; the flag is ignored. A missing key raises and leaves the
  // path as it was.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  // Destroyed in reverse order: the link goes first.
  os::WindowsPath path_;
  PathProviderLink link_;
};

}  // namespace zor::base
