// One Unicode character written as UTF-8: for screens drawn from a terminal
// model's cells.
#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace tarvo
