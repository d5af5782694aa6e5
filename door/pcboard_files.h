// The files of the two PCBoard kinds at run time: read from the file system,
// found without regard to case, with PCBOARD.DAT's path from the environment
// when PCBDAT names one; and the files their writers hand back, replaced.
#pragma once

#include <vector>

#include "dropfile/pcboard_records.h"

namespace tarvo {

PcboardFiles PcboardFilesOnDisk();

// Each file replaced whole, in the order given.
void ReplacePcboardFiles(const std::vector<PcboardFileOut>& files);

}  // namespace tarvo
