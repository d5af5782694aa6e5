// The fault report: a fault that ends the door is told on the operator's
// screen and appended as one line to SORREL.ERR, the log the sysop reads
// after the call; a log that cannot be written still leaves the line where
// the operator can see it. Nothing of it is sent to the caller.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "seams/clock.h"
#include "seams/console.h"

namespace tarvo {

// Reports a fault on the local screen, appends its line to SORREL.ERR in the
// current directory (with the detail naming what failed, when given) and ends
// the program (throws ProgramEnd). When the log cannot be written, the line
// goes to the console and to lastResort, if any.
[[noreturn]] void ErrorReport(Console& console, Clock& clock, int16_t errorNumber, int16_t location,
                              std::string_view detail = {}, std::ostream* lastResort = nullptr);

// Appends the fault's line to SORREL.ERR in the current directory without
// ending the program; a detail naming what failed follows the line when given.
// Returns false when the log could not be written.
bool LogFault(Clock& clock, int16_t errorNumber, int16_t location, std::string_view detail = {});

// LogFault; a fault the log cannot take (a full disk) is still told: its line
// on the console, and on lastResort (standard error when that is not the
// caller's line) when given. False when the log could not be written.
bool LogFaultOrTell(Console& console, Clock& clock, int16_t errorNumber, int16_t location,
                    std::string_view detail, std::ostream* lastResort);

// The report's text for an error number ("Undefined error" for unknown ones).
std::string_view ErrorText(int16_t errorNumber);

}  // namespace tarvo
