// How the door ends. A run-time fault carries the classic error number and the
// location (the last numbered step reached) up to the one end-of-program path,
// which reports it with ErrorReport. ProgramEnd is thrown once the door has
// done everything it must before ending (ExitDoor, a start-up refusal).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tarvo {

// Which module's handler caught the fault: the door kernel's handler clears the
// text area of the local screen before the report; the others do not.
enum class FaultModule { kKernel, kDisplay, kDropFile };

// The error numbers the door uses (the classic PC numbering).
enum FaultNumber : int16_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

class Fault : public std::exception {
 public:
  Fault(int16_t number, int16_t location, FaultModule module, std::string detail = {})
      : number_(number), location_(location), module_(module), detail_(std::move(detail)) {}

  int16_t number() const { return number_; }
  int16_t location() const { return location_; }
  FaultModule module() const { return module_; }
  // What failed, for tools and tests (the report itself shows only the number's text).
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return detail_.c_str(); }

 private:
  int16_t number_;
  int16_t location_;
  FaultModule module_;
  std::string detail_;
};

// The error number for a failed system call's errno.
int16_t FaultNumberForErrno(int err);

// How the run ended.
enum class EndReason : int8_t {
  kCallerDone,       // the application let the caller go: its quit, or a caller it cannot serve
  kOperatorExit,     // the operator's key that returns the caller to the BBS
  kTimeUsedUp,       // the caller's time on the BBS ran out
  kKeyboardTimeout,  // no key for longer than the keyboard timeout
  kCarrierLost,      // the caller hung up, or the line went
  kStartRefused,     // the start-up could not go on (configuration, drop file, host)
  kFaultReported,    // ErrorReport told the operator of a fault
};

// Thrown when the program must end now with this exit code, after whatever
// the door had to do first has been done.
struct ProgramEnd {
  EndReason reason;
  int exitCode = 0;
};

}  // namespace tarvo
