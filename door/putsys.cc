// The PUTSYS step: the drop file written back by its kind, the writers'
// bytes replacing the file whole. The read-only kinds (CHAIN.TXT,
// GTUSER.BBS, DOOR32.SYS) leave their file untouched.
#include "door/putsys.h"

#include <string>

#include "base/fault.h"
#include "base/files.h"
#include "door/check_time.h"
#include "door/pcboard_files.h"
#include "dropfile/callinfo_bbs.h"
#include "dropfile/door_sys.h"
#include "dropfile/door_sys_beside.h"
#include "dropfile/dorinfo_def.h"
#include "dropfile/line_drop_file.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/sfdoors_dat.h"
#include "dropfile/users_sys.h"

namespace tarvo {
namespace {

// A fault in writing is at the kind's location kind * 100 + 51.
void Replace(const std::string& path, const std::string& bytes, int16_t kind) {
  ReplaceFile(path, bytes, static_cast<int16_t>(kind * 100 + 51), FaultModule::kDropFile);
}

// The file read, replaced by the kind's writer's bytes.
template <std::string (*Bytes)(const CallerRecord&), int16_t kKind>
void WriteBack(Session& s) {
  Replace(DropFileOpenPathOf(s.caller), Bytes(s.caller), kKind);
}

void WriteDoorSysBesideUserinfo(Session& s) {
  Replace(DoorSysBesidePath(DropFileOpenPathOf(s.caller)), DoorSysBytes(s.caller), kDoorSys);
}

void ReportUnknownKind(Session& s) {
  s.console.Bell();
  s.console.Write("Error writing System File!!\r\n");
  PauseSeconds(s, 4);
}

}  // namespace

void PutSys(Session& s) {
  switch (s.caller.DropFileKind) {
    case kPcboardSys:
      ReplacePcboardFiles(PcboardSysWritten(s.caller));
      break;
    case kUsersSys:
      ReplacePcboardFiles(UsersSysWritten(s.caller, s.clock.Now()));
      break;
    case kDoorSys:
      WriteBack<DoorSysBytes, kDoorSys>(s);
      break;
    case kCallinfoBbs:
      WriteBack<CallinfoBbsBytes, kCallinfoBbs>(s);
      break;
    case kDorinfoDef:
      WriteBack<DorinfoDefBytes, kDorinfoDef>(s);
      break;
    case kSfdoorsDat:
      WriteBack<SfdoorsDatBytes, kSfdoorsDat>(s);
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
