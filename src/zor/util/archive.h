// Archives: named containers of entries behind one facade (ZIP files, directories, compiled-in
// tables), which opens entries as streams, lists them, stores and reads objects as XML entries and
// keeps the archive's manifest; and the directories the installer keeps its shared data in.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/storage/arraydependencylist.h"
#include "zor/util/archivehandler.h"
#include "zor/util/archivemanifest.h"
#include "zor/util/embeddedarchivehandler.h"
#include "zor/util/zipentryreader.h"
#include "zor/vrmbc.h"

namespace zor::util {

class ZipfileHandlerBase;

// The facade. Every operation but commit, close and abandon raises "Archive is closed." while the
// archive has no handler. Closing writes the manifest when one is loaded and completes the handler's
// work, unless the archive is read-only: its failures reach the caller of close, whereas the
// destructor only writes them to the log.
class Archive : public base::SmartBodyTmpl<base::Mutex> {
 public:
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  // Closes the archive, writing a failure to the log; while an exception unwinds the stack it
  // abandons the archive instead, so that work cut short is never completed.
  ~Archive() override;

  // A path that names the archive.
  virtual os::WindowsPath getPath() const = 0;
  // The handler for the open flags; null when they leave the archive closed.
  virtual std::unique_ptr<ArchiveHandler> makeHandler(std::uint32_t flags) = 0;

  base::StreamPointer openStream(const os::WindowsPath& path, std::int32_t mode);
  void extractToStream(const os::WindowsPath& path, base::StreamBase& target);
  bool exists(const os::WindowsPath& path);
  os::DirectoryIterator createParser(const os::WindowsPath& directory, const WString& pattern, bool recursive);
  // Every entry below the directory.
  os::DirectoryIterator list(const os::WindowsPath& directory, bool recursive);
  static os::DirectoryIterator endOfList() { return os::DirectoryIterator(); }

  // Writes the XML document of the tree as the entry (opened with mode 4) with the archive's
  // application id, and answers the stored target version written; a loaded manifest keeps the
  // greater of its STD version and that one.
  Vrmbc writeObject(const os::WindowsPath& path, const base::SmartPointer<base::Array>& root);
  // Reads the object of an XML entry through a 4096-byte read buffer (mode 0 builds everything).
  base::SmartPointer<base::Array> readObject(const os::WindowsPath& path, std::int32_t mode,
                                             base::ConversionHandler* handler,
                                             const base::SmartPointer<base::LogSequence>& log,
                                             const base::ConversionExtra& extra);

  // A manifest, read from the manifest entry when there is one, unless one is loaded already.
  void createManifest();
  // Loads the manifest entry; false, leaving no manifest, when there is none.
  bool loadManifest();
  // The handler's manifest; null while none is loaded.
  ArchiveManifest* getManifest();
  // Writes a loaded manifest: its STD version takes the archive's data version when that is
  // greater, its modification time becomes now and its SCD version the running one.
  void writeManifest();
  // Shadow archives only: writes the manifest and makes the handler's changes permanent. Other
  // archives do it when they close.
  void commit();
  // Unless read-only: writes the manifest, then commits (a shadow archive only with commit on
  // close). The handler is released in every case; a failure is raised afterwards.
  void close();
  // Releases the handler without writing anything: the changes since the last commit are dropped
  // and an archive file that is being rebuilt stays as it was.
  void abandon();
  // Closes, then opens again with other flags.
  void reopen(std::uint32_t flags);

  void setApplicationId(std::uint16_t id) { applicationId_ = id; }
  std::uint16_t getApplicationId() const { return applicationId_; }
  void setDataVrm(const Vrmbc& version) { dataVrm_ = version; }
  const Vrmbc& getDataVrm() const { return dataVrm_; }
  std::uint32_t getFlags() const { return flags_; }
  bool isOpen() const { return handler_ != nullptr; }
  // The handler; "Archive is closed." without one.
  ArchiveHandler& checkHandler();

 protected:
  explicit Archive(std::uint32_t flags);

  void setHandler(std::unique_ptr<ArchiveHandler> handler) { handler_ = std::move(handler); }
  // The manifest operations on a handler that the archive does not hold yet.
  void createManifest(ArchiveHandler& handler);
  bool loadManifest(ArchiveHandler& handler);
  void writeManifest(ArchiveHandler& handler);
  base::SmartPointer<base::Array> readObject(ArchiveHandler& handler, const os::WindowsPath& path, std::int32_t mode,
                                             base::ConversionHandler* conversionHandler,
                                             const base::SmartPointer<base::LogSequence>& log,
                                             const base::ConversionExtra& extra);

 private:
  std::unique_ptr<ArchiveHandler> handler_;
  std::uint32_t flags_;
  std::uint16_t applicationId_ = 0;
  Vrmbc dataVrm_ = firstReleaseVrmbc;
};

// An archive in a ZIP file, or appended to another file (append mode). Without the shadow flag it
// works on the file directly; a writable one then builds the new file beside the old one, which it
// replaces when the archive closes.
class ZipArchive : public Archive {
 public:
  ZipArchive(const os::WindowsPath& path, std::uint32_t flags, const ZipPassword& password, bool appendMode,
             bool singlePassword = false);
  ZipArchive(const os::WindowsPath& path, std::uint32_t flags, bool appendMode);

  os::WindowsPath getPath() const override { return path_; }
  std::unique_ptr<ArchiveHandler> makeHandler(std::uint32_t flags) override;

  // Keeps the password and gives it to the handler.
  void setPassword(const ZipPassword& password);
  const ZipPassword& getPassword() const { return password_; }
  bool isAppendMode() const { return appendMode_; }
  std::uint32_t getCrc(const os::WindowsPath& path);
  bool test();
  bool checkPassword(bool firstOnly);

 protected:
  // The handler of these flags for the ZIP file (null for closed flags).
  std::unique_ptr<ArchiveHandler> makeZipHandler(std::uint32_t flags);

 private:
  ZipfileHandlerBase& zipInterface();

  os::WindowsPath path_;
  ZipPassword password_;
  bool appendMode_;
  bool singlePassword_;
};

// A directory as an archive: worked on directly, or with the shadow flag on a private copy that
// commit writes back. Read-only together with shadow copy or create leaves it closed.
class FileArchive : public Archive {
 public:
  FileArchive(const os::WindowsPath& directory, std::uint32_t flags);

  os::WindowsPath getPath() const override { return directory_; }
  std::unique_ptr<ArchiveHandler> makeHandler(std::uint32_t flags) override;

 private:
  os::WindowsPath directory_;
};

// A table compiled into the program, read-only.
class EmbeddedArchive : public Archive {
 public:
  explicit EmbeddedArchive(const EmbeddedArchiveTable& table);

  // "Embedded Archive".
  os::WindowsPath getPath() const override;
  std::unique_ptr<ArchiveHandler> makeHandler(std::uint32_t flags) override;

 private:
  EmbeddedArchiveTable table_;
};

// The all-users application-data directory joined with the translated long name of application 2
// for module id 2, else with the company folder "Torvel".
os::WindowsPath getCompanyDataDirectory(std::int16_t moduleId);
// The user's documents directory.
os::WindowsPath getMyDocumentsDirectory();

}  // namespace zor::util
