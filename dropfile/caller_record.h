// The one record of everything the door knows about the caller and the run.
// Filled by GetSys from the drop file, kept current while the door runs, and
// written back by PutSys. Texts are byte strings in the PC character set.
#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

enum DropFileKind : int16_t {
  kNoDropFile = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallinfoBbs = 4,
  kChainTxt = 5,
  kDorinfoDef = 6,
  kSfdoorsDat = 7,
  kUserinfoDat = 8,
  kGtuserBbs = 9,
  kDoor32Sys = 10,  // today's hosts; read only
};

// The character set the caller's terminal shows: the PC's own (code page 437,
// the door's bytes as they are) or Unicode in UTF-8 (each PC glyph sent as its
// Unicode form). The ANSI test finds it out, unless the sysop says it.
enum class CallerCharset : uint8_t { kCp437, kUtf8 };

// The lines of a format that only its writer uses, carried from the reader
// to the writer as they were read. The field table (dropfile/record_fields.h)
// names each member after its format: DorinfoLine6, CallinfoLine28.

struct DorinfoCarry {
  std::string SysopFirst;  // lines 2 and 3
  std::string SysopLast;
  std::string SpeedLine;  // line 5, the speed read from it
  std::string Line6;
  std::string Line13;
};

struct CallinfoCarry {
  std::string Line10;
  std::string Line11;  // the log-on time read from it
  std::string Line18;  // the last call's date read from it
  std::string Line24;
  std::string Line27;
  std::string Line28;  // LOCAL makes the run local
  std::string Line32;
  std::string Line33;  // MNP in it is error correction
  std::string Line34;
  std::string Line36;
  int32_t Line16 = 0;
};

struct SfdoorsCarry {
  std::string Line9;
  std::string AnsiText;  // line 10: TRUE is colour and ANSI
  std::string Line17;
  std::string Line18;
  std::string Line19;
  std::string Line20;
  std::string Line22;
  std::string Line23;
  int32_t Line8 = 0;
  int32_t Line15 = 0;  // the log-on time in seconds after midnight
  int32_t Line16 = 0;
  int32_t Line25 = 0;
};

struct CallerRecord {
  // Choice of format and the line.
  std::string DropFilePath;      // upper case, trimmed: for the kind tests and messages
  std::string DropFileOpenPath;  // the path as configured, used to open the file
  int16_t DropFileKind = kNoDropFile;
  bool LocalMode = false;
  std::string ConnectSpeed;
  // The speed as the file gives it, before a local port makes ConnectSpeed
  // LOCAL: shown for a run that the host's DOOR_LINE makes remote.
  std::string GivenSpeed;
  std::string DteSpeed;
  int16_t ComPort = 0;
  int16_t NodeNumber = 0;
  std::string BbsName;
  std::string ProgramTitle;
  std::string VersionText;

  // The caller.
  std::string UserName;
  std::string FirstName;
  std::string LastName;
  std::string City;
  int32_t SecurityLevel = 0;
  int16_t TimesOn = 0;
  std::string LastCallDate;
  int32_t Uploads = 0;
  int32_t Downloads = 0;
  bool ColorMode = false;
  bool AnsiDetected = false;
  CallerCharset Charset = CallerCharset::kCp437;
  bool LocalDisplay = false;
  bool PrinterOn = false;
  bool PageBell = false;
  bool CallerAlarm = false;
  bool ErrorCorrected = false;
  std::string SysopNextFlag;
  std::string LogonTime;

  // Time bookkeeping, in minutes.
  int16_t LogonMinute = 0;
  int16_t MinutesRemaining = 0;
  int16_t TimeAdjust = 0;
  int16_t DoorStartMinute = 0;
  int16_t NowMinute = 0;
  int16_t MinutesInDoor = 0;
  int16_t MinutesUsed = 0;
  int16_t MinutesLeft = 0;

  // Carried from a drop file to its writer.
  std::string AliasName;
  std::string HomePhone;
  std::string DataPhone;
  std::string Password;
  std::string BirthDate;
  int16_t UserRecordNumber = 0;
  std::string ExpertMode;
  std::string DefaultProtocol;
  int16_t PageLength = 0;
  std::string UserComment;
  std::string ExpirationDate;
  std::string GraphicsText;
  std::string ComPortText;
  std::string DoorSysSpeedText;
  int16_t Parity = 0;
  std::string SecondsRemainingText;
  std::string ConferencesJoined;
  std::string ConferenceArea;
  int32_t DailyKbLimit = 0;
  int32_t KbDownloadedToday = 0;
  int32_t FilesToday = 0;
  int32_t KbUploaded = 0;
  int32_t KbDownloaded = 0;
  std::string MainPath;
  std::string GenPath;
  std::string SysopName;
  std::string EventTime;
  std::string AnsiNgText;
  std::string RecordLocking;
  int16_t DefaultColor = 0;
  int16_t TimeCredit = 0;
  int16_t MaxDailyFiles = 0;
  int16_t DoorsOpened = 0;
  std::string LastScanDate;
  std::string LastCallTime;
  int16_t MessagesLeft = 0;
  int16_t MessagesRead = 0;
  std::string DropBbsName;
  DorinfoCarry dorinfo;
  int32_t BytesAllowed = 0;
  std::string NodeChatStatus;
  std::string LanguageExt;
  int16_t DailyTimeLimit = 0;
  int16_t MinutesUsedToday = 0;
  std::string UsersFilePath;
  int32_t DailyBytesDownloaded = 0;
  int32_t TotalBytesDownloaded = 0;
  int32_t TotalBytesUploaded = 0;
  int16_t LastConference = 0;
  int16_t DeleteFlag = 0;
  CallinfoCarry callinfo;
  SfdoorsCarry sfdoors;

  // The binary PCBoard records, kept whole so the writers change only their
  // own fields (and every byte after the record stays as it was).
  std::string PcboardSysBytes;
  std::string UsersSysBytes;
  // The drop file of lines as read (the one written back), so that its
  // writer puts back every line the door left alone.
  std::string DropFileBytes;

  // DOOR32.SYS: how the host handed over the caller's line.
  int16_t Door32CommType = 0;
  int32_t Door32Handle = 0;
};

}  // namespace tarvo
