// Kind 2's fields come from USERS.SYS itself; of PCBOARD.SYS it takes only
// what both PCBoard kinds share, and of the user record only the dates.
#include "dropfile/users_sys.h"

#include <algorithm>

#include "base/fault.h"
#include "base/record_bytes.h"
#include "base/text.h"
#include "base/time_text.h"
#include "dropfile/line_drop_file.h"
#include "dropfile/write_back.h"

namespace tarvo {
namespace {

constexpr size_t kUsersSysSize = 258;

// Fault locations: the steps of reading and writing, numbered for this kind.
constexpr int16_t kPcboardSysStep = 202;
constexpr int16_t kPcboardDatStep = 204;
constexpr int16_t kUserFileStep = 205;
constexpr int16_t kUsersSysStep = 206;
constexpr int16_t kWritePcboardSysStep = 251;
constexpr int16_t kWriteUsersSysStep = 252;

void TakeUsersSys(CallerRecord& c) {
  const std::string_view r = c.UsersSysBytes;
  c.UserName = TextField(r, 40, 26);
  c.City = TextField(r, 66, 25);
  c.Password = TextField(r, 91, 13);
  c.DataPhone = Trim(RawField(r, 104, 14));
  c.HomePhone = Trim(RawField(r, 118, 14));
  c.ExpertMode = ByteAt(r, 140) == 1 ? "Y" : "N";
  c.DefaultProtocol = RawField(r, 141, 1);
  c.SecurityLevel = Int16At(r, 145);
  c.TimesOn = Int16At(r, 147);
  c.PageLength = ByteAt(r, 149);
  c.Uploads = Int16At(r, 150);
  c.Downloads = Int16At(r, 152);
  c.DailyBytesDownloaded = Int32At(r, 154);
  c.UserComment = TextField(r, 158, 31);
  c.MinutesUsedToday = Int16At(r, 220);
  c.LastConference = Int16At(r, 226);
  c.TotalBytesDownloaded = Int32At(r, 228);
  c.TotalBytesUploaded = Int32At(r, 232);
  c.DeleteFlag = ByteAt(r, 236);
  c.MessagesRead = static_cast<int16_t>(Int32At(r, 250));
  c.MessagesLeft = static_cast<int16_t>(Int32At(r, 254));
}

// The record with the fields the door may have changed, from c.
std::string UsersSysFields(const CallerRecord& c) {
  std::string r = c.UsersSysBytes;
  r[141] = c.DefaultProtocol.empty() ? ' ' : c.DefaultProtocol[0];
  PutInt16(r, 145, static_cast<int16_t>(c.SecurityLevel));
  PutByte(r, 149, static_cast<uint8_t>(c.PageLength));
  PutInt16(r, 150, static_cast<int16_t>(c.Uploads));
  PutInt16(r, 152, static_cast<int16_t>(c.Downloads));
  PutInt32(r, 154, c.DailyBytesDownloaded);
  PutInt16(r, 220, static_cast<int16_t>(c.TimeAdjust + c.MinutesUsedToday));
  PutInt16(r, 226, c.LastConference);
  PutInt32(r, 228, c.TotalBytesDownloaded);
  PutInt32(r, 232, c.TotalBytesUploaded);
  PutByte(r, 236, static_cast<uint8_t>(c.DeleteFlag));
  PutInt32(r, 250, c.MessagesRead);
  PutInt32(r, 254, c.MessagesLeft);
  return r;
}

// Fields the door did not change keep their bytes (a 32-bit message count
// read as 16 bits, say); the update mark and the time of this call are new.
std::string UpdatedUsersSys(const CallerRecord& c, const LocalTime& now) {
  if (c.UsersSysBytes.size() < kUsersSysSize) {
    throw Fault(kIllegalFunctionCall, kWriteUsersSysStep, FaultModule::kDropFile,
                "no USERS.SYS record was read");
  }
  CallerRecord found;
  found.UsersSysBytes = c.UsersSysBytes;
  TakeUsersSys(found);
  std::string r = KeepUnchangedBytes(c.UsersSysBytes, UsersSysFields(found), UsersSysFields(c));
  PutByte(r, 39, 1);
  PutTextField(r, 134, 6, HhMm(now) + " ");
  return r;
}

}  // namespace

std::string PcboardSysBeside(const std::string& usersSysPath) {
  return usersSysPath.substr(0, usersSysPath.size() - std::min<size_t>(9, usersSysPath.size())) +
         "PCBOARD.SYS";
}

DropFileReading ReadUsersSys(CallerRecord started, const PcboardFiles& files) {
  CallerRecord c = std::move(started);
  c.DropFileKind = kUsersSys;
  const std::string pcboardSys = PcboardSysBeside(DropFileOpenPathOf(c));
  if (std::optional<DropFileRefusal> refusal = TakePcboardSysCommon(
          c, files.whole(pcboardSys, kPcboardSysStep), "Error reading PCBOARD.SYS")) {
    return *refusal;
  }
  LookUpUsersFile(c, files, pcboardSys, kPcboardDatStep);
  TakeUserRecordDates(c, ReadUserRecord(c, files, kUserFileStep));

  std::string bytes = files.whole(DropFileOpenPathOf(c), kUsersSysStep);
  if (bytes.size() < kUsersSysSize) {
    throw Fault(kInputPastEnd, kUsersSysStep, FaultModule::kDropFile,
                c.DropFilePath + " is shorter than its 258-byte record");
  }
  c.UsersSysBytes = std::move(bytes);
  TakeUsersSys(c);
  return c;
}

std::vector<PcboardFileOut> UsersSysWritten(const CallerRecord& c, const LocalTime& now) {
  // Both records are built before either is handed on.
  const std::string written = PcboardSysWithCommonFields(c, kWritePcboardSysStep);
  const std::string pcboardSys = KeepUnchangedBytes(
      c.PcboardSysBytes,
      PcboardSysWithCommonFields(PcboardSysAsFound(c.PcboardSysBytes), kWritePcboardSysStep),
      written);
  return {{.path = PcboardSysBeside(DropFileOpenPathOf(c)),
           .bytes = pcboardSys,
           .location = kWritePcboardSysStep},
          {.path = DropFileOpenPathOf(c),
           .bytes = UpdatedUsersSys(c, now),
           .location = kWriteUsersSysStep}};
}

}  // namespace tarvo
