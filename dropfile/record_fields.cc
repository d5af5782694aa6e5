// The one table of the caller record's fields with their names, built from the
// member names themselves, so that a field is named once and the inspector and
// the tests cannot disagree about it.
#include "dropfile/record_fields.h"

#include <type_traits>

#include "base/text.h"

namespace tarvo {
namespace {

// The row gets its name by stringizing the member and its accessor from a lambda without captures,
// which converts to the plain function pointer that NamedRecordField holds. TARVO_FIELD(City)
// becomes the name "City" and a function returning &c.City. The type of that pointer picks the
// alternative of RecordFieldRef, so a member that is not a string, int16_t, int32_t or bool does
// not compile here.
#define TARVO_FIELD(name)                                             \
  {                                                                   \
#name, [](CallerRecord & c) -> RecordFieldRef { return &c.name; } \
  }
// A member of a format's carried lines, named after the format (DorinfoLine6).
#define TARVO_CARRIED(format, carry, member)                                            \
  {                                                                                     \
#format #member, [](CallerRecord & c) -> RecordFieldRef { return &c.carry.member; } \
  }

// Renaming a member of the record breaks its row at compile time, but nothing ties the table to
// the record the other way: a member added without a row still compiles and is simply absent for
// everyone who walks the table. The format prefix keeps carried lines apart, since callinfo and
// sfdoors both have a Line18: the rows are CallinfoLine18 and SfdoorsLine18.
constexpr NamedRecordField kFields[] = {
    TARVO_FIELD(DropFilePath),
    TARVO_FIELD(DropFileOpenPath),
    TARVO_FIELD(DropFileKind),
    TARVO_FIELD(LocalMode),
    TARVO_FIELD(ConnectSpeed),
    TARVO_FIELD(GivenSpeed),
    TARVO_FIELD(DteSpeed),
    TARVO_FIELD(ComPort),
    TARVO_FIELD(NodeNumber),
    TARVO_FIELD(BbsName),
    TARVO_FIELD(ProgramTitle),
    TARVO_FIELD(VersionText),
    TARVO_FIELD(UserName),
    TARVO_FIELD(FirstName),
    TARVO_FIELD(LastName),
    TARVO_FIELD(City),
    TARVO_FIELD(SecurityLevel),
    TARVO_FIELD(TimesOn),
    TARVO_FIELD(LastCallDate),
    TARVO_FIELD(Uploads),
    TARVO_FIELD(Downloads),
    TARVO_FIELD(ColorMode),
    TARVO_FIELD(AnsiDetected),
    TARVO_FIELD(LocalDisplay),
    TARVO_FIELD(PrinterOn),
    TARVO_FIELD(PageBell),
    TARVO_FIELD(CallerAlarm),
    TARVO_FIELD(ErrorCorrected),
    TARVO_FIELD(SysopNextFlag),
    TARVO_FIELD(LogonTime),
    TARVO_FIELD(LogonMinute),
    TARVO_FIELD(MinutesRemaining),
    TARVO_FIELD(TimeAdjust),
    TARVO_FIELD(DoorStartMinute),
    TARVO_FIELD(NowMinute),
    TARVO_FIELD(MinutesInDoor),
    TARVO_FIELD(MinutesUsed),
    TARVO_FIELD(MinutesLeft),
    TARVO_FIELD(AliasName),
    TARVO_FIELD(HomePhone),
    TARVO_FIELD(DataPhone),
    TARVO_FIELD(Password),
    TARVO_FIELD(BirthDate),
    TARVO_FIELD(UserRecordNumber),
    TARVO_FIELD(ExpertMode),
    TARVO_FIELD(DefaultProtocol),
    TARVO_FIELD(PageLength),
    TARVO_FIELD(UserComment),
    TARVO_FIELD(ExpirationDate),
    TARVO_FIELD(GraphicsText),
    TARVO_FIELD(ComPortText),
    TARVO_FIELD(DoorSysSpeedText),
    TARVO_FIELD(Parity),
    TARVO_FIELD(SecondsRemainingText),
    TARVO_FIELD(ConferencesJoined),
    TARVO_FIELD(ConferenceArea),
    TARVO_FIELD(DailyKbLimit),
    TARVO_FIELD(KbDownloadedToday),
    TARVO_FIELD(FilesToday),
    TARVO_FIELD(KbUploaded),
    TARVO_FIELD(KbDownloaded),
    TARVO_FIELD(MainPath),
    TARVO_FIELD(GenPath),
    TARVO_FIELD(SysopName),
    TARVO_FIELD(EventTime),
    TARVO_FIELD(AnsiNgText),
    TARVO_FIELD(RecordLocking),
    TARVO_FIELD(DefaultColor),
    TARVO_FIELD(TimeCredit),
    TARVO_FIELD(MaxDailyFiles),
    TARVO_FIELD(DoorsOpened),
    TARVO_FIELD(LastScanDate),
    TARVO_FIELD(LastCallTime),
    TARVO_FIELD(MessagesLeft),
    TARVO_FIELD(MessagesRead),
    TARVO_FIELD(DropBbsName),
    TARVO_CARRIED(Dorinfo, dorinfo, SysopFirst),
    TARVO_CARRIED(Dorinfo, dorinfo, SysopLast),
    TARVO_CARRIED(Dorinfo, dorinfo, SpeedLine),
    TARVO_CARRIED(Dorinfo, dorinfo, Line6),
    TARVO_CARRIED(Dorinfo, dorinfo, Line13),
    TARVO_FIELD(BytesAllowed),
    TARVO_FIELD(NodeChatStatus),
    TARVO_FIELD(LanguageExt),
    TARVO_FIELD(DailyTimeLimit),
    TARVO_FIELD(MinutesUsedToday),
    TARVO_FIELD(UsersFilePath),
    TARVO_FIELD(DailyBytesDownloaded),
    TARVO_FIELD(TotalBytesDownloaded),
    TARVO_FIELD(TotalBytesUploaded),
    TARVO_FIELD(LastConference),
    TARVO_FIELD(DeleteFlag),
    TARVO_CARRIED(Callinfo, callinfo, Line10),
    TARVO_CARRIED(Callinfo, callinfo, Line11),
    TARVO_CARRIED(Callinfo, callinfo, Line18),
    TARVO_CARRIED(Callinfo, callinfo, Line24),
    TARVO_CARRIED(Callinfo, callinfo, Line27),
    TARVO_CARRIED(Callinfo, callinfo, Line28),
    TARVO_CARRIED(Callinfo, callinfo, Line32),
    TARVO_CARRIED(Callinfo, callinfo, Line33),
    TARVO_CARRIED(Callinfo, callinfo, Line34),
    TARVO_CARRIED(Callinfo, callinfo, Line36),
    TARVO_CARRIED(Callinfo, callinfo, Line16),
    TARVO_CARRIED(Sfdoors, sfdoors, Line9),
    TARVO_CARRIED(Sfdoors, sfdoors, AnsiText),
    TARVO_CARRIED(Sfdoors, sfdoors, Line17),
    TARVO_CARRIED(Sfdoors, sfdoors, Line18),
    TARVO_CARRIED(Sfdoors, sfdoors, Line19),
    TARVO_CARRIED(Sfdoors, sfdoors, Line20),
    TARVO_CARRIED(Sfdoors, sfdoors, Line22),
    TARVO_CARRIED(Sfdoors, sfdoors, Line23),
    TARVO_CARRIED(Sfdoors, sfdoors, Line8),
    TARVO_CARRIED(Sfdoors, sfdoors, Line15),
    TARVO_CARRIED(Sfdoors, sfdoors, Line16),
    TARVO_CARRIED(Sfdoors, sfdoors, Line25),
    TARVO_FIELD(PcboardSysBytes),
    TARVO_FIELD(UsersSysBytes),
    TARVO_FIELD(DropFileBytes),
    TARVO_FIELD(Door32CommType),
    TARVO_FIELD(Door32Handle),
};

#undef TARVO_FIELD
#undef TARVO_CARRIED

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it, and
// the names in it, without copying.
std::span<const NamedRecordField> CallerRecordFields() { return kFields; }

// The row's accessor turns the record into a pointer to one of its fields, and the visitor formats
// what that points at. The accessor takes a non-const record, hence the cast; it stays valid for a
// const record only while no accessor or visitor branch writes through the pointer. The text
// returned is a copy and does not depend on the record afterwards.
std::string RecordFieldText(const CallerRecord& c, const NamedRecordField& field) {
  // The field is only read: the accessor is one for both kinds of record.
  return std::visit(
      [](auto value) -> std::string {
        using Value = std::remove_cvref_t<decltype(*value)>;
        // The visitor is compiled once for each pointer type in RecordFieldRef. The tests must be
        // if constexpr, because a plain if would also compile the string return for numbers, which
        // do not convert to std::string.
        if constexpr (std::is_same_v<Value, std::string>) {
          // Nothing is trimmed or escaped: PcboardSysBytes comes out as the whole binary file,
          // zero bytes included.
          return *value;
        } else if constexpr (std::is_same_v<Value, bool>) {
          // Flags are picked out before the numeric branch because a bool converts silently to an
          // integer and could otherwise show as 1 or 0.
          return *value ? "true" : "false";
        } else {
          // Both integer widths end here, through the same Decimal that WriteLineFields uses for
          // numbers in the line files. A type added to RecordFieldRef would also fall into this
          // branch unless it gets its own.
          return Decimal(*value);
        }
      },
      field.in(const_cast<CallerRecord&>(c)));
}

}  // namespace tarvo
