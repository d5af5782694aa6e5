// The readers and writers of each drop-file format, called only from GetSys
// and PutSys. Each reader sets DropFileKind first.
#pragma once

#include "session/session.h"

namespace tarvo {

void ReadCallinfoBbs(Session& s);
void WriteCallinfoBbs(Session& s);

void ReadChainTxt(Session& s);

void ReadDorinfoDef(Session& s);
void WriteDorinfoDef(Session& s);

void ReadSfdoorsDat(Session& s);
void WriteSfdoorsDat(Session& s);

void ReadUserinfoDat(Session& s);

void ReadGtuserBbs(Session& s);

void ReadDoor32Sys(Session& s);

}  // namespace tarvo
