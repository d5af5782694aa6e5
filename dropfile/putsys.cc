// The PUTSYS module: the drop file written back by its kind. The read-only
// kinds (CHAIN.TXT, GTUSER.BBS, DOOR32.SYS) leave their file untouched.
#include "dropfile/putsys.h"

#include "display/fixed_wait.h"
#include "dropfile/door_sys_beside.h"
#include "dropfile/formats.h"

namespace tarvo {
namespace {

void WriteDoorSysBesideUserinfo(Session& s) {
  DoorSysBeside beside(s.caller);
  WriteDoorSys(s);
}

void ReportUnknownKind(Session& s) {
  s.console.Bell();
  s.console.Write("Error writing System File!!\r\n");
  WaitSeconds(s.clock, s.line, 4);
}

}  // namespace

void PutSys(Session& s) {
  switch (s.caller.DropFileKind) {
    case kPcboardSys:
      WritePcboardSys(s);
      break;
    case kUsersSys:
      WriteUsersSys(s);
      break;
    case kDoorSys:
      WriteDoorSys(s);
      break;
    case kCallinfoBbs:
      WriteCallinfoBbs(s);
      break;
    case kDorinfoDef:
      WriteDorinfoDef(s);
      break;
    case kSfdoorsDat:
      WriteSfdoorsDat(s);
      break;
    case kUserinfoDat:
      WriteDoorSysBesideUserinfo(s);
      break;
    case kChainTxt:
    case kGtuserBbs:
    case kDoor32Sys:
      break;
    default:
      ReportUnknownKind(s);
      break;
  }
}

}  // namespace tarvo
