// What the drop files with one value per line (DOOR.SYS, DORINFOx.DEF,
// CALLINFO.BBS, SFDOORS.DAT, CHAIN.TXT, USERINFO.DAT, GTUSER.BBS, DOOR32.SYS)
// share: their lines read trimmed, a table of which line holds which field of
// the caller record, and the lines written back.
//
// Fault locations: each format numbers its own as kind * 100 + the step it had
// reached (GetSys reading the file is step 2, PutSys replacing it step 51), so
// the error log shows which format failed where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/text.h"
#include "dropfile/caller_record.h"
#include "seams/clock.h"

namespace tarvo {

// The path to open and to write back: as configured, else DropFilePath.
const std::string& DropFileOpenPathOf(const CallerRecord& c);

// Exactly count lines of the file, each trimmed: lines missing at its end are
// empty, lines after count are dropped. Lines end at CR LF, CR or LF.
std::vector<std::string> DropFileLines(std::string_view bytes, size_t count);

// The lines, each ended by CR LF.
std::string CrLfJoined(const std::vector<std::string>& lines);

// A line drop file's reader of the fields its bytes give, and its writer's lines.
using TakeLineFile = void (*)(CallerRecord&, std::string_view bytes);
using LinesOfRecord = std::vector<std::string> (*)(const CallerRecord&);

// The drop file read into DropFileBytes as its writer puts it back: the
// writer's lines for the record as it was read (take on the bytes kept, the
// minutes left being the minutes the file held, the run local or not as it
// is) tell which lines the door changed, and only those (and the lines always
// written, from 1) are written anew (dropfile/write_back.h). Without bytes
// read, the lines are written whole.
std::string ChangedLinesBytes(const CallerRecord& c, TakeLineFile take, LinesOfRecord linesOf,
                              std::initializer_list<size_t> alwaysWritten = {});

// A field of the caller record, or of a format's carried lines in it: texts
// are taken and written as they are, numbers read by their numeric value
// (clamped) and written in decimal.
template <class Record>
struct LineFieldOf {
  size_t line;  // from 1
  std::variant<std::string Record::*, int16_t Record::*, int32_t Record::*> field;
};
using LineField = LineFieldOf<CallerRecord>;

template <class Record>
void ReadLineFields(Record& r, const std::vector<std::string>& lines,
                    std::span<const LineFieldOf<std::type_identity_t<Record>>> table) {
  for (const LineFieldOf<Record>& entry : table) {
    const std::string& text = lines.at(entry.line - 1);
    std::visit(
        [&](auto member) {
          auto& field = r.*member;
          using Field = std::remove_reference_t<decltype(field)>;
          if constexpr (std::is_same_v<Field, std::string>) {
            field = text;
          } else if constexpr (std::is_same_v<Field, int16_t>) {
            field = NumberInt16(text);
          } else {
            field = NumberInt32(text);
          }
        },
        entry.field);
  }
}

template <class Record>
void WriteLineFields(const Record& r, std::vector<std::string>& lines,
                     std::span<const LineFieldOf<std::type_identity_t<Record>>> table) {
  for (const LineFieldOf<Record>& entry : table) {
    std::string& text = lines.at(entry.line - 1);
    std::visit(
        [&](auto member) {
          const auto& field = r.*member;
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::string>) {
            text = field;
          } else {
            text = Decimal(field);
          }
        },
        entry.field);
  }
}

// LogonTime as now's hh:mm, and LogonMinute the same minute of the day.
void SetLogonTo(CallerRecord& c, const LocalTime& now);

// The number of a port name "COM0" to "COM4", with or without a colon after
// it ("COM2:"); -1 for anything else.
int ComPortOfName(std::string_view name);

// A text of seconds ("   2259.58") as whole minutes: rounded to a second,
// then divided. Hosts write seconds beyond 16 bits, so the minutes are
// clamped, not the seconds.
int16_t MinutesOfSeconds(std::string_view seconds);

// hours * 60 + minutes of an "hh:mm" text: the number of its first two
// characters and of its last two.
int16_t MinuteOfHhMm(std::string_view hhmm);

}  // namespace tarvo
