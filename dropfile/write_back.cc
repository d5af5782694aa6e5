// Keeps a drop file's lines or bytes where the door's output as read and as
// now agree, so only what the door changed is rewritten.
#include "dropfile/write_back.h"

namespace tarvo {
namespace {

// The lines as a reader splits them (at CR LF, CR or LF, up to a Ctrl-Z),
// and whatever follows the Ctrl-Z.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::string_view* tail) {
  std::vector<std::string_view> lines;
  const size_t eof = bytes.find('\x1a');
  *tail = eof == std::string_view::npos ? std::string_view() : bytes.substr(eof);
  bytes = bytes.substr(0, eof);
  while (!bytes.empty()) {
    const size_t at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) {
      lines.push_back(bytes);
      break;
    }
    lines.push_back(bytes.substr(0, at));
    bytes.remove_prefix(at + (bytes.substr(at, 2) == "\r\n" ? 2 : 1));
  }
  return lines;
}

}  // namespace

std::string KeepUnchangedBytes(std::string_view found, std::string_view writtenAsFound,
                               std::string_view written) {
  std::string out(written);
  for (size_t i = 0; i < out.size() && i < found.size() && i < writtenAsFound.size(); ++i) {
    if (written[i] == writtenAsFound[i]) out[i] = found[i];
  }
  return out;
}

std::string KeepUnchangedLines(std::string_view found, const std::vector<std::string>& linesAsFound,
                               const std::vector<std::string>& lines) {
  std::string_view tail;
  const std::vector<std::string_view> old = SplitLines(found, &tail);
  std::string out;
  for (size_t i = 0; i < lines.size() || i < old.size(); ++i) {
    const bool kept = i >= lines.size() || (i < old.size() && lines[i] == linesAsFound[i]);
    out.append(kept ? old[i] : std::string_view(lines[i])).append("\r\n");
  }
  return out.append(tail);
}

}  // namespace tarvo
