// The PCBOARD.SYS fields both PCBoard kinds read and write, at their byte
// offsets, the user file named by PCBOARD.DAT, and the caller's record in it.
#include "dropfile/pcboard_records.h"

#include <algorithm>
#include <optional>

#include "base/fault.h"
#include "base/record_bytes.h"
#include "base/text.h"
#include "base/text_reader.h"

namespace tarvo {
namespace {

constexpr int kPcboardDatLines = 119;
constexpr int kUsersFileLine = 29;

// Only the exact two characters "-1" mean on; " 0", blanks or anything else read as off.
bool FlagAt(std::string_view record, size_t offset) { return RawField(record, offset, 2) == "-1"; }

void PutFlag(std::string& record, size_t offset, bool on) {
  PutTextField(record, offset, 2, on ? "-1" : " 0");
}

// The port byte is a digit; one BBS writes the port number as a binary byte.
int16_t PortAt(std::string_view record, size_t offset) {
  // The character '3' and the byte 3 both give port 3; any other byte gives 0.
  const uint8_t code = ByteAt(record, offset);
  if (code >= '0' && code <= '9') return static_cast<int16_t>(code - '0');
  if (code <= 9) return code;
  return 0;
}

char FirstCharOrBlank(std::string_view text) { return text.empty() ? ' ' : text[0]; }

// Counts start from 0. The test keeps substr from throwing when start is past the end; a text that
// ends early gives what it has.
std::string Mid(std::string_view text, size_t start, size_t length) {
  return start < text.size() ? std::string(text.substr(start, length)) : std::string();
}

std::string Right(std::string_view text, size_t length) {
  return std::string(text.substr(text.size() - std::min(length, text.size())));
}

// For example, "C:\PCB\PCBOARD.SYS" gives "C:\PCB\PCBOARD.DAT". Trimming comes first so that
// trailing blanks are not counted among the three characters replaced.
std::string PcboardDatPath(const PcboardFiles& files, const std::string& pcboardSysPath) {
  if (!files.pcbdat.empty()) return files.pcbdat;
  std::string path = Trim(pcboardSysPath);
  return path.substr(0, path.size() - std::min<size_t>(3, path.size())) + "DAT";
}

// The fields both kinds take from PcboardSysBytes.
void TakeCommonFields(CallerRecord& c) {
  // The fields are read at fixed offsets up to 125, so the bytes must already be known to hold a
  // full record. TakePcboardSysCommon checks this before the call; the write path relies on
  // PcboardSysWithCommonFields having faulted first on a short record.
  const std::string_view r = c.PcboardSysBytes;
  // Upper-cased because Finish in getsys.cc compares it with "LOCAL" to set LocalMode.
  c.ConnectSpeed = UpperCase(TextField(r, 18, 5));
  c.DteSpeed = TextField(r, 13, 5);

  c.LocalDisplay = FlagAt(r, 0);
  c.PrinterOn = FlagAt(r, 2);
  c.PageBell = FlagAt(r, 4);
  c.CallerAlarm = FlagAt(r, 6);
  c.SysopNextFlag = TextField(r, 8, 1);
  c.ErrorCorrected = FlagAt(r, 9);
  c.ColorMode = r[11] == 'Y';
  // Any byte other than 'Y' becomes "N" here, both at start-up and in PcboardSysAsFound, so the
  // two records agree unless the door changes the field.
  c.GraphicsText = c.ColorMode ? "Y" : "N";
  c.NodeChatStatus = RawField(r, 12, 1);
  c.UserRecordNumber = Int16At(r, 23);
  c.FirstName = TextField(r, 25, 15);
  c.LogonMinute = Int16At(r, 52);
  c.LogonTime = RawField(r, 56, 5);
  c.DailyTimeLimit = Int16At(r, 61);
  // The file counts in units of 1024 bytes: 100 gives 102400, and the writer's division gives 100
  // again. An amount that is no multiple loses its remainder, so 102399 is written as 99.
  c.BytesAllowed = int32_t{Int16At(r, 63)} * 1024;
  c.ConferenceArea = RawField(r, 65, 1);
  c.MinutesRemaining = Int16At(r, 109);
  c.NodeNumber = ByteAt(r, 111);
  c.ComPort = PortAt(r, 125);
}

}  // namespace

std::optional<DropFileRefusal> TakePcboardSysCommon(CallerRecord& c, std::string_view bytes,
                                                    const std::string& refusalText) {
  // The size is tested before anything is stored, since the field offsets are only valid in a full
  // record.
  if (bytes.size() < kPcboardSysSize)
    return DropFileRefusal{.shown = RefusalShown::kText, .text = refusalText};
  c.PcboardSysBytes = std::string(bytes);
  TakeCommonFields(c);
  if (c.ConnectSpeed.empty()) return DropFileRefusal{.shown = RefusalShown::kNothing, .text = {}};
  return std::nullopt;
}

std::string PcboardSysWithCommonFields(const CallerRecord& c, int16_t location) {
  // Starts from a copy of the whole file, so bytes past the 128-byte record and fields not set
  // below are carried through unchanged.
  std::string r = c.PcboardSysBytes;
  if (r.size() < kPcboardSysSize) {
    throw Fault(kIllegalFunctionCall, location, FaultModule::kDropFile,
                "no PCBOARD.SYS record was read");
  }
  PutFlag(r, 0, c.LocalDisplay);
  PutFlag(r, 2, c.PrinterOn);
  PutFlag(r, 4, c.PageBell);
  PutFlag(r, 6, c.CallerAlarm);
  // An empty text is written as a blank, so the byte is always replaced by exactly one and later
  // offsets stay put.
  r[8] = FirstCharOrBlank(c.SysopNextFlag);
  r[11] = FirstCharOrBlank(c.GraphicsText);
  r[12] = FirstCharOrBlank(c.NodeChatStatus);
  PutInt16(r, 54, c.MinutesUsed);
  PutInt16(r, 63, static_cast<int16_t>(c.BytesAllowed / 1024));
  // Offset 109 is read into MinutesRemaining but written from MinutesLeft, which is why
  // PcboardSysAsFound copies one to the other.
  PutInt16(r, 109, c.MinutesLeft);
  return r;
}

CallerRecord PcboardSysAsFound(const std::string& bytes) {
  CallerRecord found;
  found.PcboardSysBytes = bytes;
  TakeCommonFields(found);
  // TakeCommonFields does not read offset 54, though the common writer writes it. Without this
  // line the comparison would use a new record's default instead of what the file held.
  found.MinutesUsed = Int16At(bytes, 54);
  found.MinutesLeft = found.MinutesRemaining;  // what offset 109 held
  return found;
}

void LookUpUsersFile(CallerRecord& c, const PcboardFiles& files, const std::string& pcboardSysPath,
                     int16_t location) {
  const std::string path = PcboardDatPath(files, pcboardSysPath);
  TextReader reader(files.whole(path, location), LineEnds::kAny);
  for (int number = 1; number <= kPcboardDatLines; ++number) {
    std::optional<std::string> line = reader.ReadLine();
    if (!line) {
      throw Fault(kInputPastEnd, location, FaultModule::kDropFile,
                  path + " has fewer than 119 lines");
    }
    if (number == kUsersFileLine) c.UsersFilePath = std::move(*line);
  }
}

std::string ReadUserRecord(const CallerRecord& c, const PcboardFiles& files, int16_t location) {
  // Checked before the offset is computed: record 0 would wrap around in the unsigned subtraction.
  // Record 3 starts at byte 2 * 400 = 800.
  if (c.UserRecordNumber < 1) {
    throw Fault(kBadRecordNumber, location, FaultModule::kDropFile,
                "user record number " + Decimal(c.UserRecordNumber));
  }
  // The user file of a large board runs to megabytes: only the record is read.
  const uint64_t start = (static_cast<uint64_t>(c.UserRecordNumber) - 1) * kUserRecordSize;
  std::string record = files.range(c.UsersFilePath, start, kUserRecordSize, location);
  // The range comes back short at the end of the file, so this catches both a record wholly past
  // the end and one cut off partway.
  if (record.size() < kUserRecordSize) {
    throw Fault(
        kInputPastEnd, location, FaultModule::kDropFile,
        "user record " + Decimal(c.UserRecordNumber) + " is past the end of " + c.UsersFilePath);
  }
  return record;
}

void TakeUserRecordDates(CallerRecord& c, std::string_view userRecord) {
  const std::string yymmdd = TextField(userRecord, 87, 6);
  // "940312" becomes "03-12-94"; an empty field becomes "--".
  c.LastCallDate = Mid(yymmdd, 2, 2) + "-" + Right(yymmdd, 2) + "-" + Mid(yymmdd, 0, 2);
  c.LastScanDate = RawField(userRecord, 101, 6);
  c.ExpirationDate = RawField(userRecord, 185, 6);
}

}  // namespace tarvo
