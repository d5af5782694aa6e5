// CHAIN.TXT, drop-file kind 5 (WWIV's): read from its bytes, never written
// back.
#pragma once

#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"

namespace tarvo {

// The record started with the fields of the file's first 29 lines; lines
// missing at its end are empty, so every file is read.
DropFileReading ReadChainTxt(CallerRecord started, std::string_view bytes);

}  // namespace tarvo
