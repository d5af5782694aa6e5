// PCBOARD.SYS (kind 1): the binary door record, with the caller's city,
// phones, counters and dates from the PCBoard user file that PCBOARD.DAT names.
// Written back with the switches and time figures the door may have changed.
#include "base/fault.h"
#include "base/files.h"
#include "base/record_bytes.h"
#include "base/text.h"
#include "dropfile/formats.h"
#include "dropfile/line_drop_file.h"
#include "dropfile/pcboard_records.h"
#include "dropfile/write_back.h"

namespace tarvo {
namespace {

// Fault locations: the steps of reading and writing, numbered for this kind.
constexpr int16_t kReadRecordStep = 102;
constexpr int16_t kPcboardDatStep = 106;
constexpr int16_t kUserFileStep = 107;
constexpr int16_t kWriteStep = 153;

void TakeOwnFields(CallerRecord& c) {
  const std::string_view r = c.PcboardSysBytes;
  c.Password = TextField(r, 40, 12);
  c.MinutesUsed = Int16At(r, 54);
  c.LanguageExt = RawField(r, 80, 4);
  c.UserName = TextField(r, 84, 25);
}

void TakeUserRecord(CallerRecord& c, std::string_view u) {
  c.City = TextField(u, 25, 24);
  c.DataPhone = TextField(u, 61, 13);
  c.HomePhone = TextField(u, 74, 13);
  c.ExpertMode = RawField(u, 98, 1);
  c.DefaultProtocol = RawField(u, 99, 1);
  c.SecurityLevel = ByteAt(u, 107);
  c.TimesOn = Int16At(u, 108);
  c.PageLength = ByteAt(u, 110);
  c.Uploads = Int16At(u, 111);
  c.Downloads = Int16At(u, 113);
  c.UserComment = RawField(u, 123, 30);
  c.MinutesUsedToday = Int16At(u, 183);
  TakeUserRecordDates(c, u);
}

std::string WrittenRecord(const CallerRecord& c) {
  std::string record = PcboardSysWithCommonFields(c, kWriteStep);
  PutTextField(record, 80, 4, Trim(c.LanguageExt));
  return record;
}

}  // namespace

void ReadPcboardSys(Session& s) {
  CallerRecord& c = s.caller;
  c.DropFileKind = kPcboardSys;
  ReadPcboardSysCommon(s, DropFileOpenPathOf(c), "Error reading " + c.DropFilePath,
                       kReadRecordStep);
  TakeOwnFields(c);
  LookUpUsersFile(c, DropFileOpenPathOf(c), kPcboardDatStep);
  TakeUserRecord(c, ReadUserRecord(c, kUserFileStep));
}

void WritePcboardSys(Session& s) {
  const CallerRecord& c = s.caller;
  // First, so that a record never read faults before it is looked into.
  const std::string written = WrittenRecord(c);
  CallerRecord found = PcboardSysAsFound(c.PcboardSysBytes);
  TakeOwnFields(found);
  ReplaceFile(DropFileOpenPathOf(c),
              KeepUnchangedBytes(c.PcboardSysBytes, WrittenRecord(found), written), kWriteStep,
              FaultModule::kDropFile);
}

}  // namespace tarvo
