// Tests render screens with the door's own terminal model.
#pragma once

#include "display/vterm_screen.h"

namespace tarvo::testing {
using tarvo::Cp437Terminal;
using tarvo::VtermScreen;
}  // namespace tarvo::testing
