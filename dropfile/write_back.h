// A drop file written back keeps what the door left alone exactly as the BBS
// wrote it: the door reads some fields clamped (32768 as 32767), wrapped (a
// 32-bit count as 16 bits) or normalised (trimmed, "y" as not "Y"), and
// writing those readings back would change the BBS's data. So a writer builds
// its output twice, once from the record as it was read and once from the
// record now; only where the two differ does the door's output replace the
// bytes that were found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// A fixed-length record: byte by byte, found where writtenAsFound equals
// written, written elsewhere. All three have the same length.
std::string KeepUnchangedBytes(std::string_view found, std::string_view writtenAsFound,
                               std::string_view written);

// A file of lines, each ended by CR LF: the text of each line of found where
// the writer's line for the record as read equals its line now, the new line
// elsewhere. Lines after the writer's last, and anything after a Ctrl-Z, stay.
std::string KeepUnchangedLines(std::string_view found, const std::vector<std::string>& linesAsFound,
                               const std::vector<std::string>& lines);

}  // namespace tarvo
