/*
 * Builds an installer file from a program image, a payload folder and an install script. Every
 * source the script names is checked first, and a bad one raises with its name. The program's
 * bytes are then copied into a ".partial" file, followed by an archive holding each payload file,
 * encrypted with a password derived from the CRC-32 of its bytes, and finally the script as XML
 * under the script entry with the script password. The partial file takes the output's name only
 * after all of this succeeds, and any failure deletes it.
 */
#include "installerbuilder.h"

#include <algorithm>

#include "streamcontent.h"
#include "zor/app/install/records.h"
#include "zor/app/install/scriptloader.h"
#include "zor/app/install/secrets.h"
#include "zor/base/io/filestream.h"
#include "zor/base/io/memorystream.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/os/recursivefilesystemparser.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/util/crc32.h"
#include "zor/util/zipfile.h"
#include "zor/xml/arraywriter.h"

namespace zor::app::install {

namespace {

using base::SmartPointer;

// Source location passed with every raised message.
const char* const kFile = "tools/mkinstaller/installerbuilder";

// The software module named in the comment of the script document: the installer.
constexpr std::int16_t kInstallerModule = 4;

// Whether the source names a file inside the payload folder: relative, without drive, ".." or an
// empty component, and not the script entry.
bool isPayloadName(const os::WindowsPath& source) {
  // For example, "bin\tool.dll" passes, while "C:\x", "..\x", "bin\.\x" and the script entry's own
  // name are refused.
  const WString& text = source.getText();
  if (text.empty() || source.isAbsolute(text) || text.find(u':') != WString::npos) return false;
  if (os::WindowsPath(scriptEntryName) == source) return false;
  std::vector<WString> components;
  StringConverter::split(text, u"\\", components);
  return std::none_of(components.begin(), components.end(),
                      [](const WString& component) { return component.empty() || component == u"." || component == u".."; });
}

void checkSources(const SmartPointer<InstallScript>& script, const os::WindowsPath& payloadFolder) {
  // Files are checked in script order, and for each file the name comes first, then duplicates,
  // then existence; the first failing file raises and ends the check.
  std::vector<os::WindowsPath> seen;
  for (std::uint32_t i = 0; i < script->countFiles(); ++i) {
    os::WindowsPath source = script->getFile(i)->getSource();
    if (!isPayloadName(source)) {
      raise(MSG_SourceNameNotValid, FNC_checkSources, CLS_InstallerBuilder, kFile, 49,
            makeArguments(source.getText()));
    }
    if (std::find(seen.begin(), seen.end(), source) != seen.end()) {
      raise(MSG_SourceNamedTwice, FNC_checkSources, CLS_InstallerBuilder, kFile, 53, makeArguments(source.getText()));
    }
    if (!os::FileSystem::isFile(payloadFolder / source)) {
      raise(MSG_SourceFileMissing, FNC_checkSources, CLS_InstallerBuilder, kFile, 56, makeArguments(source.getText()));
    }
    seen.push_back(source);
  }
}

void addEntry(util::Zipfile& archive, const os::WindowsPath& path, const std::string& bytes,
              const util::ZipPassword& password, const os::WindowsFileProperties& properties) {
  // The entry is opened and closed even when the content is empty, so an empty file still gets its
  // entry.
  archive.openWriteStream(path, password, properties);
  if (!bytes.empty()) {
    archive.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  }
  archive.closeStream();
}

void writeInstaller(const os::WindowsPath& program, const os::WindowsPath& payloadFolder,
                    const SmartPointer<InstallScript>& script, const os::WindowsPath& target) {
  SmartPointer<base::FileStream> installer(new base::FileStream);
  // The program's bytes are written first, and the archive follows them in the same stream.
  installer->open(target, 3);
  {
    SmartPointer<base::FileStream> image(new base::FileStream);
    image->open(program, 1);
    base::copyStream(*image, *installer, 4096);
    image->close();
  }
  SmartPointer<util::Zipfile> archive(new util::Zipfile(installer, true));
  for (std::uint32_t i = 0; i < script->countFiles(); ++i) {
    os::WindowsPath source = script->getFile(i)->getSource();
    os::WindowsPath path = payloadFolder / source;
    SmartPointer<base::FileStream> file(new base::FileStream);
    file->open(path, 1);
    std::string bytes = contentOf(*file);
    file->close();
    // Each entry's password depends on its plain content through its CRC-32, so a file whose bytes
    // change gets a different password.
    std::uint32_t crc = util::updateCrc32(util::crc32Initial, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    addEntry(*archive, source, bytes, payloadEntryPassword(crc), os::WindowsFileProperties(path));
  }
  SmartPointer<base::MemoryStream> document(new base::MemoryStream(4096));
  Vrmbc written;
  // The script is written as a storable document, with the installer module number in the
  // document's comment.
  xml::ArrayWriter::writeToStream(written, kInstallerModule, document, SmartPointer<base::Storable>(script));
  // The script entry takes the program's file properties, with the attributes replaced by 0x20.
  os::WindowsFileProperties properties(program);
  properties.setAttributes(0x20);
  addEntry(*archive, os::WindowsPath(scriptEntryName), contentOf(*document), secrets::scriptPassword.getBytes(),
           properties);
  // The archive is committed before the installer stream is closed, since the archive writes into
  // that stream.
  archive->commit();
  installer->close();
}

// Removes what a failed build left; a failure of that is dropped for the build's own.
void removeQuietly(const os::WindowsPath& path) {
  // Any zor::Exception raised here is dropped, so the exception that buildInstaller rethrows is
  // the build's own.
  try {
    if (os::FileSystem::exists(path)) os::FileSystem::deleteFile(path);
  } catch (const Exception&) {
  }
}

}  // namespace

std::vector<os::WindowsPath> listPayloadFiles(const os::WindowsPath& folder) {
  std::vector<os::WindowsPath> files;
  // The parser's walk order is replaced by a sort on the path texts, using the path's own
  // comparison.
  for (os::RecursiveFileSystemParser parser(folder, WString()); parser.isValid(); parser.next()) {
    files.push_back(parser.current());
  }
  std::sort(files.begin(), files.end(),
            [](const os::WindowsPath& a, const os::WindowsPath& b) { return a.compare(a.getText(), b.getText()) < 0; });
  return files;
}

void buildInstaller(const os::WindowsPath& program, const os::WindowsPath& payloadFolder,
                    const SmartPointer<InstallScript>& script, const os::WindowsPath& output) {
  checkSources(script, payloadFolder);
  os::WindowsPath partial(output.getText() + u".partial");
  // A partial file left by an earlier build is removed before writing starts.
  if (os::FileSystem::exists(partial)) os::FileSystem::deleteFile(partial);
  try {
    writeInstaller(program, payloadFolder, script, partial);
    if (os::FileSystem::exists(output)) os::FileSystem::deleteFile(output);
    os::FileSystem::rename(partial, output);
  } catch (...) {
    removeQuietly(partial);
    throw;
  }
}

}  // namespace zor::app::install
