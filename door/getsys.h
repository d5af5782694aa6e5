// The GETSYS step: the drop file named by DropFilePath read into the caller
// record, the reader chosen by the end of the path. The readers themselves
// are pure (dropfile/); this step reads their files, shows a refusal and
// ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dropfile/drop_file_reading.h"
#include "session/session.h"

namespace tarvo {

// Ends the program with the configuration error for an unknown name, with
// the reader's refusal, or with its Fault.
void GetSys(Session& s);

// The kind whose reader GetSys runs for this upper-cased path, or kNoDropFile
// for a name it does not know.
int16_t DropFileKindForPath(std::string_view path);

// The name a kind's file goes by ("DOOR32.SYS", "DORINFOx.DEF"), empty for
// kNoDropFile; and every such name, in the order the door tries them.
std::string DropFileKindName(int16_t kind);
std::string DropFileKindNames();

// The refusal on the operator's screen, its wait, and the end of the program.
[[noreturn]] void EndWithRefusal(Session& s, const DropFileRefusal& refusal);

}  // namespace tarvo
