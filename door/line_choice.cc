// The choice is a pure function of the port, the drop file's record and an
// injected environment, so every rule of precedence is tested without a
// line being opened.
#include "door/line_choice.h"

#include <charconv>
#include <cstdlib>

namespace tarvo {
namespace {

constexpr std::string_view kRawSuffix = ",raw";

// Takes ",raw" off the end of value; true when it was there.
bool TakeRawSuffix(std::string_view& value) {
  if (!value.ends_with(kRawSuffix)) return false;
  value.remove_suffix(kRawSuffix.size());
  return true;
}

LineTarget Invalid(std::string source, std::string error) {
  return {.kind = LineKind::kInvalid, .source = std::move(source), .error = std::move(error)};
}

LineTarget Descriptor(int fd, bool raw, std::string source) {
  return {.kind = LineKind::kDescriptor, .fd = fd, .raw = raw, .source = std::move(source)};
}

LineTarget Stdio(bool raw, std::string source) {
  return {.kind = LineKind::kStdio, .raw = raw, .source = std::move(source)};
}

LineTarget Device(std::string path, std::string source) {
  return {.kind = LineKind::kDevice, .device = std::move(path), .source = std::move(source)};
}

// A descriptor number: decimal digits only, 0 and up.
std::optional<int> ParseFd(std::string_view digits) {
  int fd = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || fd < 0) {
    return std::nullopt;
  }
  return fd;
}

LineTarget ParseValue(std::string_view value, const std::string& source) {
  std::string_view rest = value;
  const bool raw = TakeRawSuffix(rest);
  if (rest == "stdio") return Stdio(raw, source);
  if (rest.starts_with("fd:")) {
    const auto fd = ParseFd(rest.substr(3));
    if (!fd) {
      return Invalid(source, source + "=" + std::string(value) +
                                 ": expected fd:N or fd:N,raw with N a descriptor number");
    }
    return Descriptor(*fd, raw, source);
  }
  return Device(std::string(value), source);
}

// A telnet host hands over its socket, or runs the door on standard input and
// output and writes 0 or -1 for the handle.
LineTarget FromDoor32(const CallerRecord& caller) {
  if (caller.Door32Handle > 0) return Descriptor(caller.Door32Handle, false, "DOOR32.SYS");
  return Stdio(false, "DOOR32.SYS");
}

}  // namespace

std::optional<std::string> ProcessEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

LineTarget ChooseLine(int port, const CallerRecord& caller, const EnvLookup& env) {
  if (port == 0) return {};
  if (port < 0) return Invalid("the drop file", "no such port: COM" + std::to_string(port));
  if (const auto v = env("DOOR_LINE")) return ParseValue(*v, "DOOR_LINE");
  const std::string comName = "DOOR_COM" + std::to_string(port);
  if (const auto v = env(comName)) return ParseValue(*v, comName);
  if (const auto v = env("DOOR_SOCKET_FD")) {
    const auto fd = ParseFd(*v);
    if (!fd)
      return Invalid("DOOR_SOCKET_FD", "DOOR_SOCKET_FD=" + *v + ": expected a descriptor number");
    return Descriptor(*fd, false, "DOOR_SOCKET_FD");
  }
  if (caller.DropFileKind == kDoor32Sys && caller.Door32CommType == 2) {
    return FromDoor32(caller);
  }
  return Device("/dev/ttyS" + std::to_string(port - 1), "COM" + std::to_string(port));
}

bool HostNamesLine(const EnvLookup& env) { return env("DOOR_LINE").has_value(); }

std::string DescriptorNotHanded(const std::string& source, int fd) {
  return source + ": descriptor " + std::to_string(fd) + " was not open when the door started";
}

}  // namespace tarvo
