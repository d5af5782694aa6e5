// The sample records are laid out by offset with their own little-endian
// writer, apart from the door's.
#include "support/pcboard_samples.h"

#include "base/fault.h"

namespace tarvo::testing {

// Builds PCBoard records in memory and serves them from a map of paths to bytes. Each record
// begins as a seeded pattern and then has its known fields written over it by offset, so the
// pattern must come first. MemoryNode joins the records into a node folder, FilesIn lets a reader
// reach such a map, and Store puts a writer's results back where the next read finds them.
void SetLe(std::string& bytes, size_t offset, int64_t value, size_t width) {
  // The cast keeps the two's complement bits, so -9 in two bytes becomes F7 FF. The record must
  // already reach offset + width.
  const auto bits = static_cast<uint64_t>(value);
  for (size_t i = 0; i < width; ++i)
    bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The record keeps its length only while the text ends inside it; text running past the end would
// lengthen it.
void SetText(std::string& bytes, size_t offset, std::string_view text) {
  bytes.replace(offset, text.size(), text);
}

std::string PatternBytes(size_t size, int seed) {
  std::string bytes(size, '\0');
  // Filler stays within 0x80 to 0xE0, so it is never NUL or ASCII; seed 1 begins 81 88 8F.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(0x80 + (i * 7 + seed) % 97);
  return bytes;
}

std::string SamplePcboardSys() {
  std::string r = PatternBytes(128, 1);
  SetText(r, 0, "-1 0-1 0");  // display, printer, page bell, caller alarm
  SetText(r, 8, "N");
  SetText(r, 9, "-1");
  SetText(r, 11, "Y");
  SetText(r, 12, "U");
  SetText(r, 13, "38400");
  SetText(r, 18, "14400");
  SetLe(r, 23, 3, 2);
  SetText(r, 25, "JOHN           ");
  SetText(r, 40, "SECRET      ");
  // 605 minutes after midnight, the same time as the text at offset 56.
  SetLe(r, 52, 10 * 60 + 5, 2);
  SetLe(r, 54, 12, 2);
  SetText(r, 56, "10:05");
  SetLe(r, 61, 90, 2);
  SetLe(r, 63, 2048, 2);
  SetText(r, 65, "\x05");
  SetText(r, 80, "ENG ");
  SetText(r, 84, "JOHN Q PUBLIC            ");
  SetLe(r, 109, 45, 2);
  SetLe(r, 111, 3, 1);
  SetText(r, 125, "2");
  return r;
}

std::string SampleUserRecord() {
  std::string u = PatternBytes(400, 2);
  SetText(u, 25, "SPRINGFIELD, IL         ");
  SetText(u, 61, "217-555-0101 ");
  SetText(u, 74, "217-555-0199 ");
  SetText(u, 87, "931231");
  SetText(u, 98, "YZ");  // expert mode, protocol
  SetText(u, 101, "950702");
  SetLe(u, 107, 110, 1);
  SetLe(u, 108, 321, 2);
  SetLe(u, 110, 23, 1);
  SetLe(u, 111, 7, 2);
  SetLe(u, 113, 40000, 2);  // past 32767: a signed word
  SetText(u, 123, "Likes the ANSI art            ");
  SetLe(u, 183, 33, 2);
  SetText(u, 185, "951231");
  return u;
}

std::string SampleUsersSys() {
  std::string r = PatternBytes(258, 3);
  // Zero has to be written, or the nonzero filler would stand here.
  SetLe(r, 39, 0, 1);
  // Counted NULs, since a literal would end at its first one; 13 + 13 bytes reach offset 66.
  SetText(r, 40, std::string("JOHN Q PUBLIC") + std::string(13, '\0'));
  SetText(r, 66, std::string("SPRINGFIELD IL") + std::string(11, '\0'));
  SetText(r, 91, std::string("SECRET") + std::string(7, '\0'));
  SetText(r, 104, std::string("217-555-0101") + std::string(2, '\0'));
  SetText(r, 118, "217-555-0199  ");
  SetText(r, 134, "09:30 ");
  SetLe(r, 140, 1, 1);
  SetText(r, 141, "Z");
  SetLe(r, 145, 110, 2);
  SetLe(r, 147, 321, 2);
  SetLe(r, 149, 23, 1);
  SetLe(r, 150, 7, 2);
  SetLe(r, 152, -9, 2);
  SetLe(r, 154, 123456, 4);
  SetText(r, 158, std::string("Likes ANSI") + std::string(21, '\0'));
  SetLe(r, 220, 33, 2);
  SetLe(r, 226, 4, 2);
  SetLe(r, 228, 7654321, 4);
  SetLe(r, 232, 1234567, 4);
  SetLe(r, 236, 0, 1);
  SetLe(r, 250, 12, 4);
  SetLe(r, 254, 5, 4);
  return r;
}

std::string MarkedUpdated(std::string usersSys) {
  SetLe(usersSys, 39, 1, 1);
  SetText(usersSys, 134, "14:07 ");
  return usersSys;
}

std::string PcboardDat(const std::string& usersFile, int lineCount) {
  std::string bytes;
  for (int line = 1; line <= lineCount; ++line) {
    // With lineCount below 29 no line names the user file.
    bytes += (line == 29 ? usersFile : "line " + std::to_string(line)) + "\r\n";
  }
  return bytes;
}

PcboardFiles FilesIn(const MemoryFiles& files, const std::string& pcbdat) {
  const auto held = [&files](const std::string& path, int16_t location) -> const std::string& {
    const auto found = files.find(path);
    if (found == files.end()) {
      throw Fault(kFileNotFound, location, FaultModule::kDropFile, "open " + path + ": missing");
    }
    return found->second;
  };
  // Both readers copy held, a local that is gone once they are called.
  return {
      .whole = [held](const std::string& path, int16_t location) { return held(path, location); },
      .range =
          [held](const std::string& path, uint64_t offset, size_t length, int16_t location) {
            const std::string& bytes = held(path, location);
            // substr throws when the offset lies beyond the end, hence the test; in 1600 bytes,
            // 400 asked at 1500 yield 100.
            return offset < bytes.size() ? bytes.substr(offset, length) : std::string();
          },
      .pcbdat = pcbdat,
  };
}

MemoryFiles MemoryNode(const std::string& pcboardSys) {
  // The 800 filler bytes are two 400-byte records, which makes the sample the third.
  return {
      {"/node/PCBOARD.SYS", pcboardSys},
      {"/node/PCBOARD.DAT", PcboardDat("/node/USERS")},
      {"/node/USERS", PatternBytes(800, 4) + SampleUserRecord() + PatternBytes(400, 5)},
  };
}

void Store(MemoryFiles& files, const std::vector<PcboardFileOut>& written) {
  for (const PcboardFileOut& file : written) files[file.path] = file.bytes;
}

}  // namespace tarvo::testing
