// The GETSYS step: the drop file's name picks its reader, tested in a fixed
// order on the end of the upper-cased path; the files the reader needs are
// read here, and then come the two finishing steps that every kind shares.
#include "door/getsys.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/fault.h"
#include "base/files.h"
#include "base/text.h"
#include "display/fixed_wait.h"
#include "door/check_time.h"
#include "door/pcboard_files.h"
#include "door/start_message.h"
#include "dropfile/callinfo_bbs.h"
#include "dropfile/chain_txt.h"
#include "dropfile/door32_sys.h"
#include "dropfile/door_sys.h"
#include "dropfile/door_sys_beside.h"
#include "dropfile/dorinfo_def.h"
#include "dropfile/gtuser_bbs.h"
#include "dropfile/line_drop_file.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/sfdoors_dat.h"
#include "dropfile/userinfo_dat.h"
#include "dropfile/users_sys.h"

namespace tarvo {
namespace {

bool EndsWith(std::string_view path, std::string_view ending) {
  return path.size() >= ending.size() && path.substr(path.size() - ending.size()) == ending;
}

// DORINFO1.DEF, DORINFO2.DEF ... and DORINFOA.DEF for nodes above 9.
bool NamesDorinfo(std::string_view path) {
  constexpr size_t kNameLength = 12;
  std::string_view tail = path.size() > kNameLength ? path.substr(path.size() - kNameLength) : path;
  return tail.find("DORINFO") != std::string_view::npos;
}

// A drop file's bytes; a missing file is Fault 53 at the kind's first
// location, kind * 100 + 2.
std::string BytesOf(const std::string& path, int16_t kind) {
  return ReadWholeFile(path, static_cast<int16_t>(kind * 100 + 2), FaultModule::kDropFile);
}

using ReadStep = DropFileReading (*)(Session&);

template <DropFileReading (*Read)(CallerRecord, std::string_view), int16_t kKind>
DropFileReading FromBytes(Session& s) {
  return Read(s.caller, BytesOf(DropFileOpenPathOf(s.caller), kKind));
}

// The PCBoard kinds read their files one after another, each named by the
// one before.
template <DropFileReading (*Read)(CallerRecord, const PcboardFiles&)>
DropFileReading FromPcboardFiles(Session& s) {
  return Read(s.caller, PcboardFilesOnDisk());
}

// The clock is read after the file.
template <DropFileReading (*Read)(CallerRecord, std::string_view, const LocalTime&), int16_t kKind>
DropFileReading FromBytesNow(Session& s) {
  const std::string bytes = BytesOf(DropFileOpenPathOf(s.caller), kKind);
  return Read(s.caller, bytes, s.clock.Now());
}

// The DOOR.SYS beside it first; USERINFO.DAT's own fields then override.
DropFileReading ReadUserinfoWithDoorSys(Session& s) {
  DropFileReading beside = ReadDoorSysBeside(
      s.caller, BytesOf(DoorSysBesidePath(DropFileOpenPathOf(s.caller)), kDoorSys));
  const CallerRecord* withDoorSys = std::get_if<CallerRecord>(&beside);
  if (withDoorSys == nullptr) return beside;
  return ReadUserinfoDat(*withDoorSys, BytesOf(DropFileOpenPathOf(s.caller), kUserinfoDat));
}

// The configuration's next line, where it has one.
std::optional<std::string> NextConfigurationLine(Session& s) {
  if (!s.config || s.config->AtEnd()) return std::nullopt;
  return s.config->ReadLine().value_or("");
}

// GTUSER.BBS names no port or node: the configuration's lines 5 and 6 do.
DropFileReading ReadGtuserWithConfiguration(Session& s) {
  GtuserPortAndNode configured;
  configured.portLine = NextConfigurationLine(s);
  configured.nodeLine = NextConfigurationLine(s);
  const std::string bytes = BytesOf(DropFileOpenPathOf(s.caller), kGtuserBbs);
  return ReadGtuserBbs(s.caller, bytes, s.clock.Now(), configured);
}

struct KindReader {
  std::string_view ending;  // empty: the DORINFO test instead
  int16_t kind;
  ReadStep read;
};

// The order matters: the first match wins (MYDOOR.SYS is a DOOR.SYS).
constexpr KindReader kReaders[] = {
    {"PCBOARD.SYS", kPcboardSys, FromPcboardFiles<ReadPcboardSys>},
    {"USERS.SYS", kUsersSys, FromPcboardFiles<ReadUsersSys>},
    {"DOOR.SYS", kDoorSys, FromBytes<ReadDoorSys, kDoorSys>},
    {"CALLINFO.BBS", kCallinfoBbs, FromBytes<ReadCallinfoBbs, kCallinfoBbs>},
    {"CHAIN.TXT", kChainTxt, FromBytes<ReadChainTxt, kChainTxt>},
    {"", kDorinfoDef, FromBytesNow<ReadDorinfoDef, kDorinfoDef>},
    {"SFDOORS.DAT", kSfdoorsDat, FromBytesNow<ReadSfdoorsDat, kSfdoorsDat>},
    {"USERINFO.DAT", kUserinfoDat, ReadUserinfoWithDoorSys},
    {"GTUSER.BBS", kGtuserBbs, ReadGtuserWithConfiguration},
    {"DOOR32.SYS", kDoor32Sys, FromBytesNow<ReadDoor32Sys, kDoor32Sys>},
};

const KindReader* ReaderForPath(std::string_view path) {
  for (const KindReader& reader : kReaders) {
    if (reader.ending.empty() ? NamesDorinfo(path) : EndsWith(path, reader.ending)) return &reader;
  }
  return nullptr;
}

[[noreturn]] void ConfigurationError(Session& s) {
  constexpr std::string_view kLines[] = {
      "Configuration error!  You must specify the path to one of the following:",
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
      "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS.",
  };
  std::string shown = "\r\n";
  std::string told;
  for (std::string_view line : kLines) {
    shown.append(line).append("\r\n");
    told.append(line).append("\n");
  }
  AlsoTellStandardError(s, told);
  s.console.Bell();
  s.console.Write(shown);
  PauseSeconds(s, 3);
  throw ProgramEnd{EndReason::kStartRefused};
}

}  // namespace

int16_t DropFileKindForPath(std::string_view path) {
  const KindReader* reader = ReaderForPath(path);
  return reader == nullptr ? int16_t{kNoDropFile} : reader->kind;
}

std::string DropFileKindName(int16_t kind) {
  for (const KindReader& reader : kReaders) {
    if (reader.kind == kind)
      return reader.ending.empty() ? "DORINFOx.DEF" : std::string(reader.ending);
  }
  return {};
}

std::string DropFileKindNames() {
  std::string names;
  for (const KindReader& reader : kReaders) {
    if (!names.empty()) names += ", ";
    names += DropFileKindName(reader.kind);
  }
  return names;
}

// A beep and the text on the operator's screen, then the wait, which the
// operator's key cuts short, and so does a caller who hangs up.
void EndWithRefusal(Session& s, const DropFileRefusal& refusal) {
  if (refusal.shown == RefusalShown::kNothing) throw ProgramEnd{EndReason::kStartRefused};
  std::string text = refusal.text;
  if (refusal.shown == RefusalShown::kErrorReading) {
    constexpr int kLightRed = 12;
    s.console.SetColor(kLightRed, 0);
    text = "Error reading " + s.caller.DropFilePath;
  }
  AlsoTellStandardError(s, text);
  s.console.Bell();
  s.console.WriteText(text);
  s.console.Write("\r\n");
  SleepUnless(s.clock, int64_t{refusal.waitSeconds} * 1000,
              [&s] { return !s.console.PollKey().empty() || s.line.CarrierLost(); });
  throw ProgramEnd{EndReason::kStartRefused};
}

void GetSys(Session& s) {
  const KindReader* reader = ReaderForPath(s.caller.DropFilePath);
  if (reader == nullptr) ConfigurationError(s);
  DropFileReading reading = reader->read(s);
  if (const DropFileRefusal* refusal = std::get_if<DropFileRefusal>(&reading)) {
    EndWithRefusal(s, *refusal);
  }
  s.caller = std::get<CallerRecord>(std::move(reading));
  FinishReading(s.caller);
}

}  // namespace tarvo
