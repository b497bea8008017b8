/*
 * Opens encrypted settings archives. The constructor builds the base ZipArchive with
 * archiveflag::closed and then calls reopen with the caller's flags. makeHandler first opens the
 * file directly to read or create the manifest. It derives the password from the manifest and
 * gives it to that handler and to the archive. With the shadow-copy flag, it then drops the direct
 * handler and hands the same manifest to a shadow handler, so the password always matches the
 * manifest that is kept.
 */
#include "zor/util/encryptedziparchive.h"

#include <utility>

#include "zor/base/codec/textwriter.h"
#include "zor/base/codec/utf16encoder.h"
#include "zor/base/io/memorystream.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/util/archivesecrets.h"
#include "zor/util/records.h"
#include "zor/util/zipcryptokeys.h"
#include "zor/util/zipdecryptionstream.h"
#include "zor/util/zipfilehandler.h"

namespace zor::util {

namespace {

const char* const kSource = "util/encryptedziparchive";

}  // namespace

EncryptedZipArchive::EncryptedZipArchive(const os::WindowsPath& path, std::uint32_t flags, bool appendMode)
    : ZipArchive(path, archiveflag::closed, appendMode) {
  reopen(flags);
}

std::unique_ptr<ArchiveHandler> EncryptedZipArchive::makeHandler(std::uint32_t flags) {
  if ((flags & archiveflag::closed) != 0) return nullptr;
  const bool readOnly = (flags & archiveflag::readOnly) != 0;
  // The shadow-copy bit is masked off so that the manifest is always read or created through a
  // direct handler.
  std::unique_ptr<ArchiveHandler> direct = makeZipHandler(flags & ~archiveflag::shadowCopy);
  if (direct == nullptr) return nullptr;
  if (readOnly) {
    // Without a manifest there is no creation time to derive the password from.
    if (!loadManifest(*direct)) raise(MSG_WrongFormat, FNC_makeHandler, CLS_EncryptedZipArchive, kSource, 37);
  } else {
    createManifest(*direct);
  }
  // The manifest exists here in both branches: it was loaded, or creating it would have put one in
  // place.
  ZipPassword password = derivePassword(*direct->getManifest());
  dynamic_cast<ZipfileHandlerBase&>(*direct).setPassword(password);
  setPassword(password);
  if ((flags & archiveflag::shadowCopy) == 0) return direct;

  // The shadow handler keeps the manifest the password came from.
  std::unique_ptr<ArchiveManifest> manifest = direct->takeManifest();
  // The direct handler is released before a second handler is made on the same file.
  direct.reset();
  std::unique_ptr<ArchiveHandler> shadow = makeZipHandler(flags);
  shadow->setManifest(std::move(manifest));
  shadow->setManifestLoaded(true);
  return shadow;
}

ZipPassword EncryptedZipArchive::derivePassword(const ArchiveManifest& manifest) {
  // A fresh key schedule is built from the settings-archive key, so earlier calls never affect the
  // result.
  auto keys = std::make_unique<ZipCryptoKeys>(secrets::settingsArchiveKey.getBytes());
  base::SmartPointer<base::MemoryStream> memory(new base::MemoryStream(4096));
  base::StreamPointer cipher(new ZipDecryptionStream(base::StreamPointer(memory.getBody()), std::move(keys)));
  {
    // The writer lives in its own block so that it is destroyed before the memory buffer is read
    // below.
    base::TextWriter writer(cipher, new base::Utf16Encoder());
    // Only the low 32 bits of the creation time are used. For example, 0x5F3A1C00 is written as
    // the text "5F3A1C00", which is 16 UTF-16 bytes that pass through the cipher stream.
    writer.write(StringConverter::uintToHexWString(static_cast<std::uint32_t>(manifest.getCreationTime().getTime()),
                                                   true, 8));
  }
  // The password is the cipher output left in the memory stream, with as many bytes as it holds.
  return ZipPassword(memory->getBuffer(), memory->getBuffer() + memory->getSize());
}

}  // namespace zor::util
