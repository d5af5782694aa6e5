// The files are written line by line from the setup's fields, so a test
// names only the fields it varies.
#include "support/door_setup.h"

#include <fstream>
#include <sstream>

#include "support/dropfile_fixture.h"

namespace tarvo::testing {

std::vector<std::string> DoorSysLines(const DoorSysSetup& caller) {
  return {caller.port,
          caller.speed,
          "8",
          "1",
          "19200",
          caller.localDisplay ? "Y" : "N",
          "N",
          "N",
          "N",
          caller.name,
          "HELSINKI",
          "555-0100",
          "555-0101",
          "SECRET",
          "100",
          "5",
          "12/01/95",
          "3600",
          std::to_string(caller.minutesLeft),
          caller.graphics,
          "23",
          "N",
          "1",
          "1",
          "12/31/99",
          "7",
          "Z",
          "3",
          "4",
          "0",
          "9999",
          "01/01/70",
          "C:\\BBS\\",
          "C:\\BBS\\GEN\\",
          "SAM SYSOP",
          "JOHNNY",
          "00:00",
          "Y",
          "Y",
          "Y",
          "7",
          "0",
          "12/01/95",
          caller.logonTime,
          "09:00",
          "999",
          "0",
          "0",
          "0",
          "A COMMENT",
          "0",
          "0"};
}

std::string WriteDoorSetup(const std::string& dir, const DoorSysSetup& caller) {
  const std::string dropFile = WriteFile(dir, "DOOR.SYS", CrLfLines(DoorSysLines(caller)));
  return WriteFile(dir, "tarvo.cfg", CrLfLines({dropFile, "  My BBS  ", "Sam", "Sysop"}));
}

std::vector<std::string> ReadCrLfLines(const std::string& path) {
  // Binary mode keeps the CR LF pairs that the split looks for.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  std::vector<std::string> lines;
  size_t start = 0;
  // Blank lines are kept, and text after the last CR LF is not returned: "ab\r\n\r\nc" gives "ab"
  // and "". A file that cannot be opened gives no lines.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

}  // namespace tarvo::testing
