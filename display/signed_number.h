// A number as the door writes it in running text: its sign position (a blank
// or "-"), the digits, one trailing blank: " 53 ", "-1 ".
#pragma once

#include <string>

namespace tarvo {

std::string SignedNumberText(int value);

}  // namespace tarvo
