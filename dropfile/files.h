// Files by path, as the door reads and writes them on a case-sensitive host.
// Every failure is a Fault with the classic error number; every writer
// replaces its file whole, so no reader ever finds it half-written.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/fault.h"

namespace tarvo {

// The path to open for reading: the path as given when it exists, otherwise the
// one whose components match it without regard to case; the path as given when
// nothing matches (so that opening it reports the file as missing).
std::string ResolveReadPath(const std::string& path);

// True when the file (found as above) exists and is not a directory.
bool FileExists(const std::string& path);

// The whole file, found as above. Throws Fault(errno's number, location, module).
std::string ReadWholeFile(const std::string& path, int16_t location, FaultModule module);

// Replaces the file with these bytes: written to a new file in the same
// directory (created exclusively, with the old file's permissions), flushed to
// disk, then renamed over the old one. The path is resolved as for reading, so
// a writer writes back the very file that was read.
void ReplaceFile(const std::string& path, std::string_view bytes, int16_t location,
                 FaultModule module);

// Appends bytes to the file (created if missing); opened and closed per call.
void AppendToFile(const std::string& path, std::string_view bytes, int16_t location,
                  FaultModule module);

}  // namespace tarvo
