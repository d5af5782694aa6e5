#include "door/program_end.h"

#include <new>
#include <string>

#include "base/fault.h"
#include "display/display.h"

namespace tarvo {
namespace {

// The kernel's fault handler clears the caller's text area (rows 1 to 23)
// of the local screen before the report; the operator bars stay.
void ClearTextArea(Console& console) {
  const std::string blanks(80, ' ');
  console.SetColor(7, 0);
  for (int row = 1; row <= 23; ++row) {
    console.MoveCursor(row, 1);
    console.Write(blanks);
  }
  console.MoveCursor(1, 1);
}

}  // namespace

int RunToProgramEnd(Session& s, const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const Fault& fault) {
      if (fault.module() == FaultModule::kKernel) ClearTextArea(s.console);
      ErrorReport(s.console, s.clock, fault.number(), fault.location(), s.ErrorsApartFromCaller());
    } catch (const std::bad_alloc&) {
      ErrorReport(s.console, s.clock, kOutOfMemory, 0, s.ErrorsApartFromCaller());
    }
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return 0;
}

}  // namespace tarvo
