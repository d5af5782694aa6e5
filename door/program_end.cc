// The body runs inside one catch of everything: a fault goes to the report,
// and whatever ends the report (its ProgramEnd, or a failure of its own)
// becomes the exit code here, so no exception reaches main.
#include "door/program_end.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/fault.h"
#include "display/operator_bars.h"
#include "door/error_report.h"
#include "door/start_message.h"

namespace tarvo {
namespace {

// The classic number of an internal error; the report's table has no text
// for it, so it shows "Undefined error" and the log line names the cause.
constexpr int16_t kInternalError = 51;

// The kernel's fault handler clears the caller's text area (rows 1 to 23)
// of the local screen before the report; the operator bars stay.
void ClearTextArea(Console& console) {
  BlankRows(console, 1, kTextBottomRow, 7, 0);
  console.MoveCursor(1, 1);
}

// Whatever the door's body threw, reported as the nearest classic fault with
// what it says of itself as the detail.
[[noreturn]] void Report(Session& s, const std::exception_ptr& thrown) {
  const auto report = [&s](int16_t number, int16_t location, std::string_view detail) {
    AlsoTellStandardError(s, std::string(ErrorText(number)) +
                                 (detail.empty() ? "" : " (" + std::string(detail) + ")"));
    ErrorReport(s.console, s.clock, number, location, detail, s.ErrorsApartFromCaller());
  };
  try {
    std::rethrow_exception(thrown);
  } catch (const Fault& fault) {
    if (fault.module() == FaultModule::kKernel) ClearTextArea(s.console);
    report(fault.number(), fault.location(), fault.detail());
  } catch (const std::bad_alloc& e) {
    report(kOutOfMemory, 0, e.what());
  } catch (const std::length_error& e) {
    report(kOutOfStringSpace, 0, e.what());
  } catch (const std::out_of_range& e) {
    report(kSubscriptOutOfRange, 0, e.what());
  } catch (const std::overflow_error& e) {
    report(kOverflow, 0, e.what());
  } catch (const std::system_error& e) {
    const bool errnoCode = e.code().category() == std::generic_category() ||
                           e.code().category() == std::system_category();
    report(errnoCode ? FaultNumberForErrno(e.code().value()) : kInternalError, 0, e.what());
  } catch (const std::exception& e) {
    report(kInternalError, 0, e.what());
  } catch (...) {
    report(kInternalError, 0, "an exception of no known type");
  }
  // ErrorReport ends the program: every branch above throws.
  throw ProgramEnd{EndReason::kFaultReported};
}

}  // namespace

int RunToProgramEnd(Session& s, const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const ProgramEnd&) {
      throw;
    } catch (...) {
      Report(s, std::current_exception());
    }
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (...) {
    // The report itself failed (the console is gone): nothing is left to tell,
    // and returning still lets the destructors restore the terminals.
  }
  return 0;
}

}  // namespace tarvo
