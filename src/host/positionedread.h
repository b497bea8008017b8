// Files read at positions: every read names its own offset and no file position is shared, so
// several threads read one open file at once (ReadFile with an offset). Also the number of
// processors the process may run on, to size a pool of readers.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct PositionedFileObject;
using PositionedFile = PositionedFileObject*;  // null is the invalid handle

// Opens an existing file for reading, shared for reading and writing as createFile shares it (a
// shared lock). Null on failure with the last error set: 2 or 3 when it is missing, 5 for a
// directory, 32 when another handle holds it exclusively.
PositionedFile openPositionedFile(const std::string& path);
// Reads at `offset` until `count` bytes or the end of the file; `read` is what came. Safe to call
// from several threads on one handle.
bool readAt(PositionedFile file, std::uint64_t offset, void* buffer, std::uint32_t count, std::uint32_t& read);
// The size of the file now.
bool getPositionedFileSize(PositionedFile file, std::uint64_t& size);
bool closePositionedFile(PositionedFile file);

// The processors the calling process may run on (its affinity), at least 1.
std::uint32_t getAvailableProcessorCount();

}  // namespace host
