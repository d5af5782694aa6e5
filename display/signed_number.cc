/*
 * Joins sign, digits and trailing blank, so 0 gives " 0 ".
 */
#include "display/signed_number.h"

namespace tarvo {

std::string SignedNumberText(int value) {
  const long magnitude = value < 0 ? -static_cast<long>(value) : value;
  return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

}  // namespace tarvo
