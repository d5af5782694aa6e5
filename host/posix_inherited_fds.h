// The descriptors the program was started with. A descriptor that the BBS
// names for the caller's line (fd:N, DOOR_SOCKET_FD, a DOOR32.SYS handle, or
// standard input and output) is the caller's only if it was open then: once
// the door has opened pipes and files of its own, a number the BBS never
// handed over may be one of them, and the door would talk to itself.
#pragma once

namespace tarvo {

// Notes the descriptors open now; the first thing the program does.
void NoteInheritedDescriptors();

// fd is open and was open when the descriptors were noted. Before that (or
// where the system cannot list them) every open descriptor counts.
[[nodiscard]] bool InheritedDescriptor(int fd);

}  // namespace tarvo
