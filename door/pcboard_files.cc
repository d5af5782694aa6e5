// The run-time side of the PCBoard kinds: the pure readers and writers get
// their files from here, so they can be tested on bytes alone.
#include "door/pcboard_files.h"

#include <sys/types.h>

#include <cstdlib>

#include "base/fault.h"
#include "base/files.h"

namespace tarvo {

PcboardFiles PcboardFilesOnDisk() {
  const char* pcbdat = std::getenv("PCBDAT");
  return {
      .whole =
          [](const std::string& path, int16_t location) {
            return ReadWholeFile(path, location, FaultModule::kDropFile);
          },
      .range =
          [](const std::string& path, uint64_t offset, size_t length, int16_t location) {
            return ReadFileRange(path, static_cast<off_t>(offset), length, location,
                                 FaultModule::kDropFile);
          },
      .pcbdat = pcbdat == nullptr ? "" : pcbdat,
  };
}

void ReplacePcboardFiles(const std::vector<PcboardFileOut>& files) {
  for (const PcboardFileOut& file : files) {
    ReplaceFile(file.path, file.bytes, file.location, FaultModule::kDropFile);
  }
}

}  // namespace tarvo
