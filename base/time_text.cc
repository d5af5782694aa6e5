// Fixed-width, zero-padded digits for the door's dates and times, built by
// hand rather than with strftime, so that the texts never depend on the
// host's locale.
#include "base/time_text.h"

namespace tarvo {
namespace {

// The field's last digits, with leading zeros: a clock field always has two.
std::string Digits(int value, int width) {
  std::string text(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i, value /= 10) {
    text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
  }
  return text;
}

}  // namespace

std::string HhMm(const LocalTime& t) { return Digits(t.hour, 2) + ":" + Digits(t.minute, 2); }

std::string HhMmSs(const LocalTime& t) { return HhMm(t) + ":" + Digits(t.second, 2); }

std::string MmDdYyyy(const LocalTime& t) {
  return Digits(t.month, 2) + "-" + Digits(t.day, 2) + "-" + Digits(t.year, 4);
}

std::string MmDdYy(const LocalTime& t) {
  return Digits(t.month, 2) + "-" + Digits(t.day, 2) + "-" + Digits(t.year, 2);
}

}  // namespace tarvo
