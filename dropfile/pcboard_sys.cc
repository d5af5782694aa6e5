// Kind 1's own fields on top of what both PCBoard kinds share: the password,
// minutes used, language and name of PCBOARD.SYS, and the rest of the caller
// from the user record.
#include "dropfile/pcboard_sys.h"

#include "base/record_bytes.h"
#include "base/text.h"
#include "dropfile/line_drop_file.h"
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

DropFileReading ReadPcboardSys(CallerRecord started, const PcboardFiles& files) {
  CallerRecord c = std::move(started);
  c.DropFileKind = kPcboardSys;
  const std::string& path = DropFileOpenPathOf(c);
  if (std::optional<DropFileRefusal> refusal = TakePcboardSysCommon(
          c, files.whole(path, kReadRecordStep), "Error reading " + c.DropFilePath)) {
    return *refusal;
  }
  TakeOwnFields(c);
  LookUpUsersFile(c, files, path, kPcboardDatStep);
  TakeUserRecord(c, ReadUserRecord(c, files, kUserFileStep));
  return c;
}

std::vector<PcboardFileOut> PcboardSysWritten(const CallerRecord& c) {
  // First, so that a record never read faults before it is looked into.
  const std::string written = WrittenRecord(c);
  CallerRecord found = PcboardSysAsFound(c.PcboardSysBytes);
  TakeOwnFields(found);
  return {{.path = DropFileOpenPathOf(c),
           .bytes = KeepUnchangedBytes(c.PcboardSysBytes, WrittenRecord(found), written),
           .location = kWriteStep}};
}

}  // namespace tarvo
