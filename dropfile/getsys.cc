// The GETSYS module: the drop file's name picks its reader, tested in a fixed
// order on the end of the upper-cased path; then the two finishing steps that
// every kind shares.
#include "dropfile/getsys.h"

#include <string_view>

#include "base/fault.h"
#include "base/text.h"
#include "display/fixed_wait.h"
#include "dropfile/door_sys_beside.h"
#include "dropfile/formats.h"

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

// The DOOR.SYS beside it first; USERINFO.DAT's own fields then override.
void ReadUserinfoWithDoorSys(Session& s) {
  {
    DoorSysBeside beside(s.caller);
    ReadDoorSys(s);
  }
  ReadUserinfoDat(s);
}

// GTUSER.BBS names no port or node: the configuration's lines 5 and 6 do.
void ReadGtuserWithConfiguration(Session& s) {
  CallerRecord& c = s.caller;
  if (s.config && !s.config->AtEnd()) {
    c.ComPortText = Trim(s.config->ReadLine().value_or(""));
    c.ComPort = NumberInt16(c.ComPortText);
  }
  if (s.config && !s.config->AtEnd()) {
    c.NodeNumber = NumberInt16(s.config->ReadLine().value_or(""));
  }
  if (c.ComPort < 1) c.ComPort = 1;
  if (c.NodeNumber < 1) c.NodeNumber = 1;
  ReadGtuserBbs(s);
}

struct KindChoice {
  std::string_view ending;  // empty: the DORINFO test instead
  int16_t kind;
};

// The order matters: the first match wins (MYDOOR.SYS is a DOOR.SYS).
constexpr KindChoice kChoices[] = {
    {"PCBOARD.SYS", kPcboardSys},   {"USERS.SYS", kUsersSys},       {"DOOR.SYS", kDoorSys},
    {"CALLINFO.BBS", kCallinfoBbs}, {"CHAIN.TXT", kChainTxt},       {"", kDorinfoDef},
    {"SFDOORS.DAT", kSfdoorsDat},   {"USERINFO.DAT", kUserinfoDat}, {"GTUSER.BBS", kGtuserBbs},
    {"DOOR32.SYS", kDoor32Sys},
};

using Reader = void (*)(Session&);

Reader ReaderFor(int16_t kind) {
  switch (kind) {
    case kPcboardSys:
      return ReadPcboardSys;
    case kUsersSys:
      return ReadUsersSys;
    case kDoorSys:
      return ReadDoorSys;
    case kCallinfoBbs:
      return ReadCallinfoBbs;
    case kChainTxt:
      return ReadChainTxt;
    case kDorinfoDef:
      return ReadDorinfoDef;
    case kSfdoorsDat:
      return ReadSfdoorsDat;
    case kUserinfoDat:
      return ReadUserinfoWithDoorSys;
    case kGtuserBbs:
      return ReadGtuserWithConfiguration;
    case kDoor32Sys:
      return ReadDoor32Sys;
    default:
      return nullptr;
  }
}

[[noreturn]] void ConfigurationError(Session& s) {
  s.console.Bell();
  s.console.Write(
      "\r\n"
      "Configuration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS.\r\n");
  WaitSeconds(s.clock, s.line, 3);
  throw ProgramEnd{0};
}

void Finish(CallerRecord& c) {
  size_t blank = c.UserName.find(' ');
  if (c.FirstName.empty() && blank != std::string::npos) c.FirstName = c.UserName.substr(0, blank);
  c.LocalMode = c.ConnectSpeed == "LOCAL";
}

}  // namespace

int16_t DropFileKindForPath(std::string_view path) {
  for (const KindChoice& choice : kChoices) {
    if (choice.ending.empty() ? NamesDorinfo(path) : EndsWith(path, choice.ending)) {
      return choice.kind;
    }
  }
  return kNoDropFile;
}

void GetSys(Session& s) {
  Reader read = ReaderFor(DropFileKindForPath(s.caller.DropFilePath));
  if (read == nullptr) ConfigurationError(s);
  read(s);
  Finish(s.caller);
}

}  // namespace tarvo
