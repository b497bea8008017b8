/*
 * Finds the running executable's path through /proc/self/exe and hands it back as a Windows path.
 */
#include "host/module.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/drives.h"
#include "host/error.h"

namespace host {

bool getModuleFileName(std::string& path) {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) {
      setLastErrorFromErrno(errno);
      return false;
    }
    // readlink adds no terminator and gives no sign of truncation, so a result that fills the
    // whole buffer is read again with twice the room.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      path = toWindowsPath(std::string(buffer.data(), static_cast<std::size_t>(n)));
      setLastError(error::Success);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace host
