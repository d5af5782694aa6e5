// Leaving the door: the farewell lines when asked for, the drop file written
// back exactly once, the line released, exit code 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/fault.h"
#include "session/session.h"

namespace tarvo {

// Whether the caller is thanked before the door ends. A caller who has gone
// (or a door that never got as far as a caller) is not.
enum class Farewell : int8_t { kNone, kSay };

// The farewell a text answer asks for: "Y" in either case says it, any other
// text does not.
Farewell FarewellAnswer(std::string_view answer);

// Ends the program (throws ProgramEnd) for the reason given.
[[noreturn]] void ExitDoor(Session& s, Farewell farewell, EndReason reason);

}  // namespace tarvo
