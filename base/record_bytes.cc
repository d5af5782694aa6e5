// Each field is put together and taken apart with shifts, one byte at a time,
// so that a record reads the same on a host of any byte order or alignment.
#include "base/record_bytes.h"

#include <algorithm>

#include "base/text.h"

namespace tarvo {

// Turns numbers and texts into the bytes of a record held in a string, and back. The wider numbers
// are built on the single-byte pair, which deals in unsigned bytes so that no sign spreads into
// the shifted bits. The writers overwrite in place, so the record must already have its length.
uint8_t ByteAt(std::string_view record, size_t offset) {
  return static_cast<uint8_t>(record[offset]);
}

int16_t Int16At(std::string_view record, size_t offset) {
  // Bytes FE FF make 0xFFFE, which the signed cast reads as -2.
  const auto bits = static_cast<uint16_t>(ByteAt(record, offset) | ByteAt(record, offset + 1) << 8);
  return static_cast<int16_t>(bits);
}

int32_t Int32At(std::string_view record, size_t offset) {
  uint32_t bits = 0;
  // Goes from the highest byte down; the test comes before the decrement, so the unsigned i ends
  // the loop after byte 0.
  for (size_t i = 4; i-- > 0;) bits = bits << 8 | ByteAt(record, offset + i);
  return static_cast<int32_t>(bits);
}

void PutByte(std::string& record, size_t offset, uint8_t value) {
  record[offset] = static_cast<char>(value);
}

void PutInt16(std::string& record, size_t offset, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  PutByte(record, offset, static_cast<uint8_t>(bits));
  PutByte(record, offset + 1, static_cast<uint8_t>(bits >> 8));
}

void PutInt32(std::string& record, size_t offset, int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i, bits >>= 8)
    PutByte(record, offset + i, static_cast<uint8_t>(bits));
}

std::string RawField(std::string_view record, size_t offset, size_t width) {
  return std::string(record.substr(offset, width));
}

std::string TextField(std::string_view record, size_t offset, size_t width) {
  std::string text = RawField(record, offset, width);
  // Must precede Trim, which removes only spaces.
  std::replace(text.begin(), text.end(), '\0', ' ');
  return Trim(text);
}

void PutTextField(std::string& record, size_t offset, size_t width, std::string_view text) {
  std::string field(text.substr(0, width));
  // Exactly width bytes then replace width bytes, so later fields keep their offsets.
  field.resize(width, ' ');
  record.replace(offset, width, field);
}

}  // namespace tarvo
