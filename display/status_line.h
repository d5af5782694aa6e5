// The operator's status bar on rows 24 and 25 of the local screen: who is on
// line and how much time is left, so the sysop watching a node sees the call
// at a glance. Drawn on the local console only.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace tarvo {

// What StatusLine draws: the whole bar, or only its clocks and time figures.
enum class StatusBar : int8_t { kWhole, kClocksOnly };

// Draws the part asked for; over the help bar it draws the whole bar. Returns
// the part drawn.
StatusBar StatusLine(Session& s, StatusBar part);

}  // namespace tarvo
