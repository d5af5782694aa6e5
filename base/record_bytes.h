// Fields of fixed-length binary records, read and written byte by byte: the
// PCBoard files store their numbers low byte first whatever the host does,
// so nothing here casts a struct over the bytes. Offsets count from 0 and the
// caller makes sure the record is long enough for the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

uint8_t ByteAt(std::string_view record, size_t offset);
int16_t Int16At(std::string_view record, size_t offset);
int32_t Int32At(std::string_view record, size_t offset);

void PutByte(std::string& record, size_t offset, uint8_t value);
void PutInt16(std::string& record, size_t offset, int16_t value);
void PutInt32(std::string& record, size_t offset, int32_t value);

// The field's bytes as they stand.
std::string RawField(std::string_view record, size_t offset, size_t width);
// The field's text: NUL bytes (the padding some BBS software uses instead of
// blanks) taken as blanks, then trimmed.
std::string TextField(std::string_view record, size_t offset, size_t width);
// Writes text into the field, cut or padded with blanks to its width.
void PutTextField(std::string& record, size_t offset, size_t width, std::string_view text);

}  // namespace tarvo
